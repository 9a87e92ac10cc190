// The two pop-ups of code assist under wine, fed from the dictionaries the
// build wrote from the engine: the member list chooses with the keys and
// sizes itself by its rows, the parameter hint shows without taking the
// focus and sizes itself by its forms. Screenshots of both.
#include "editor/shell/assist_popups_win.h"

#include <gtest/gtest.h>

#include <string>

#include "base/file_system.h"
#include "editor/shell/instruction_dictionary.h"
#include "ui/harness/harness_win.h"

namespace shell {
namespace {

using ui::harness::PressKey;
using ui::harness::PumpUntilIdle;
using ui::harness::RunLater;

std::string Screenshot(const char* name) {
    return std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name;
}

class AssistPopups : public ::testing::Test {
protected:
    // One host window serves the whole suite. It is shown for real, since the tests need its
    // screen position and its place in the foreground, and it owns the pop-ups they create.
    static void SetUpTestSuite() {
        ui::Form::CreateArgs args;
        args.className = "TOrbelinTestCodeAssist";
        args.clientSize = {640, 400};
        args.bounds = {40, 40, 0, 0};
        host_ = new ui::Form(args);
        host_->Show();
        PumpUntilIdle();
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }

    // Members and Parameters share one dictionary object, so each points it at its own file again
    // before asking.
    MemberList Members(std::string_view path) {
        dictionary_.SetDictionaryFile(ORBELIN_DICTIONARY_FOLDER, kMemberDictionaryName);
        return dictionary_.GetMemberList(path);
    }
    std::vector<std::string> Parameters(std::string_view instruction) {
        dictionary_.SetDictionaryFile(ORBELIN_DICTIONARY_FOLDER, kParameterDictionaryName);
        return dictionary_.GetParameterList(instruction);
    }
    // The host's client area as an editor whose caret is at (x, y).
    static CaretPlace Caret(int x, int y) {
        // The pop-ups are placed in screen coordinates, so the host's client corner is converted
        // first. The client width given is 20 pixels less than the editor width, as in an editor
        // with something at its right edge.
        POINT origin{0, 0};
        ClientToScreen(host_->Handle(), &origin);
        return {.clientOrigin = {origin.x, origin.y}, .caret = {x, y}, .lineHeight = 16, .width = 640,
                .height = 400, .clientWidth = 620};
    }

    inline static ui::Form* host_ = nullptr;
    InstructionDictionary dictionary_{base::RealFileSystem()};
};

TEST_F(AssistPopups, MemberListChoosesWithEnterAndShowsTheEnginesMembers) {
    const MemberList number = Members("number.");
    // Six rows are the fewest that reach the full height of 88 checked below.
    ASSERT_GE(number.displayLines.size(), 6u);
    TInstrSelForm list(host_);
    list.SetItems(number.displayLines);
    list.SetColors({RGB(255, 255, 255), RGB(0, 0, 0), RGB(10, 36, 106), RGB(255, 255, 255), RGB(0, 0, 0)});
    EXPECT_EQ(list.Form().ClientSize(), (ui::Size{kMemberListWidthPx, 88}));
    // Placed only after SetItems, because the position depends on the final height. Here the list
    // fits below the caret: 48 + 16 + 88 = 152 of 400.
    list.MoveTo(PlaceMemberList(Caret(120, 48), list.Form().ClientSize()));
    bool shot = false;
    // Queued before ShowModal, which blocks until the list closes; the keys and the screenshot
    // have to happen inside its message loop.
    RunLater([&] {
        PumpUntilIdle();
        PressKey(list.ListBox1().Handle(), VK_DOWN);
        PumpUntilIdle();
        shot = ui::harness::SaveScreenshot(list.Form().Handle(), Screenshot("member_list.png"));
        PressKey(list.ListBox1().Handle(), VK_RETURN);
    });
    // SetItems selects row 0 and the Down key moves to row 1.
    EXPECT_EQ(list.ShowModal(), 1);
    EXPECT_TRUE(shot);
}

TEST_F(AssistPopups, MemberListClosesWithEscapeAndShrinksToItsRows) {
    const MemberList random = Members("keyboard.");
    ASSERT_FALSE(random.displayLines.empty());
    TInstrSelForm list(host_);
    // Takes at most 3 rows, which keeps the form below its full height.
    const std::vector<std::string> rows(random.displayLines.begin(),
                                        random.displayLines.begin() + std::min<size_t>(3, random.displayLines.size()));
    list.SetItems(rows);
    EXPECT_EQ(list.Form().ClientSize().height, MemberListHeight(rows.size()));
    RunLater([&] { PressKey(list.ListBox1().Handle(), VK_ESCAPE); });
    // Row 0 was selected when Escape came, so -1 shows that the selection is not returned.
    EXPECT_EQ(list.ShowModal(), -1);
}

TEST_F(AssistPopups, ParameterHintShowsEveryFormWithoutTakingTheFocus) {
    // The host takes the foreground and the focus first; otherwise the later check on the
    // foreground window would say nothing about the hint.
    SetForegroundWindow(host_->Handle());
    SetFocus(host_->Handle());
    PumpUntilIdle();
    TParamSelForm hint(host_);
    hint.SetParameters(Parameters("keyboard.wait"));  // two forms: none and (key)
    ASSERT_EQ(hint.Model().Groups().size(), 2u);
    // Two groups: 18 + 16 = 34.
    EXPECT_EQ(hint.Form().ClientSize().height, 34);
    hint.ShowAt(PlaceParameterHint(Caret(60, 32), hint.Form().ClientSize()));
    PumpUntilIdle();
    EXPECT_EQ(GetForegroundWindow(), host_->Handle());
    EXPECT_TRUE(IsWindowVisible(hint.Form().Handle()));
    EXPECT_TRUE(ui::harness::SaveScreenshot(hint.Form().Handle(), Screenshot("parameter_hint_forms.png")));

    // A second hint beside the first, which stays open. Relative to the host's client area the
    // first covers y 48 to 82 and this one starts at 96, so they do not overlap.
    TParamSelForm color(host_);
    color.SetParameters(Parameters("number.color.convert"));
    // Set before the hint is shown, so its first painting already has the second parameter in
    // bold.
    color.SetCurrentParameter(2);
    color.ShowAt(PlaceParameterHint(Caret(60, 80), color.Form().ClientSize()));
    PumpUntilIdle();
    EXPECT_EQ(color.Model().CurrentParameter(), 2);
    EXPECT_TRUE(ui::harness::SaveScreenshot(color.Form().Handle(), Screenshot("parameter_hint.png")));
}

TEST_F(AssistPopups, UnknownInstructionShowsItsMark) {
    TParamSelForm hint(host_);
    hint.SetParameters(Parameters("no.such.instruction"));
    // This single group is what ParameterGroups makes of an empty list, so the hint still has one
    // line to show and is 18 pixels high.
    EXPECT_EQ(hint.Model().Groups(), (std::vector<std::vector<std::string>>{{"*** unknown ***"}}));
    EXPECT_EQ(hint.Form().ClientSize().height, 18);
}

}  // namespace
}  // namespace shell
