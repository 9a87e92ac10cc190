// Code assist while a script is typed: after "." the member list of the
// dotted path before the caret, inside a call's brackets the parameter hint
// of its instruction. This unit holds the text scans that find the path, the
// call and the parameter under the caret, and the trigger rules of the
// editor hooks with their two one-shot timers. The window side arms the
// timers, shows the pop-ups and reports back; everything it decides is here.
#ifndef ORBELIN_EDITOR_SHELL_CODE_ASSIST_H
#define ORBELIN_EDITOR_SHELL_CODE_ASSIST_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/textedit/document.h"
#include "ui/textedit/lexer.h"

namespace shell {

// --- scans of the caret line ---

// Where the call around the caret opens: scanning the text before the caret
// from its end, ")" deepens and "(" rises; the first "(" above the start
// depth is the call's bracket (an index into the text).
std::optional<size_t> FindOpenBracket(std::string_view textBeforeCaret);

struct ParameterPosition {
    int position = 1;         // 1-based
    bool callClosed = false;  // more ")" than "(": the caret left the call
};
// The parameter the caret is in: "," counts outside inner brackets; the scan
// stops at the "." of the instruction's name.
ParameterPosition GetCurrentParameterPos(std::string_view textBeforeCaret);

// The text of the caret line before the caret (the column clamped to it).
std::string_view TextBeforeCaret(const textedit::Document& document, textedit::Position caret);

// The dotted path before the caret with its final "." ("obj.sub." after
// "obj.sub." was typed), walked token by token on the caret line; empty when
// the character before the caret is no ".".
std::string DottedPathBeforeCaret(textedit::Lexer& lexer, const textedit::Document& document,
                                  textedit::Position caret);

// The instruction whose call holds the caret, as the parameter hint asks
// for it: nothing inside a block comment, on a line with ";" or "//" before
// the caret, or outside any call's brackets.
std::optional<std::string> CallBeforeCaret(textedit::Lexer& lexer, const textedit::Document& document,
                                           textedit::Position caret);

// The dotted name before the open bracket of the call around the caret, or
// before the caret when no call is open; empty on an empty line.
std::string GetInstructionBeforeLeftBracket(textedit::Lexer& lexer, const textedit::Document& document,
                                            textedit::Position caret);

// The cheap check that the caret did not move while a timer ran: selection
// start times the top visible line (1-based), in 64 bits so a long script
// cannot overflow it. A move that keeps the product is not noticed.
constexpr uint64_t CaretFingerprint(int64_t selectionStart, int topLineNo) {
    return static_cast<uint64_t>(selectionStart) * static_cast<uint64_t>(topLineNo);
}

// --- the trigger rules ---

enum class HintMode { kNever, kAuto, kAlways };
// The preferences' two switches as the dialog shows them.
HintMode HintModeOf(bool paramHintOn, bool paramHintAlways);

struct AssistSettings {
    bool memberListOn = true;
    int memberListDelayMs = 500;
    HintMode hintMode = HintMode::kAlways;
    int hintDelayMs = 500;
};
// The start-up rule: a delay of 0 in either place resets both to 500 ms,
// with the member list offered and the hint mode "always".
AssistSettings StartupAssistSettings(AssistSettings saved);

// What the hooks read from the current page when they run.
struct EditorSnapshot {
    bool isScriptPage = false;
    bool modified = false;
    bool mainWindowVisible = true;
    bool hasFocus = true;
    int64_t selectionStart = 0;
    textedit::Position caret;  // 0-based line and column
    int topLineNo = 1;         // the first visible line, 1-based
    int visibleLineCount = 1;  // editor height divided by line height
    // The page's text and tokens; null on a page without an editor.
    const textedit::Document* document = nullptr;
    textedit::Lexer* lexer = nullptr;

    uint64_t Fingerprint() const { return CaretFingerprint(selectionStart, topLineNo); }
    std::string_view CaretLine() const;
};

enum class AssistTimer { kMemberList, kParameterHint };

// What the triggers ask of the window side.
class AssistActions {
public:
    virtual ~AssistActions() = default;
    // Starts the one-shot timer with that interval (restarting it if it runs).
    virtual void ArmTimer(AssistTimer timer, int intervalMs) = 0;
    virtual void StopTimer(AssistTimer timer) = 0;
    // Builds and shows the member list; the window side reports the choice
    // through MemberChosen.
    virtual void InstructionSelect() = 0;
    // Looks the call up and shows the hint; reported through HintShown or
    // HintFoundNothing.
    virtual void ParameterSelect() = 0;
    virtual void CloseHint() = 0;
    virtual void SetHintParameter(int position) = 0;
};

class CodeAssistTriggers {
public:
    CodeAssistTriggers(AssistActions& actions, AssistSettings settings)
        : actions_(actions), settings_(settings), memberListIntervalMs_(settings.memberListDelayMs) {}

    void SetSettings(AssistSettings settings);
    const AssistSettings& Settings() const { return settings_; }

    // --- the editor hooks ---
    void KeyDown() { dotTyped_ = false; }
    void KeyPress(char key, const EditorSnapshot& editor);
    // After every change of the text, when the view scrolled, and on
    // entering a page.
    void Change(const EditorSnapshot& editor, bool viewScrolled);
    void TimerFired(AssistTimer timer, const EditorSnapshot& editor);

    // --- reports of the window side ---
    void MemberListOpened() { memberListBusy_ = true; }
    void MemberListClosed() { memberListBusy_ = false; }
    // A member was inserted: after an object its own members follow at once.
    void MemberChosen(bool isObject);
    void HintShown(std::string instructionLower, int caretLineIndex);
    void HintFoundNothing() { bracketTyped_ = false; }
    // Closes an open hint (the ")" key, leaving the page, a resize); in mode
    // "always" the enclosing call gets its hint after the pause.
    void ParameterSelectEnd(const EditorSnapshot& editor);

    bool DotTyped() const { return dotTyped_; }
    bool BracketTyped() const { return bracketTyped_; }
    bool MemberListBusy() const { return memberListBusy_; }
    bool HintOpen() const { return hintOpen_; }
    const std::string& HintInstruction() const { return hintInstruction_; }
    int MemberListIntervalMs() const { return memberListIntervalMs_; }

private:
    void Arm(AssistTimer timer, const EditorSnapshot& editor);
    void FollowOpenHint(const EditorSnapshot& editor, bool viewScrolled);

    AssistActions& actions_;
    AssistSettings settings_;
    int memberListIntervalMs_;
    bool dotTyped_ = false;
    bool bracketTyped_ = false;
    bool memberListBusy_ = false;
    bool hintOpen_ = false;
    std::string hintInstruction_;
    int hintLineIndex_ = 0;
    uint64_t memberListTag_ = 0;
    uint64_t hintTag_ = 0;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CODE_ASSIST_H
