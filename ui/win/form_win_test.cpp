// Forms under wine: class names, modal results, close checks, key preview,
// dialog keys, menus built from the model and the order of the key hooks.
// The forms are shared between tests: under wine without a window manager,
// destroying a shown top-level window is slow.
#include "ui/win/form_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/harness/harness_win.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"

namespace ui {
namespace {

using harness::PressKey;
using harness::PumpUntilIdle;
using harness::RunLater;

// Holds one dialog for the whole suite in static members, so the step lambdas can reach the form
// and its controls without capturing anything. Because the dialog carries over from test to test,
// whatever a test changes on it has to be undone in SetUp.
class DialogFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Form::CreateArgs args;
        args.className = "TOrbelinTestDialog";
        args.caption = "Test dialog";
        args.clientSize = {267, 100};
        args.borderStyle = BorderStyle::Dialog;
        args.position = FormPosition::ScreenCenter;
        form_ = new Form(args);
        // The controls are added as edit, OK, Cancel, and TabMovesTheFocusInCreationOrder depends
        // on the edit and OK being neighbours in this order.
        Edit::CreateArgs edit;
        edit.name = "Edit1";
        edit.bounds = {11, 30, 246, 21};
        edit_ = &form_->Add<Edit>(edit);
        Button::CreateArgs ok;
        ok.text = "OK";
        ok.bounds = {56, 67, 73, 22};
        ok.isDefault = true;
        ok.modalResult = ModalResult::Ok;
        ok_ = &form_->Add<Button>(ok);
        Button::CreateArgs cancel;
        cancel.text = "Cancel";
        cancel.bounds = {136, 67, 75, 22};
        cancel.isCancel = true;
        cancel.modalResult = ModalResult::Cancel;
        cancel_ = &form_->Add<Button>(cancel);
    }
    static void TearDownTestSuite() {
        // Only the form is deleted and reset here; edit_, ok_ and cancel_ keep their old values
        // and must not be used after this point.
        delete form_;
        form_ = nullptr;
    }
    // The handlers that tests install capture their local variables by reference. Clearing them
    // before the next test keeps a later event on the shared form from calling into a stack frame
    // that is gone.
    void SetUp() override {
        form_->keyPreview = false;
        form_->onKeyDown = nullptr;
        form_->onCloseQuery = nullptr;
        form_->onClose = nullptr;
        ok_->onClick = nullptr;
        edit_->SetText("");
    }

    // Shows the dialog modally and runs the steps from inside its loop.
    static ModalResult RunModal(std::function<void()> steps) {
        // The steps are queued first because ShowModal does not return until a result is set. They
        // must therefore lead to a modal result themselves, or the test hangs here.
        RunLater(std::move(steps));
        return form_->ShowModal();
    }

    static Form* form_;
    static Edit* edit_;
    static Button* ok_;
    static Button* cancel_;
};
Form* DialogFixture::form_ = nullptr;
Edit* DialogFixture::edit_ = nullptr;
Button* DialogFixture::ok_ = nullptr;
Button* DialogFixture::cancel_ = nullptr;

TEST_F(DialogFixture, IsFoundByItsClassNameAndHasItsClientSize) {
    form_->Show();
    PumpUntilIdle();
    // The null window title makes the search go by class name alone, so the caption plays no part
    // in the match.
    EXPECT_EQ(FindWindowA("TOrbelinTestDialog", nullptr), form_->Handle());
    EXPECT_EQ(form_->Caption(), "Test dialog");
    EXPECT_EQ(form_->ClientSize(), (Size{267, 100}));
    EXPECT_EQ(form_->FindChild("Edit1"), edit_);
    form_->Hide();
}

TEST_F(DialogFixture, ButtonsEndTheModalLoopWithTheirResult) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        ModalResult want;
    };
    // Each row runs inside its own modal loop and has to end it. The rows cover the mouse, the
    // close message, the dialog keys and a result set by code.
    const Case cases[] = {
        {"click OK", [] { harness::Click(ok_->Handle()); }, ModalResult::Ok},
        {"click Cancel", [] { harness::Click(cancel_->Handle()); }, ModalResult::Cancel},
        {"close box", [] { PostMessageA(form_->Handle(), WM_CLOSE, 0, 0); }, ModalResult::Cancel},
        {"Enter in the edit", [] { PressKey(edit_->Handle(), vk::kReturn); }, ModalResult::Ok},
        {"Escape in the edit", [] { PressKey(edit_->Handle(), vk::kEscape); }, ModalResult::Cancel},
        {"Enter on the focused Cancel button",
         [] {
             // OK is the default button, so Enter would normally give Ok. With the focus on Cancel
             // the focused button has to win, which is why this row wants Cancel.
             cancel_->SetFocus();
             PressKey(cancel_->Handle(), vk::kReturn);
         },
         ModalResult::Cancel},
        {"code sets a result", [] { form_->SetModalResult(ModalResult::Retry); }, ModalResult::Retry},
    };
    // The same form goes through ShowModal once per row, so a result left from the row before
    // would show up: the second row wants Cancel right after the first ended with Ok.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunModal(c.steps), c.want);
        EXPECT_FALSE(form_->Visible());
        EXPECT_FALSE(form_->IsModal());
    }
}

TEST_F(DialogFixture, CloseQueryAndCloseActionCanKeepTheFormOpen) {
    int asked = 0;
    // The first call raises asked to 1 and refuses, the second raises it to 2 and agrees. The
    // final count of 2 shows that each click asked exactly once.
    form_->onCloseQuery = [&](bool& canClose) { canClose = ++asked > 1; };
    ModalResult result = RunModal([] {
        harness::Click(ok_->Handle());  // refused the first time
        // Queued from within the step, so the checks run in a later turn of the same modal loop.
        // That they run with the form still visible shows that the refused close did not end it.
        RunLater([] {
            EXPECT_TRUE(form_->Visible());
            // A refused close has to take back the Ok that the button set; with the result still
            // there the loop would end in spite of the refusal.
            EXPECT_EQ(form_->GetModalResult(), ModalResult::None);
            harness::Click(ok_->Handle());
        });
    });
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(asked, 2);

    // With the query gone the close is always allowed to go on to onClose, so the second half
    // tests the close action alone.
    form_->onCloseQuery = nullptr;
    int closes = 0;
    form_->onClose = [&](CloseAction& action) {
        // Only the first close is turned into None. The second leaves the action as it was passed
        // in, and the form closes with Cancel because no button had set a result.
        if (++closes == 1) action = CloseAction::None;
    };
    result = RunModal([] {
        PostMessageA(form_->Handle(), WM_CLOSE, 0, 0);
        RunLater([] {
            EXPECT_TRUE(form_->Visible());
            PostMessageA(form_->Handle(), WM_CLOSE, 0, 0);
        });
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(closes, 2);
}

TEST_F(DialogFixture, KeyPreviewSeesKeysBeforeTheControlAndTheDialogKeys) {
    std::vector<uint16_t> seen;
    form_->keyPreview = true;
    // The key is passed by reference: setting it to 0 takes it, leaving it alone lets it travel
    // on. 'A' passes through to the edit, while Escape and Enter stop here before they can press
    // Cancel or OK.
    form_->onKeyDown = [&](uint16_t& key, ShiftState) {
        seen.push_back(key);
        if (key == vk::kEscape) key = 0;  // taken: Cancel is not pressed
        if (key == vk::kReturn) {
            // Yes belongs to neither button, so getting it back proves that the result came from
            // this handler.
            form_->SetModalResult(ModalResult::Yes);
            key = 0;
        }
    };
    const ModalResult result = RunModal([] {
        edit_->SetFocus();
        PressKey(edit_->Handle(), 'A');
        PressKey(edit_->Handle(), vk::kEscape);
        PressKey(edit_->Handle(), vk::kReturn);
    });
    EXPECT_EQ(result, ModalResult::Yes);  // the preview's result, not the default button's
    EXPECT_EQ(seen, (std::vector<uint16_t>{'A', vk::kEscape, vk::kReturn}));
    // 'A' is the virtual key code of the letter key; pressed without Shift it types a small "a".
    EXPECT_EQ(edit_->Text(), "a");
}

TEST_F(DialogFixture, TabMovesTheFocusInCreationOrder) {
    const ModalResult result = RunModal([] {
        edit_->SetFocus();
        PressKey(edit_->Handle(), vk::kTab);
        // Each check is queued after its key press and starts the next step itself, so the focus
        // is looked at only once the loop has had a turn to move it.
        RunLater([] {
            EXPECT_TRUE(ok_->Focused());
            PressKey(ok_->Handle(), vk::kTab, {.shift = true});
            RunLater([] {
                EXPECT_TRUE(edit_->Focused());
                form_->SetModalResult(ModalResult::Ok);
            });
        });
    });
    EXPECT_EQ(result, ModalResult::Ok);
}

// Keeps one modeless form shown for the whole suite and registers it as the application's main
// form. The tests share its menu model, each filling it anew and TearDown emptying it.
class MainFormFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Form::CreateArgs args;
        args.className = "TOrbelinTestMain";
        args.caption = "Main";
        args.clientSize = {400, 200};
        form_ = new Form(args);
        menu_ = new MenuModel;
        form_->SetMenu(menu_);
        Application::Get().SetMainForm(form_);
        Edit::CreateArgs edit;
        edit.bounds = {10, 10, 200, 21};
        edit_ = &form_->Add<Edit>(edit);
        form_->Show();
    }
    static void TearDownTestSuite() {
        // The application lets go of the form before it is deleted, so it keeps no pointer to a
        // dead main form. The model is deleted last because the form still refers to it until its
        // own destruction.
        Application::Get().SetMainForm(nullptr);
        delete form_;
        delete menu_;
    }
    void TearDown() override {
        // Menu items and the short-cut hook may hold lambdas that refer to the test's locals, so
        // both are dropped here. Pumping afterwards lets pending work finish against the empty
        // model and not in the middle of the next test.
        menu_->Root().Clear();
        Application::Get().onShortCut = nullptr;
        PumpUntilIdle();
    }
    static Form* form_;
    static MenuModel* menu_;
    static Edit* edit_;
};
Form* MainFormFixture::form_ = nullptr;
MenuModel* MainFormFixture::menu_ = nullptr;
Edit* MainFormFixture::edit_ = nullptr;

// Reads one level of a native menu, without going into submenus. An invalid handle gives an empty
// list, since GetMenuItemCount then returns -1 and the loop never starts.
std::vector<std::string> MenuTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        // The buffer starts zeroed, so an item without text, such as a separator, reads as empty
        // and is listed as "-". Longer texts are cut at 255 characters.
        texts.push_back(text[0] == '\0' ? "-" : text);
    }
    return texts;
}

TEST_F(MainFormFixture, TheMenuBarShowsTheModelAndFollowsItsChanges) {
    // The reference is used again after another item has been added to the root, so the test
    // relies on items staying where they are when the menu grows.
    MenuItem& file = menu_->Root().Add({.name = "Fichier1", .caption = "&File"});
    file.Add({.name = "Nouveau1",
              .caption = "&New script",
              .visible = false,
              .shortcut = *ParseShortcut("Ctrl+N")});
    file.Add({.caption = "&Open", .shortcut = *ParseShortcut("Ctrl+O")});
    file.Add({.caption = "-"});
    file.Add({.caption = "&Quit", .checked = true});
    menu_->Root().Add({.caption = "&Edit", .visible = false});
    PumpUntilIdle();
    HMENU bar = GetMenu(form_->Handle());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(MenuTexts(bar), (std::vector<std::string>{"&File"}));
    HMENU fileMenu = GetSubMenu(bar, 0);
    EXPECT_EQ(MenuTexts(fileMenu), (std::vector<std::string>{"&Open\tCtrl+O", "-", "&Quit"}));
    // Quit is at index 3 in the model but at position 2 in the native menu, because the hidden
    // first item is left out there.
    EXPECT_EQ(GetMenuState(fileMenu, 2, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

    // At counts hidden items too, so index 0 is the "New script" item that the native menu did not
    // show.
    file.At(0).SetVisible(true);
    file.At(0).SetCaption("Nouveau script");
    menu_->Root().At(1).SetVisible(true);
    PumpUntilIdle();
    // The handle is fetched again because a rebuild may put a new native menu in place of the one
    // read before. The submenu is likewise taken from the new bar.
    bar = GetMenu(form_->Handle());
    EXPECT_EQ(MenuTexts(bar), (std::vector<std::string>{"&File", "&Edit"}));
    EXPECT_EQ(MenuTexts(GetSubMenu(bar, 0)),
              (std::vector<std::string>{"Nouveau script\tCtrl+N", "&Open\tCtrl+O", "-", "&Quit"}));
}

TEST_F(MainFormFixture, MenuCommandsAndShortcutsClickTheirItems) {
    std::vector<std::string> clicked;
    auto record = [&](MenuItem& item) { clicked.push_back(item.Name()); };
    MenuItem& file = menu_->Root().Add({.caption = "&File"});
    // The item is invisible, so no native menu entry exists for it; its short-cut must be found
    // through the model and still click it.
    MenuItem& hidden = file.Add(
        {.name = "Nouveau1", .visible = false, .shortcut = *ParseShortcut("Ctrl+N"), .onClick = record});
    MenuItem& open = file.Add({.name = "Ouvrir1", .caption = "&Open", .onClick = record});
    PumpUntilIdle();
    edit_->SetFocus();
    PressKey(edit_->Handle(), 'N', {.ctrl = true});
    PumpUntilIdle();
    // This is the message Windows sends for a chosen menu item: the command id in the low word, 0
    // in the high word and no control handle in lParam.
    PostMessageA(form_->Handle(), WM_COMMAND, MAKEWPARAM(open.CommandId(), 0), 0);
    PumpUntilIdle();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Nouveau1", "Ouvrir1"}));
    EXPECT_EQ(edit_->Text(), "");                    // the short-cut never reached the edit
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);  // the harness let go of Ctrl
    (void)hidden;
}

TEST_F(MainFormFixture, TheApplicationShortcutHookComesFirst) {
    std::vector<std::string> order;
    MenuItem& file = menu_->Root().Add({.caption = "&File"});
    file.Add({.caption = "x", .shortcut = *ParseShortcut("F5"), .onClick = [&](MenuItem&) {
                  order.push_back("menu");
              }});
    Application::Get().onShortCut = [&](uint16_t key, ShiftState, bool& handled) {
        order.push_back("hook " + KeyName(key));
        // The function keys have consecutive codes, so F1 + 5 is F6. For F5 handled becomes false
        // and the key goes on to the menu item; for F6 it becomes true and the key ends here. That
        // gives "hook F5", "menu", "hook F6".
        handled = key == vk::kF1 + 5;  // F6 is the hook's own
    };
    PumpUntilIdle();
    PressKey(edit_->Handle(), vk::kF1 + 4);
    PressKey(edit_->Handle(), vk::kF1 + 5);
    PumpUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"hook F5", "menu", "hook F6"}));
}

// The windows of this thread from the top of the z-order down.
std::vector<HWND> ZOrder() {
    std::vector<HWND> order;
    // Walks all top-level windows of the desktop, hidden ones included, and keeps those of this
    // thread so that windows of other programs do not disturb the comparison.
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) order.push_back(h);
    }
    return order;
}

// A window missing from the list makes the answer false, so a failed check can also mean that one
// of the two no longer exists.
bool IsAbove(HWND upper, HWND lower) {
    const std::vector<HWND> order = ZOrder();
    const auto up = std::find(order.begin(), order.end(), upper);
    const auto low = std::find(order.begin(), order.end(), lower);
    return up != order.end() && low != order.end() && up < low;
}

TEST_F(MainFormFixture, APopupThatStaysOnTopShowsWithoutTakingTheFocus) {
    Form::CreateArgs args;
    args.className = "TOrbelinTestHint";
    args.clientSize = {300, 20};
    args.borderStyle = BorderStyle::None;
    args.stayOnTop = true;
    args.noActivate = true;
    Form hint(args);
    edit_->SetFocus();
    PumpUntilIdle();
    // An assertion that stops the test: if the edit did not have the focus now, finding it there
    // after the pop-up shows would prove nothing.
    ASSERT_EQ(GetFocus(), edit_->Handle());

    hint.Show();
    // The point lies inside the 300 by 20 client area, so the click really lands on the pop-up,
    // which must still leave activation and focus with the main form.
    harness::ClickAt(hint.Handle(), 5, 5);
    PumpUntilIdle();
    EXPECT_TRUE(hint.Visible());
    EXPECT_EQ(GetActiveWindow(), form_->Handle());
    EXPECT_EQ(GetFocus(), edit_->Handle());

    EXPECT_TRUE(hint.StaysOnTop());
    form_->Show();  // brings the main form to the front
    PumpUntilIdle();
    EXPECT_TRUE(IsAbove(hint.Handle(), form_->Handle()));

    hint.SetStayOnTop(false);
    EXPECT_FALSE(hint.StaysOnTop());
    form_->Show();
    // Raises the main form explicitly without moving or resizing it. HWND_TOP cannot lift it over
    // a topmost window, so it gets above the pop-up only because that has just given up staying on
    // top.
    SetWindowPos(form_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpUntilIdle();
    EXPECT_TRUE(IsAbove(form_->Handle(), hint.Handle()));
    hint.SetStayOnTop(true);
    EXPECT_TRUE(IsAbove(hint.Handle(), form_->Handle()));
    hint.Hide();
}

TEST_F(MainFormFixture, TheHiddenApplicationWindowOwnsFormsWithoutAnOwnerForm) {
    HWND app = Application::Get().Handle();
    ASSERT_TRUE(IsWindow(app));
    EXPECT_FALSE(IsWindowVisible(app));
    EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), app);
    Form::CreateArgs args;
    args.className = "TOrbelinTestOwned";
    args.owner = form_;
    // The form is never shown; the owner is already in place once the window is created. As a
    // local it is destroyed before the shared form that owns it.
    Form owned(args);
    EXPECT_EQ(GetWindow(owned.Handle(), GW_OWNER), form_->Handle());
}

TEST_F(MainFormFixture, DialogArgsMakeAFixedDialogOwnedByTheOwnerAndCentredOnTheMainForm) {
    Form dialog(Form::DialogArgs("TOrbelinTestDialogArgs", "Dialog", {200, 80}, form_, KeyPreview::On));
    EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), form_->Handle());
    EXPECT_EQ(dialog.Caption(), "Dialog");
    EXPECT_EQ(dialog.ClientSize(), (Size{200, 80}));
    EXPECT_TRUE(dialog.keyPreview);
    const LONG_PTR style = GetWindowLongPtrA(dialog.Handle(), GWL_STYLE);
    // WS_THICKFRAME is the border that can be dragged to resize, so its absence together with both
    // boxes makes the dialog's size fixed for the user.
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_NE(GetWindowLongPtrA(dialog.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);

    // Called directly because the dialog is never shown, and it is Show that would otherwise place
    // it.
    dialog.ApplyPosition();
    RECT main{};
    RECT box{};
    // Left plus right is twice the centre, which avoids halving in the check. For widths 401 and
    // 206 the gap of 195 halves to 97, so the box spans 97 to 303 and the sums are 401 and 400, a
    // difference of 1.
    GetWindowRect(form_->Handle(), &main);
    GetWindowRect(dialog.Handle(), &box);
    // Centred to the pixel; halving an odd difference rounds down.
    EXPECT_LE(std::abs((main.left + main.right) - (box.left + box.right)), 1);
    EXPECT_LE(std::abs((main.top + main.bottom) - (box.top + box.bottom)), 1);
}

}  // namespace
}  // namespace ui
