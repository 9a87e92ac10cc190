// Code assist's scans and triggers. Names are walked token by token with the
// editor's own lexer ("(" and "." are tokens of their own there) and never
// leave the caret line, since no dotted name or call spans lines.
#include "editor/shell/code_assist.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"

namespace shell {
namespace {

using textedit::Document;
using textedit::Lexer;
using textedit::Position;
using textedit::Token;

// Empty text counts as blank too, so NameEndingAt tests for an empty token first.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The caret line's tokens by column.
class LineTokens {
public:
    // Start and length are taken once, so the object serves one scan: an edit to the document
    // makes them stale, and the lexer is held by reference.
    LineTokens(Lexer& lexer, const Document& document, int lineIndex)
        : lexer_(lexer), lineStart_(document.OffsetOf({lineIndex, 0})), length_(document.LineLength(lineIndex)) {}

    // The token holding column (clamped into the line), with its start column.
    std::pair<std::string, int> At(int column) {
        Token token = TokenAt(column);
        // The lexer counts from the start of the document; taking off the line's start gives a
        // column.
        return {std::move(token.text), static_cast<int>(token.startOffset - lineStart_)};
    }
    // A caret at the line's end has no character under it, so it gets the last token: in a line of
    // 5, column 5 becomes 4. An empty line asks for column 0.
    Token TokenAt(int column) { return lexer_.TokenAt(lineStart_ + std::clamp(column, 0, std::max(length_ - 1, 0))); }
    int Length() const { return length_; }

private:
    Lexer& lexer_;
    int64_t lineStart_;
    int length_;
};

// The dotted name whose last token holds column or ends before it (blank
// tokens skipped backwards), with each "." + name before it put in front.
std::string NameEndingAt(LineTokens& tokens, int column) {
    if (tokens.Length() == 0) return {};
    column = std::min(column, tokens.Length() - 1);
    std::string name;
    int start = 0;
    while (true) {
        // Only blanks stood to the left, or the caller began at -1 because the bracket is the
        // line's first character.
        if (column < 0) return {};
        auto [text, at] = tokens.At(column);
        if (text.empty()) return {};
        if (!IsBlank(text)) {
            name = std::move(text);
            start = at;
            break;
        }
        column = at - 1;
    }
    // The parts from the last one backwards.
    std::vector<std::string> parts{std::move(name)};
    // For "a.b.c" with c found first, each round takes the "." just before start and the token
    // before that, giving c, b, a. A space on either side of the dot is not skipped. Start moves
    // left each round, so the loop ends.
    while (start > 0) {
        auto [dot, dotAt] = tokens.At(start - 1);
        // A dot in column 0 has no name before it and is left out.
        if (dot != "." || dotAt == 0) break;
        auto [part, partAt] = tokens.At(dotAt - 1);
        parts.push_back(std::move(part));
        start = partAt;
    }
    std::string dotted;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!dotted.empty() || part != parts.rbegin()) dotted += '.';
        dotted += *part;
    }
    return dotted;
}

}  // namespace

// Scans characters from the right, with depth counting the ")" still unmatched. In "f(a, g(b)" the
// ")" raises it to 1, g's "(" brings it back to 0, and f's "(" takes it below 0, so the result is
// 1.
std::optional<size_t> FindOpenBracket(std::string_view textBeforeCaret) {
    int depth = 0;
    // The test comes before the decrement, so index 0 is still visited and the unsigned counter
    // can't wrap inside the loop.
    for (size_t i = textBeforeCaret.size(); i-- > 0;) {
        if (textBeforeCaret[i] == ')') {
            ++depth;
        } else if (textBeforeCaret[i] == '(' && --depth < 0) {
            return i;
        }
    }
    return std::nullopt;
}

// Counts the commas of the call around the caret, from the right. In "f(a, g(b, c), " the comma
// inside g is met at depth 1 and skipped and the other two count, so the position goes up by 2.
ParameterPosition GetCurrentParameterPos(std::string_view textBeforeCaret) {
    ParameterPosition result;
    int depth = 0;
    for (size_t i = textBeforeCaret.size(); i-- > 0;) {
        const char c = textBeforeCaret[i];
        if (c == ',' && depth < 1) {
            ++result.position;
        } else if (c == ')') {
            ++depth;
        } else if (c == '(') {
            --depth;
        } else if (c == '.' && depth < 0) {
            // Left of the open bracket a dot belongs to the called name, so the arguments are
            // behind the scan.
            break;
        }
    }
    // True only for a ")" without its "(": "a)" ends at depth 1, while "f(a)" ends at 0 and is not
    // reported.
    result.callClosed = depth > 0;
    return result;
}

std::string_view TextBeforeCaret(const Document& document, Position caret) {
    // A caret outside the document gives an empty view, and a column past the line's end gives the
    // whole line. The view points into the document's text, so it must not be kept across an edit.
    if (caret.line < 0 || caret.line >= document.LineCount()) return {};
    const std::string_view line = document.Line(caret.line);
    return line.substr(0, static_cast<size_t>(std::clamp(caret.column, 0, static_cast<int>(line.size()))));
}

// The path keeps its closing dot: "x = a.b." gives "a.b.", as the blank before "a" ends the walk.
// Without a dot right before the caret it is empty.
std::string DottedPathBeforeCaret(Lexer& lexer, const Document& document, Position caret) {
    const std::string_view before = TextBeforeCaret(document, caret);
    if (before.empty() || before.back() != '.') return {};
    LineTokens tokens(lexer, document, caret.line);
    // The tokens from the caret backwards, each name with its "." after it.
    std::vector<std::string> pieces;
    int column = static_cast<int>(before.size()) - 1;
    while (column >= 0) {
        auto [dot, dotAt] = tokens.At(column);
        // A "." that is part of a longer token ends the walk as well.
        if (dot != ".") break;
        pieces.emplace_back(".");
        if (dotAt == 0) break;
        auto [part, partAt] = tokens.At(dotAt - 1);
        pieces.push_back(std::move(part));
        column = partAt - 1;
    }
    std::string path;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) path += *piece;
    return path;
}

std::optional<std::string> CallBeforeCaret(Lexer& lexer, const Document& document, Position caret) {
    const std::string_view before = TextBeforeCaret(document, caret);
    // A cheap text search over everything left of the caret, done before the lexer is asked.
    if (before.empty() || before.find(';') != std::string_view::npos ||
        before.find("//") != std::string_view::npos) {
        return std::nullopt;
    }
    LineTokens tokens(lexer, document, caret.line);
    // Inside a block comment: "(" and "." are tokens of their own there too,
    // so the token's class tells, not its first characters.
    if (tokens.TokenAt(static_cast<int>(before.size())).tokenClass == textedit::TokenClass::kBlockComment) {
        return std::nullopt;
    }
    const std::optional<size_t> bracket = FindOpenBracket(before);
    if (!bracket) return std::nullopt;
    // A bracket in column 0 passes -1 here, which gives an empty name and so no call.
    std::string name = NameEndingAt(tokens, static_cast<int>(*bracket) - 1);
    if (name.empty()) return std::nullopt;
    return name;
}

// Looser than CallBeforeCaret: it doesn't check for comments or ";", and without an open bracket
// it falls back to the name at or before the caret.
std::string GetInstructionBeforeLeftBracket(Lexer& lexer, const Document& document, Position caret) {
    if (caret.line < 0 || caret.line >= document.LineCount() || document.LineLength(caret.line) == 0) return {};
    const std::string_view before = TextBeforeCaret(document, caret);
    const std::optional<size_t> bracket = FindOpenBracket(before);
    LineTokens tokens(lexer, document, caret.line);
    return NameEndingAt(tokens, bracket ? static_cast<int>(*bracket) - 1 : static_cast<int>(before.size()));
}

// Off wins, whatever the "always" setting says.
HintMode HintModeOf(bool paramHintOn, bool paramHintAlways) {
    if (!paramHintOn) return HintMode::kNever;
    return paramHintAlways ? HintMode::kAlways : HintMode::kAuto;
}

AssistSettings StartupAssistSettings(AssistSettings saved) {
    // One zero delay discards the whole set, not just that value: a saved 300 and 0 become 500 and
    // 500, with the list on and hints always shown, even if they were saved as off.
    if (saved.memberListDelayMs != 0 && saved.hintDelayMs != 0) return saved;
    return {.memberListOn = true, .memberListDelayMs = 500, .hintMode = HintMode::kAlways, .hintDelayMs = 500};
}

std::string_view EditorSnapshot::CaretLine() const {
    // Callers treat an empty result as "no text to hint at", which covers a missing document and a
    // stray caret too.
    if (document == nullptr || caret.line < 0 || caret.line >= document->LineCount()) return {};
    return document->Line(caret.line);
}

void CodeAssistTriggers::SetSettings(AssistSettings settings) {
    settings_ = settings;
    // Also undoes the short interval MemberChosen may have set.
    memberListIntervalMs_ = settings.memberListDelayMs;
}

// The fingerprint taken here is compared in TimerFired, so a timer whose editor has changed since
// does nothing. Each timer has its own tag, and arming again overwrites it.
void CodeAssistTriggers::Arm(AssistTimer timer, const EditorSnapshot& editor) {
    if (timer == AssistTimer::kMemberList) {
        memberListTag_ = editor.Fingerprint();
        actions_.ArmTimer(timer, memberListIntervalMs_);
    } else {
        hintTag_ = editor.Fingerprint();
        actions_.ArmTimer(timer, settings_.hintDelayMs);
    }
}

void CodeAssistTriggers::KeyPress(char key, const EditorSnapshot& editor) {
    // Each key overwrites the flag, so it speaks for the last key alone. Change reads it
    // afterwards, which is why KeyPress has to come first.
    if (settings_.memberListOn) dotTyped_ = key == '.';
    if (settings_.hintMode != HintMode::kNever) bracketTyped_ = key == '(';
    if (hintOpen_ && key == ')') ParameterSelectEnd(editor);
}

// Runs after an edit or caret move: it may arm the member list, then either follows the open hint
// or arms the timer for a new one, never both.
void CodeAssistTriggers::Change(const EditorSnapshot& editor, bool viewScrolled) {
    if (editor.document == nullptr) return;
    if (settings_.memberListOn && dotTyped_ && editor.isScriptPage && editor.modified) {
        // The key flag alone isn't enough; the dot must really stand before the caret.
        const std::string_view before = TextBeforeCaret(*editor.document, editor.caret);
        if (!before.empty() && before.back() == '.') Arm(AssistTimer::kMemberList, editor);
    }
    if (hintOpen_) {
        FollowOpenHint(editor, viewScrolled);
        return;
    }
    // kAlways asks for a hint on each change, kAuto only when "(" was the last key.
    const bool wanted = settings_.hintMode == HintMode::kAlways ||
                        (settings_.hintMode == HintMode::kAuto && bracketTyped_);
    if (wanted && editor.mainWindowVisible && editor.isScriptPage && !editor.CaretLine().empty()) {
        Arm(AssistTimer::kParameterHint, editor);
    }
}

// Reached only from Change, with a hint open and a document present. It checks that the caret is
// still in the same call and moves the marked parameter, or ends the hint.
void CodeAssistTriggers::FollowOpenHint(const EditorSnapshot& editor, bool viewScrolled) {
    const std::string name =
        editor.lexer != nullptr ? GetInstructionBeforeLeftBracket(*editor.lexer, *editor.document, editor.caret) : "";
    // The stored name is lower case, so this one is lowered too. Stepping into a nested call, as
    // from "f(" to "f(g(", changes the name and ends the hint.
    if (base::AsciiToLower(name) != hintInstruction_ || editor.caret.line != hintLineIndex_) {
        ParameterSelectEnd(editor);
        return;
    }
    const ParameterPosition at = GetCurrentParameterPos(TextBeforeCaret(*editor.document, editor.caret));
    if (at.callClosed) {
        ParameterSelectEnd(editor);
        return;
    }
    actions_.SetHintParameter(at.position);
    // A scroll ends the hint even though the call still matches; under kAlways the timer is then
    // armed for a new one.
    if (viewScrolled) ParameterSelectEnd(editor);
}

void CodeAssistTriggers::TimerFired(AssistTimer timer, const EditorSnapshot& editor) {
    // Stopped before any check, so each arming fires once even if nothing is shown.
    actions_.StopTimer(timer);
    if (!editor.isScriptPage) return;
    if (timer == AssistTimer::kMemberList) {
        if (editor.Fingerprint() == memberListTag_) actions_.InstructionSelect();
        return;
    }
    const int caretLineNo = editor.caret.line + 1;
    const bool caretLineVisible =
        caretLineNo >= editor.topLineNo && caretLineNo <= editor.topLineNo + editor.visibleLineCount - 1;
    if (caretLineVisible && editor.hasFocus && editor.Fingerprint() == hintTag_) actions_.ParameterSelect();
}

void CodeAssistTriggers::MemberChosen(bool isObject) {
    // After an object the next member list comes almost at once; any other choice restores the set
    // delay. A timer already running is not changed.
    memberListIntervalMs_ = isObject ? 1 : settings_.memberListDelayMs;
}

// The name must arrive in lower case, or the comparison in FollowOpenHint fails on the next change
// and closes the hint.
void CodeAssistTriggers::HintShown(std::string instructionLower, int caretLineIndex) {
    hintOpen_ = true;
    hintInstruction_ = std::move(instructionLower);
    hintLineIndex_ = caretLineIndex;
}

void CodeAssistTriggers::ParameterSelectEnd(const EditorSnapshot& editor) {
    if (!hintOpen_) return;
    actions_.CloseHint();
    hintOpen_ = false;
    // Under kAuto a new hint now needs a newly typed "(".
    bracketTyped_ = false;
    hintInstruction_.clear();
    // Under kAlways the hint comes back after the delay, if the editor stays as it is now.
    if (settings_.hintMode == HintMode::kAlways && !editor.CaretLine().empty()) {
        Arm(AssistTimer::kParameterHint, editor);
    }
}

}  // namespace shell
