// The script highlighter: see lexer.h. The rules follow the compiler's own:
// ";" and "//" comment to the line end, "/*" to the next "*/", strings in
// double or single quotes end at the line end at the latest, numbers are
// decimal with fraction and exponent or "0x" hexadecimal, and a sigil
// ("%", "!", "$", "@") right before a name makes a variable.
#include "ui/textedit/lexer.h"

#include <algorithm>

#include "ui/textedit/text_rules.h"

namespace textedit {
namespace {

// The characters that TokenAt cuts out of a longer run. The runs themselves are not split at them.
bool StandsAlone(char c) {
    return c == '(' || c == '.';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// kDefault doubles as the answer for a character that is no sigil, and StyleLine tests for it.
TokenClass SigilClass(char c) {
    switch (c) {
        case '%':
            return TokenClass::kVariableInteger;
        case '!':
            return TokenClass::kVariableFloat;
        case '$':
            return TokenClass::kVariableString;
        case '@':
            return TokenClass::kVariableHandle;
        default:
            return TokenClass::kDefault;
    }
}

// Reads one line and collects its runs during a single StyleLine call; it owns neither. At gives
// '\0' past the end, so looking one or two characters ahead needs no bounds check.
class LineScanner {
public:
    LineScanner(std::string_view line, std::vector<StyleRun>& runs) : line_(line), runs_(runs) {}

    size_t size() const { return line_.size(); }
    char At(size_t i) const { return i < line_.size() ? line_[i] : '\0'; }

    // Joins a span to the run before it when both have the same class and touch, which keeps
    // neighbouring runs different in class. In "+-" the two operators arrive as {0, 1} and {1, 1}
    // and become one run {0, 2}. Empty spans are dropped.
    void Emit(size_t start, size_t end, TokenClass tokenClass) {
        if (end <= start) return;
        if (!runs_.empty() && runs_.back().tokenClass == tokenClass &&
            runs_.back().start + runs_.back().length == static_cast<int>(start)) {
            runs_.back().length += static_cast<int>(end - start);
            return;
        }
        runs_.push_back({static_cast<int>(start), static_cast<int>(end - start), tokenClass});
    }

    // From the start of a number to its end.
    size_t NumberEnd(size_t i) const {
        // The prefix counts only with a hexadecimal digit behind it; "0xg" falls through to the
        // decimal rule and ends after the "0".
        if (At(i) == '0' && At(i + 1) == 'x' && IsHexDigit(At(i + 2))) {
            i += 2;
            while (IsHexDigit(At(i))) ++i;
            return i;
        }
        while (IsDigit(At(i))) ++i;
        // The dot joins the number only when a digit follows. "7." is therefore the number "7" and
        // a dot of its own, while "2.5" is one number.
        if (At(i) == '.' && IsDigit(At(i + 1))) {
            ++i;
            while (IsDigit(At(i))) ++i;
        }
        // The exponent is looked at through e first, and i moves on only once a digit is found.
        // "2.5e-3" is taken whole, but "2e+" ends after the "2".
        if (At(i) == 'e' || At(i) == 'E') {
            size_t e = i + 1;
            if (At(e) == '+' || At(e) == '-') ++e;
            if (IsDigit(At(e))) {
                i = e;
                while (IsDigit(At(i))) ++i;
            }
        }
        return i;
    }

    size_t NameEnd(size_t i) const {
        while (IsWordCharacter(At(i))) ++i;
        return i;
    }

    std::string_view Slice(size_t start, size_t end) const { return line_.substr(start, end - start); }

private:
    std::string_view line_;
    std::vector<StyleRun>& runs_;
};

}  // namespace

// Walks the line from left to right; each round emits the stretch from where the last one stopped,
// so the runs cover the line without gaps. Only an open block comment is carried to the next line;
// an unclosed string is not. The order of the tests matters, since comment openers are also
// characters the operator branch would accept.
LexState StyleLine(std::string_view line, LexState start, const KeywordTable& keywords,
                   std::vector<StyleRun>& runs) {
    LineScanner s(line, runs);
    size_t i = 0;
    if (start == LexState::kInBlockComment) {
        // An empty line inside a comment finds no closer, adds no run and still hands the comment
        // on.
        const size_t close = line.find("*/");
        if (close == std::string_view::npos) {
            s.Emit(0, line.size(), TokenClass::kBlockComment);
            return LexState::kInBlockComment;
        }
        i = close + 2;
        s.Emit(0, i, TokenClass::kBlockComment);
    }
    bool onlyBlanksBefore = i == 0;
    while (i < s.size()) {
        const char c = s.At(i);
        const size_t from = i;
        if (c == ' ' || c == '\t') {
            while (s.At(i) == ' ' || s.At(i) == '\t') ++i;
            s.Emit(from, i, TokenClass::kDefault);
            continue;
        }
        const bool lineStart = onlyBlanksBefore;
        onlyBlanksBefore = false;
        if (c == ';' || (c == '/' && s.At(i + 1) == '/')) {
            s.Emit(i, s.size(),
                   c == ';' ? TokenClass::kLineCommentSemicolon : TokenClass::kLineCommentSlashes);
            break;
        }
        if (c == '/' && s.At(i + 1) == '*') {
            const size_t close = line.find("*/", i + 2);
            if (close == std::string_view::npos) {
                s.Emit(i, s.size(), TokenClass::kBlockComment);
                return LexState::kInBlockComment;
            }
            i = close + 2;
            s.Emit(from, i, TokenClass::kBlockComment);
        } else if (c == '"' || c == '\'') {
            // Only the same kind of quote closes the string, and a backslash has no special
            // meaning: the other quote and a ";" may stand inside.
            const size_t close = line.find(c, i + 1);
            i = close == std::string_view::npos ? s.size() : close + 1;
            s.Emit(from, i, TokenClass::kString);
        } else if (IsDigit(c)) {
            i = s.NumberEnd(i);
            s.Emit(from, i, TokenClass::kNumber);
        } else if (IsNameStart(c)) {
            i = s.NameEnd(i);
            s.Emit(from, i, keywords.Find(s.Slice(from, i)).value_or(TokenClass::kIdentifier));
        } else if (c == '#' && lineStart && IsNameStart(s.At(i + 1))) {
            i = s.NameEnd(i + 1);
            s.Emit(from, i, TokenClass::kDirective);
        } else if (SigilClass(c) != TokenClass::kDefault && IsWordCharacter(s.At(i + 1))) {
            i = s.NameEnd(i + 1);
            s.Emit(from, i, SigilClass(c));
        } else if (c == '.') {
            s.Emit(from, ++i, TokenClass::kDot);
        } else if (c > ' ' && c < 0x7F) {
            s.Emit(from, ++i, TokenClass::kOperator);
        } else {
            s.Emit(from, ++i, TokenClass::kDefault);
        }
    }
    return LexState::kNormal;
}

// endStates_ gets one entry per line before the lexer starts to watch, and LinesChanged keeps that
// count in step. The values are placeholders as long as validThrough_ is 0.
Lexer::Lexer(Document& document, const KeywordTable& keywords) : document_(document), keywords_(&keywords) {
    endStates_.InsertCopies(0, document_.LineCount(), LexState::kNormal);
    document_.AddWatcher(this);
}

Lexer::~Lexer() {
    document_.RemoveWatcher(this);
}

void Lexer::LinesChanged(const DocumentChange& change) {
    const int first = change.firstLine;
    const int removedEnd = first + change.linesRemoved;
    const int delta = change.linesInserted - change.linesRemoved;
    if (hintTo_ > hintFrom_) {
        // A change wholly above the hinted lines just shifts them, so several edits can follow
        // each other before the next styling. A change that reaches over hintFrom_ pulls hintTo_
        // to or below it, and the hint is dropped further down.
        if (removedEnd <= hintFrom_) {
            hintFrom_ += delta;
            hintTo_ += delta;
        } else {
            hintTo_ = std::min(hintTo_, first);  // the hint holds only above the change
        }
    }
    if (validThrough_ >= removedEnd && change.linesRemoved > 0) {
        // Everything below the change was right for the old text; it stays
        // right when the changed lines end in the state they ended in.
        hintStart_ = endStates_[removedEnd - 1];
        hintFrom_ = first + change.linesInserted;
        hintTo_ = validThrough_ + delta;
    }
    if (hintTo_ <= hintFrom_) hintFrom_ = hintTo_ = 0;
    endStates_.Erase(first, change.linesRemoved);
    endStates_.InsertCopies(first, change.linesInserted, LexState::kNormal);
    // Lines from first on count as unknown again, which is what makes the kNormal entries just
    // inserted harmless.
    validThrough_ = std::min(validThrough_, first);
}

// Lexes on from the first unknown line, each line starting in the state the one above ended in. A
// lastLine past the end is cut to the last line, and nothing happens when the states are already
// known.
void Lexer::EnsureStyled(int lastLine) {
    lastLine = std::min(lastLine, document_.LineCount() - 1);
    while (validThrough_ <= lastLine) {
        const int line = validThrough_;
        const LexState start = line == 0 ? LexState::kNormal : endStates_[line - 1];
        // The runs are thrown away, as only the end state is kept; the member vector saves an
        // allocation per line.
        scratch_.clear();
        const LexState end = StyleLine(document_.Line(line), start, *keywords_, scratch_);
        ++linesLexed_;
        endStates_[line] = end;
        validThrough_ = line + 1;
        // Styling has arrived at the hinted lines. If the line above them ends as it did before,
        // their stored states hold and are skipped in one step; otherwise they are lexed one by
        // one. The hint is used up either way.
        if (hintTo_ > hintFrom_ && validThrough_ == hintFrom_) {
            if (end == hintStart_) validThrough_ = hintTo_;
            hintFrom_ = hintTo_ = 0;
        }
    }
}

LexState Lexer::StartStateOf(int lineIndex) {
    if (lineIndex <= 0) return LexState::kNormal;
    EnsureStyled(lineIndex - 1);
    return endStates_[lineIndex - 1];
}

// The runs are worked out anew on each call and not stored, so a changed keyword table shows at
// once. This pass does not count in linesLexed_ and does not record the line's own end state.
std::vector<StyleRun> Lexer::RunsOf(int lineIndex) {
    std::vector<StyleRun> runs;
    StyleLine(document_.Line(lineIndex), StartStateOf(lineIndex), *keywords_, runs);
    return runs;
}

// Finds the run that holds the column, then narrows it around "(" and ".". Taking the text from
// the run keeps a token within one line, even in a comment that goes on below.
Token Lexer::TokenAt(int64_t offset) {
    const Position at = document_.PositionAt(offset);
    const std::vector<StyleRun> runs = RunsOf(at.line);
    const int64_t lineStart = document_.OffsetOf({at.line, 0});
    const std::string_view line = document_.Line(at.line);
    for (size_t i = 0; i < runs.size(); ++i) {
        const StyleRun& run = runs[i];
        const bool last = i + 1 == runs.size();
        // The last run also takes a column at the line's end, which no run contains; the clamp
        // below then moves it back onto the last character.
        if (at.column >= run.start + run.length && !last) continue;
        // Code assist walks dotted names and finds a call's bracket token by
        // token, so "(" and "." stand alone even where the run of their
        // class goes on ("((", "=(", "..").
        const int column = std::clamp(at.column, run.start, run.start + run.length - 1);
        int from = run.start;
        int to = run.start + run.length;
        if (StandsAlone(line[static_cast<size_t>(column)])) {
            from = column;
            to = column + 1;
        } else {
            // Widens from the column to the nearest cut on each side. In "f((a=(b+-(c..d" the run
            // "+-(" starts at 7; from column 8 nothing cuts on the left and the "(" at 9 cuts on
            // the right, giving "+-".
            for (int c = column; c > run.start; --c)
                if (StandsAlone(line[static_cast<size_t>(c - 1)])) {
                    from = c;
                    break;
                }
            for (int c = column + 1; c < to; ++c)
                if (StandsAlone(line[static_cast<size_t>(c)])) {
                    to = c;
                    break;
                }
        }
        return {lineStart + from, std::string(line.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))),
                run.tokenClass};
    }
    // Reached when the line has no runs, that is, when it is empty.
    return {lineStart, std::string(), TokenClass::kDefault};
}

}  // namespace textedit
