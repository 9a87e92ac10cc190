// The words the highlighter colours by class: statement keywords, class
// names and the parts of dotted instruction names, as the engine's tables
// report them. Words compare without regard to case; the first table that
// brings a word decides its class.
#ifndef ORBELIN_UI_TEXTEDIT_KEYWORDS_H
#define ORBELIN_UI_TEXTEDIT_KEYWORDS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/textedit/token_class.h"

namespace textedit {

class KeywordTable {
public:
    // False when the word (in any case) is already there or is empty.
    bool Add(std::string_view word, TokenClass tokenClass);
    // Lower-cases the dotted name and adds every part, the last one too.
    void AddNameParts(std::string_view dottedName, TokenClass tokenClass);
    std::optional<TokenClass> Find(std::string_view word) const;
    int Size() const { return static_cast<int>(words_.size()); }

private:
    struct Entry {
        std::string folded;  // lower case, the sort key
        TokenClass tokenClass;
    };
    std::vector<Entry> words_;  // sorted by folded
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_KEYWORDS_H
