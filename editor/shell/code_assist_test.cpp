/*
 * Checks the text scans on marked-up strings and the trigger rules by replaying editor events
 * against a recorder. The scan tests put a caret into a small document and compare the path, call
 * or parameter found there. The trigger tests share one fixture: it replaces the text, calls the
 * hooks in the order key down, key press, change, then compares the logged requests with an exact
 * ordered list. The recorder never reports back, so a test has to call HintShown or MemberChosen
 * itself before it can check what follows from them.
 */
#include "editor/shell/code_assist.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shell {
namespace {

using textedit::Position;

// Only the mesh names are registered. Cases such as "obj.sub." or "b(" use names outside this
// table, so they also show that the scans do not depend on known words.
textedit::KeywordTable Keywords() {
    textedit::KeywordTable table;
    table.Add("mesh", textedit::TokenClass::kObject);
    table.AddNameParts("mesh.position.set", textedit::TokenClass::kProperty);
    return table;
}

// A page's text with its caret at "|" (removed from the text).
class CaretText {
public:
    // The in-class initialisers have run by now, so Set finds a finished document and lexer. The
    // lexer is built from the other two, so it has to stay declared after them.
    explicit CaretText(std::string_view marked) { Set(marked); }
    void Set(std::string_view marked) {
        std::string text(marked);
        // Every marked text needs a "|": without one, find gives npos and erase throws
        // std::out_of_range. Only the first "|" is removed, and its index then equals the caret's
        // offset in the remaining text, line-break characters included.
        const size_t at = text.find('|');
        text.erase(at, 1);
        document.SetText(text);
        caret = document.PositionAt(static_cast<int64_t>(at));
    }
    textedit::KeywordTable keywords = Keywords();
    textedit::Document document;
    textedit::Lexer lexer{document, keywords};
    Position caret;
};

TEST(CodeAssistScan, CurrentParameterCountsOnlyTheCallsOwnCommas) {
    struct Case {
        std::string_view before;
        int position;
        bool closed;
    };
    // In the first case the comma inside b(2, 3) is skipped and the two outer ones give 1 + 2 = 3.
    // A finished call, as in "set(1, 2)", hides its own comma and leaves 1 without counting as
    // closed; it takes a surplus ")" to set the flag.
    const Case cases[] = {
        {"mesh.position.set(1, b(2, 3),", 3, false},
        {"mesh.position.set(", 1, false},
        {"mesh.position.set(1.5, 2", 2, false},
        {"mesh.position.set(1, 2)", 1, false},
        {"mesh.show(1)), ", 2, true},
        {"x = mesh.show(a, b(c, d)) + e.f(", 1, false},
        {"", 1, false},
        {")))", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const ParameterPosition at = GetCurrentParameterPos(c.before);
        EXPECT_EQ(at.position, c.position);
        EXPECT_EQ(at.callClosed, c.closed);
    }
}

TEST(CodeAssistScan, OpenBracketIsTheFirstUnmatchedOne) {
    // The closed c(2) cancels out, leaving the bracket at index 3. In the next line c( is still
    // open, so the inner bracket at index 8 wins over the outer one.
    EXPECT_EQ(FindOpenBracket("a.b(1, c(2), "), 3u);
    EXPECT_EQ(FindOpenBracket("a.b(1, c(2"), 8u);
    EXPECT_EQ(FindOpenBracket("a.b(1)"), std::nullopt);
    EXPECT_EQ(FindOpenBracket(""), std::nullopt);
}

TEST(CodeAssistScan, DottedPathWalksBackTokenByToken) {
    struct Case {
        std::string_view text;
        std::string_view path;
    };
    // Text after the caret plays no part, so "mesh.|position" still gives "mesh.". A lone "." is
    // returned as it stands, and the path does not reach back over a line break.
    const Case cases[] = {
        {"  obj.sub.|", "obj.sub."}, {"x = mesh.|", "mesh."},       {"mesh.|position", "mesh."},
        {"mesh|", ""},               {".|", "."},                   {"|", ""},
        {"a\r\n.|", "."},            {"f(mesh.position.|", "mesh.position."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CaretText t(c.text);
        EXPECT_EQ(DottedPathBeforeCaret(t.lexer, t.document, t.caret), c.path);
    }
}

TEST(CodeAssistScan, CallBeforeCaretNamesTheInstructionOfTheOpenCall) {
    struct Case {
        std::string_view text;
        std::optional<std::string> name;
    };
    // A space before the bracket does not separate it from its name, and the innermost open call
    // wins. A bracket without a name gives nothing. A block comment that ended before the call
    // does not suppress it, while one still open does.
    const Case cases[] = {
        {"mesh.position.set(1, |", "mesh.position.set"},
        {"mesh.position.set (1, b(2, 3), |", "mesh.position.set"},
        {"mesh.position.set(1, b(|", "b"},
        {"mesh.show()|", std::nullopt},
        {"mesh.show(1); comment (|", std::nullopt},
        {"mesh.show(1) // (|", std::nullopt},
        {"/* mesh.show(|", std::nullopt},
        {"/* a */ mesh.show(|", "mesh.show"},
        {"(|", std::nullopt},
        {"|", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CaretText t(c.text);
        EXPECT_EQ(CallBeforeCaret(t.lexer, t.document, t.caret), c.name);
    }
}

TEST(CodeAssistScan, InstructionBeforeLeftBracketFallsBackToTheCaret) {
    CaretText t("mesh.position.set(1, |");
    EXPECT_EQ(GetInstructionBeforeLeftBracket(t.lexer, t.document, t.caret), "mesh.position.set");
    t.Set("mesh.show(1) |");
    // With no open call the fallback takes what stands before the caret, here the bare ")", so a
    // caller can get something that is not an instruction name. CallBeforeCaret gives nothing for
    // such text.
    EXPECT_EQ(GetInstructionBeforeLeftBracket(t.lexer, t.document, t.caret), ")");
    t.Set("|");
    EXPECT_EQ(GetInstructionBeforeLeftBracket(t.lexer, t.document, t.caret), "");
}

TEST(CodeAssistScan, FingerprintDoesNotOverflowOnLongScripts) {
    // The product is far above the 32-bit limit of about 4.29 billion. Moving the caret by one
    // character changes it by the top line number, here 60,000.
    EXPECT_EQ(CaretFingerprint(3'000'000, 60'000), 180'000'000'000u);
    EXPECT_NE(CaretFingerprint(3'000'000, 60'000), CaretFingerprint(3'000'001, 60'000));
}

TEST(CodeAssistSettings, ModesAndTheStartupReset) {
    // The first switch decides alone: when it is off, the second has no effect.
    EXPECT_EQ(HintModeOf(false, true), HintMode::kNever);
    EXPECT_EQ(HintModeOf(true, false), HintMode::kAuto);
    EXPECT_EQ(HintModeOf(true, true), HintMode::kAlways);
    const AssistSettings kept{false, 300, HintMode::kNever, 200};
    EXPECT_EQ(StartupAssistSettings(kept).memberListDelayMs, 300);
    // A single zero delay is enough: the valid hint delay of 200 is replaced too, and the member
    // list that was switched off comes back on.
    const AssistSettings reset = StartupAssistSettings({false, 0, HintMode::kNever, 200});
    EXPECT_TRUE(reset.memberListOn);
    EXPECT_EQ(reset.hintMode, HintMode::kAlways);
    EXPECT_EQ(reset.memberListDelayMs, 500);
    EXPECT_EQ(reset.hintDelayMs, 500);
}

// The window side as the triggers see it: what was asked, in order.
class RecordedActions : public AssistActions {
public:
    void ArmTimer(AssistTimer timer, int intervalMs) override {
        log.push_back(Name(timer) + " armed " + std::to_string(intervalMs));
    }
    void StopTimer(AssistTimer timer) override { log.push_back(Name(timer) + " stopped"); }
    void InstructionSelect() override { log.push_back("member list"); }
    void ParameterSelect() override { log.push_back("hint"); }
    void CloseHint() override { log.push_back("hint closed"); }
    void SetHintParameter(int position) override { log.push_back("parameter " + std::to_string(position)); }
    // Hands over the log and empties it, so each expectation covers only the requests made since
    // the previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;

private:
    static std::string Name(AssistTimer timer) { return timer == AssistTimer::kMemberList ? "list" : "hint"; }
};

class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() { SetSettings(HintMode::kAlways); }
    void SetSettings(HintMode mode, bool memberListOn = true) {
        // The two delays differ from each other and from the default 500, so the logged number
        // shows which setting was used.
        triggers_.SetSettings({memberListOn, 400, mode, 300});
    }
    // Types the text before "|" (the text after it stays), as the editor
    // reports it: key down, key press, change.
    void Type(std::string_view marked, char key) {
        text_.Set(marked);
        // KeyDown clears the dot flag before KeyPress can set it again, so a dot from an earlier
        // call cannot influence this change.
        triggers_.KeyDown();
        triggers_.KeyPress(key, Editor());
        triggers_.Change(Editor(), false);
    }
    // The snapshot points at the fixture's own document and lexer but copies the caret. It has to
    // be taken again after each Set, or an old caret would be paired with the new text.
    EditorSnapshot Editor() {
        EditorSnapshot e;
        e.isScriptPage = true;
        e.modified = true;
        e.document = &text_.document;
        e.lexer = &text_.lexer;
        e.caret = text_.caret;
        e.selectionStart = text_.document.OffsetOf(text_.caret);
        // With the top line at 1 the fingerprint equals the selection start, so any change of the
        // caret's offset is noticed.
        e.topLineNo = 1;
        e.visibleLineCount = 20;
        return e;
    }

    RecordedActions actions_;
    // Holds a reference to actions_, which is therefore declared first. The default settings given
    // here are replaced in the constructor's body.
    CodeAssistTriggers triggers_{actions_, {}};
    CaretText text_{"|"};
};

TEST_F(TriggerTest, DotArmsTheMemberListWhichOpensOnlyIfTheCaretStayed) {
    SetSettings(HintMode::kNever);
    Type("mesh.|", '.');
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"list armed 400"}));
    triggers_.TimerFired(AssistTimer::kMemberList, Editor());
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"list stopped", "member list"}));

    Type("mesh.|", '.');
    actions_.Take();
    // The offset drops from 5 to 4, so the fingerprint no longer matches. The timer is still
    // stopped, because that happens whether or not the list opens.
    text_.Set("mesh|.");  // the caret moved meanwhile
    triggers_.TimerFired(AssistTimer::kMemberList, Editor());
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"list stopped"}));
}

TEST_F(TriggerTest, NothingIsArmedWithTheMemberListOffOrOnAnUnmodifiedOrOtherPage) {
    SetSettings(HintMode::kNever, false);
    Type("mesh.|", '.');
    EXPECT_TRUE(actions_.Take().empty());
    SetSettings(HintMode::kNever);
    text_.Set("mesh.|");
    triggers_.KeyPress('.', Editor());
    EditorSnapshot unmodified = Editor();
    unmodified.modified = false;
    triggers_.Change(unmodified, false);
    EXPECT_TRUE(actions_.Take().empty());
    // The log of this change is dropped unchecked, so that the last expectation sees only what the
    // timer firing does.
    triggers_.Change(Editor(), false);
    actions_.Take();
    EditorSnapshot other = Editor();
    other.isScriptPage = false;
    // The caret has not moved since the change, so the page kind alone keeps the list from
    // opening.
    triggers_.TimerFired(AssistTimer::kMemberList, other);
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"list stopped"}));
}

TEST_F(TriggerTest, AnObjectChoiceOffersItsMembersAtOnce) {
    SetSettings(HintMode::kNever);
    // The choice is reported before the dot is typed, because it sets the interval that the next
    // arming uses: 1 ms after an object, the configured 400 otherwise.
    triggers_.MemberChosen(true);
    Type("mesh.position.|", '.');
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"list armed 1"}));
    triggers_.MemberChosen(false);
    Type("mesh.position.|", '.');
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"list armed 400"}));
}

TEST_F(TriggerTest, HintModes) {
    SetSettings(HintMode::kAuto);
    Type("mesh.show x|", 'x');
    EXPECT_TRUE(actions_.Take().empty());
    Type("mesh.show(|", '(');
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint armed 300"}));

    SetSettings(HintMode::kAlways);
    Type("mesh.show x|", 'x');
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint armed 300"}));
    triggers_.TimerFired(AssistTimer::kParameterHint, Editor());
    // The trigger asks for the hint although no bracket is open in this text; finding out whether
    // there is a call is left to ParameterSelect.
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint stopped", "hint"}));

    SetSettings(HintMode::kNever);
    Type("mesh.show(|", '(');
    EXPECT_TRUE(actions_.Take().empty());
}

TEST_F(TriggerTest, HintTimerNeedsFocusAndAVisibleCaretLine) {
    Type("a\r\nmesh.show(|", '(');
    actions_.Take();
    EditorSnapshot editor = Editor();
    editor.hasFocus = false;
    triggers_.TimerFired(AssistTimer::kParameterHint, editor);
    editor = Editor();
    editor.visibleLineCount = 1;  // only line 1 shows; the caret is on line 2
    triggers_.TimerFired(AssistTimer::kParameterHint, editor);
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint stopped", "hint stopped"}));
    editor.visibleLineCount = 2;
    triggers_.TimerFired(AssistTimer::kParameterHint, editor);
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint stopped", "hint"}));
}

TEST_F(TriggerTest, AnOpenHintFollowsTheCaretAndClosesWhenTheCallIsLeft) {
    Type("mesh.position.set(|)", '(');
    triggers_.HintShown("mesh.position.set", 0);
    actions_.Take();
    Type("mesh.position.set(1, b(2, 3),|)", ',');
    // The two outer commas give 3. Nothing else is logged, so in mode "always" an open hint is
    // followed without arming the timer again.
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"parameter 3"}));
    // ")" closes it; in mode always the enclosing line is armed again.
    text_.Set("mesh.position.set(1, b(2, 3), 4)|");
    // Change is deliberately not called, which shows that the key press alone closes the hint.
    triggers_.KeyPress(')', Editor());
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint closed", "hint armed 300"}));
    EXPECT_FALSE(triggers_.HintOpen());
    EXPECT_FALSE(triggers_.BracketTyped());
}

TEST_F(TriggerTest, AnOpenHintClosesOnAnotherCallLineOrScroll) {
    // In mode "auto" closing a hint does not arm the timer again, so the logs below hold nothing
    // after "hint closed".
    SetSettings(HintMode::kAuto);
    const auto open = [&] {
        Type("mesh.show(|", '(');
        triggers_.HintShown("mesh.show", 0);
        actions_.Take();
    };
    open();
    Type("mesh.show(other.call(|", '(');
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint closed"}));
    open();
    text_.Set("\r\nmesh.show(|");
    triggers_.Change(Editor(), false);
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"hint closed"}));
    open();
    text_.Set("mesh.show(|");
    triggers_.Change(Editor(), true);
    // Name and line still match, so the parameter is updated first and the scroll closes the hint
    // afterwards; the expected order fixes that sequence.
    EXPECT_EQ(actions_.Take(), (std::vector<std::string>{"parameter 1", "hint closed"}));
}

}  // namespace
}  // namespace shell
