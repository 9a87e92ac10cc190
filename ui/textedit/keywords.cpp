// Keyword table: see keywords.h.
#include "ui/textedit/keywords.h"

#include <algorithm>

#include "base/ascii.h"

namespace textedit {
namespace {

}  // namespace

// Keeps words_ sorted by the lower-cased word, which the binary search in Find depends on.
bool KeywordTable::Add(std::string_view word, TokenClass tokenClass) {
    if (word.empty()) return false;
    std::string folded = base::AsciiToLower(word);
    auto at = std::lower_bound(words_.begin(), words_.end(), folded,
                               [](const Entry& e, const std::string& w) { return e.folded < w; });
    // The entry already there keeps its class, so the order in which tables are added decides
    // which class a shared word gets.
    if (at != words_.end() && at->folded == folded) return false;
    words_.insert(at, Entry{std::move(folded), tokenClass});
    return true;
}

void KeywordTable::AddNameParts(std::string_view dottedName, TokenClass tokenClass) {
    size_t start = 0;
    // "a.b" gives "a" with start going to 2, then "b" with start going to 4, past the size of 3.
    // An empty part, as in "a..b" or after a final dot, is passed to Add and turned down there.
    while (start <= dottedName.size()) {
        size_t dot = dottedName.find('.', start);
        if (dot == std::string_view::npos) dot = dottedName.size();
        Add(dottedName.substr(start, dot - start), tokenClass);
        start = dot + 1;
    }
}

std::optional<TokenClass> KeywordTable::Find(std::string_view word) const {
    // Words are short: folding into a small buffer keeps the lookup free of
    // allocations on the painting path.
    if (word.empty()) return std::nullopt;
    char buffer[64];
    std::string longWord;
    std::string_view folded;
    // A word of exactly 64 characters still fits, since the view carries its length and needs no
    // terminator.
    if (word.size() <= sizeof buffer) {
        for (size_t i = 0; i < word.size(); ++i) buffer[i] = base::AsciiLower(word[i]);
        folded = std::string_view(buffer, word.size());
    } else {
        longWord = base::AsciiToLower(word);
        folded = longWord;
    }
    auto at = std::lower_bound(words_.begin(), words_.end(), folded,
                               [](const Entry& e, std::string_view w) { return e.folded < w; });
    if (at == words_.end() || at->folded != folded) return std::nullopt;
    return at->tokenClass;
}

}  // namespace textedit
