// The script highlighter: style runs of a line from the keyword table, and
// the end state of every line (inside a block comment or not), so styling
// can start at any line. States are worked out lazily, only as far as the
// view is about to paint; after an edit the lines below are taken as they
// were as soon as a restyled line ends in the state it ended in before.
#ifndef ORBELIN_UI_TEXTEDIT_LEXER_H
#define ORBELIN_UI_TEXTEDIT_LEXER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/textedit/document.h"
#include "ui/textedit/gap_vector.h"
#include "ui/textedit/keywords.h"
#include "ui/textedit/token_class.h"

namespace textedit {

enum class LexState : uint8_t { kNormal, kInBlockComment };

// Characters [start, start + length) of a line share one class.
struct StyleRun {
    int start = 0;
    int length = 0;
    TokenClass tokenClass = TokenClass::kDefault;
    bool operator==(const StyleRun&) const = default;
};

// Appends the runs of one line, started in state start, to runs; returns the
// state at the line's end. Neighbouring runs always differ in class.
LexState StyleLine(std::string_view line, LexState start, const KeywordTable& keywords,
                   std::vector<StyleRun>& runs);

// The run of characters of one class around an offset of the text.
struct Token {
    int64_t startOffset = 0;
    std::string text;
    TokenClass tokenClass = TokenClass::kDefault;
};

class Lexer : public DocumentWatcher {
public:
    // Both must outlive the lexer; the keyword table may be filled later,
    // the view then repaints.
    Lexer(Document& document, const KeywordTable& keywords);
    ~Lexer() override;
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    // Another table (the page switched parsers). Line end states depend on
    // comments alone, so nothing known about the lines is lost.
    void SetKeywords(const KeywordTable& keywords) { keywords_ = &keywords; }

    // The runs of a line; styles the lines above it first when needed.
    std::vector<StyleRun> RunsOf(int lineIndex);
    LexState StartStateOf(int lineIndex);
    // Makes the end states of lines [0, lastLine] known.
    void EnsureStyled(int lastLine);
    // The token that holds the character at offset; at a line end, the last
    // token of the line (empty on an empty line).
    Token TokenAt(int64_t offset);

    // Lines whose end state is known, counted from the top.
    int StyledLineCount() const { return validThrough_; }
    // Lines lexed since the lexer was made: what incremental styling saves
    // shows here.
    int64_t LinesLexed() const { return linesLexed_; }

    void LinesChanged(const DocumentChange& change) override;

private:
    Document& document_;
    const KeywordTable* keywords_;
    GapVector<LexState> endStates_;
    int validThrough_ = 0;
    // Lines [hintFrom_, hintTo_) kept their end states through an edit above
    // them; they still hold when line hintFrom_ - 1 ends in hintStart_.
    int hintFrom_ = 0;
    int hintTo_ = 0;
    LexState hintStart_ = LexState::kNormal;
    int64_t linesLexed_ = 0;
    std::vector<StyleRun> scratch_;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_LEXER_H
