// Code assist on a real editor view under wine, with the dictionaries the
// build wrote from the engine: typed "number." opens the member list after
// the pause, a choice is inserted as one undo step, an object's members
// follow at once, and the parameter hint follows the call and closes when
// it is left.
#include "editor/shell/code_assist_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/file_system.h"
#include "ui/harness/harness_win.h"

namespace shell {
namespace {

using ui::harness::PumpUntil;
using ui::harness::PumpUntilIdle;

// Hosts a real view in a form and wires its hooks to CodeAssist as an owner would. Each test
// registers its answer to the member list, types into the view and then pumps messages until the
// expected state appears.
class CodeAssistOnAView : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Form::CreateArgs args;
        args.className = "TOrbelinTestCodeAssistView";
        args.clientSize = {560, 300};
        args.bounds = {60, 60, 0, 0};
        form_ = std::make_unique<ui::Form>(args);
        textedit::View::CreateArgs v;
        v.align = ui::Align::Client;
        v.page = &page_;
        view_ = &form_->Add<textedit::View>(v);
        CodeAssist::Host host;
        host.mainWindow = form_.get();
        host.dictionaryPath = [] { return std::string(ORBELIN_DICTIONARY_FOLDER); };
        host.isScriptPage = [] { return true; };
        assist_ = std::make_unique<CodeAssist>(host, AssistSettings{true, 50, HintMode::kAlways, 50},
                                               base::RealFileSystem());
        // The view is set before its hooks are bound, so the first key already gets a snapshot of
        // it.
        assist_->SetView(view_);
        view_->onKeyDown = [this](uint16_t&, ui::ShiftState) { assist_->MyKeyDown(); };
        view_->onKeyPress = [this](char& ch) { assist_->MyKeyPress(ch); };
        view_->onChange = [this](const textedit::ViewChange& change) { assist_->MyChange(change); };
        form_->Show();
        view_->SetFocus();
        PumpUntilIdle();
    }
    void TearDown() override {
        // assist_ goes first because it points at the view inside form_ and uses form_ as the main
        // window of its pop-ups.
        assist_.reset();
        form_.reset();
        PumpUntilIdle();
    }
    std::string Text() { return std::string(view_->document().Line(0)); }

    // Chooses the row whose text starts with prefix once the member list
    // shows (or gives up with Escape).
    static void ChooseWhenShown(std::string prefix, bool* shown) {
        // This must be registered before the typing, because the list runs modally inside the
        // pumping. The prefix is captured by value as this function returns long before the window
        // shows, and shown must outlive the wait.
        ui::harness::WhenWindowShown("TInstrSelForm", [prefix, shown](HWND form) {
            *shown = true;
            const HWND list = ui::harness::FindChildWindow(form, "");
            const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                char text[512] = {};
                // The length leaves out the closing zero. Rows of 511 characters or more are
                // skipped, so the rest fit text with room for it.
                if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= 511) continue;
                SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                // An empty prefix matches the first row, which does no harm because Escape
                // follows. If no row matches another prefix, Return takes whatever the list has
                // selected.
                if (std::string_view(text).starts_with(prefix)) {
                    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                    break;
                }
            }
            ui::harness::PressKey(list, prefix.empty() ? VK_ESCAPE : VK_RETURN);
        });
    }

    // Declared before form_ and so destroyed after it, because the view in the form holds a
    // pointer to this page.
    textedit::Page page_;
    std::unique_ptr<ui::Form> form_;
    textedit::View* view_ = nullptr;
    std::unique_ptr<CodeAssist> assist_;
};

TEST_F(CodeAssistOnAView, TypedDotOffersTheMembersAndOneUndoTakesTheChoiceBack) {
    bool shown = false;
    ChooseWhenShown("convert", &shown);
    ui::harness::TypeText(view_->Handle(), "number.");
    ASSERT_TRUE(PumpUntil([&] { return Text() == "number.convert ("; }, 5000)) << Text();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(assist_->MemberListBusy());
    // The typed "number." survives the undo, which shows that the choice is a step of its own,
    // apart from the typing.
    view_->editor().Undo();
    EXPECT_EQ(Text(), "number.");
}

TEST_F(CodeAssistOnAView, AnObjectsSingleMemberFollowsAndTheHintTracksTheCall) {
    bool shown = false;
    // One registration covers the whole chain: choosing "random..." inserts the object, and its
    // only member "get" then follows without a second window.
    ChooseWhenShown("random...", &shown);
    ui::harness::TypeText(view_->Handle(), "number.");
    // "random." brings the list of its members at once; its only member is
    // taken without a list.
    ASSERT_TRUE(PumpUntil([&] { return Text() == "number.random.get ("; }, 5000)) << Text();
    ASSERT_TRUE(PumpUntil([&] { return assist_->HintOpen(); }, 5000));
    ASSERT_NE(assist_->ParamHint(), nullptr);
    EXPECT_EQ(assist_->ParamHint()->instruction, "number.random.get");
    EXPECT_EQ(GetFocus(), view_->Handle());
    ui::harness::TypeText(view_->Handle(), "1, ");
    ASSERT_TRUE(PumpUntil([&] { return Text() == "number.random.get (1, "; }));
    // One comma before the caret means the second argument, so the count starts at 1.
    EXPECT_EQ(assist_->ParamHint()->Model().CurrentParameter(), 2);
    EXPECT_TRUE(ui::harness::SaveScreenshot(form_->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) +
                                                                 "/code_assist_view.png"));
    EXPECT_TRUE(ui::harness::SaveScreenshot(assist_->ParamHint()->Form().Handle(),
                                            std::string(ORBELIN_SCREENSHOT_DIR) + "/code_assist_hint.png"));
    ui::harness::TypeText(view_->Handle(), "2)");
    // The closing parenthesis leaves the call, and that closes the hint without any other key.
    ASSERT_TRUE(PumpUntil([&] { return !assist_->HintOpen(); }));
    EXPECT_EQ(Text(), "number.random.get (1, 2)");
}

TEST_F(CodeAssistOnAView, EscapeInsertsNothing) {
    bool shown = false;
    ChooseWhenShown("", &shown);
    ui::harness::TypeText(view_->Handle(), "number.");
    // Both conditions are needed: MemberListBusy is also false before the list opens, so shown
    // proves that it has been up.
    ASSERT_TRUE(PumpUntil([&] { return shown && !assist_->MemberListBusy(); }, 5000));
    // Pumping once more lets a late insertion reach the text before it is compared.
    PumpUntilIdle();
    EXPECT_EQ(Text(), "number.");
}

}  // namespace
}  // namespace shell
