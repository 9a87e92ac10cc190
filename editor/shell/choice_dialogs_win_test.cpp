// The check dialog and the plug-in choice under wine: each returns what the
// user chose, by click, Enter or Escape, and shows itself for a screenshot.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/check_dialog_win.h"
#include "editor/shell/select_plugin_win.h"
#include "ui/harness/harness_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

std::string Screenshot(const char* name) { return std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name; }

// Enter and Escape both close the dialog with OK, so the tick has to survive either key.
TEST(TCheckDialogForm, ReturnsTheTickTheUserLeft) {
    struct Case {
        const char* name;
        bool tick;
        uint16_t key;
        bool want;
    };
    const Case cases[] = {
        {"ticked, Enter", true, VK_RETURN, true},
        {"ticked, Escape", true, VK_ESCAPE, true},
        {"left alone", false, VK_RETURN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no tick or text carries over from the one before.
        TCheckDialogForm dialog;
        dialog.SetCaption("Run");
        dialog.SetCheckCaption("Don't ask again");
        dialog.SetMessage("The script is running.");
        dialog.SetChecked(false);
        std::string seenCaption;
        // Set up before ShowModal, which returns only once the handler's key press has closed the
        // dialog.
        harness::WhenWindowShown(std::string(kCheckDialogClass), [&](HWND box) {
            seenCaption = harness::WindowText(box);
            // Windows gives check boxes and push buttons the same class, "Button", so the caption
            // is needed to tell this one from OK.
            HWND check = harness::FindChildWindow(box, "Button", "Don't ask again");
            if (c.tick) harness::Click(check);
            harness::PressKey(GetFocus(), c.key);
        });
        (void)dialog.ShowModal();
        // Caught while the dialog was open; it stays empty if the handler never ran, and the check
        // then fails.
        EXPECT_EQ(seenCaption, "Run");
        EXPECT_EQ(dialog.Checked(), c.want);
    }
}

TEST(TCheckDialogForm, GrowsOneLineHeightPerLine) {
    // SetMessage resizes the window itself, so the outer height can be read without running the
    // dialog.
    auto height = [](const char* message) {
        TCheckDialogForm dialog;
        dialog.SetMessage(message);
        RECT r{};
        GetWindowRect(dialog.Handle(), &r);
        return static_cast<int>(r.bottom - r.top);
    };
    const int one = height("one");
    const int two = height("one\r\ntwo");
    const int three = height("one\r\ntwo\r\nthree");
    // A single line adds no line height, so this value doesn't depend on the font.
    EXPECT_EQ(one, 120);
    EXPECT_GT(two, one);
    // With a line height of 13 the heights would be 120, 133 and 146, and 26 is twice 13. The
    // comparison holds for any font.
    EXPECT_EQ(three - one, 2 * (two - one));

    TCheckDialogForm dialog;
    dialog.SetMessage("The output panel is hidden.\r\nThe script's error line shows in the status bar.\r\n"
                      "Open the output panel from the View menu.");
    harness::WhenWindowShown(std::string(kCheckDialogClass), [&](HWND box) {
        EXPECT_TRUE(harness::SaveScreenshot(box, Screenshot("check_dialog.png")));
        harness::PressKey(GetFocus(), VK_ESCAPE);
    });
    // Escape gives Ok here because the OK button is also the cancel button.
    EXPECT_EQ(dialog.ShowModal(), ui::ModalResult::Ok);
    // No caption was set, so the default one shows.
    EXPECT_EQ(harness::WindowText(dialog.Handle()), "Warning");
}

// Five ways to leave the form, two that confirm and three that don't. The index in the table
// matters only for the confirming ones.
TEST(TSelectPluginForm, ConfirmsOnlyWithOkOrEnter) {
    enum class Act { kEnter, kClickOk, kEscape, kClickCancel, kClose };
    struct Case {
        const char* name;
        Act act;
        bool ok;
        int index;
    };
    const Case cases[] = {
        {"Enter", Act::kEnter, true, 2},
        {"OK", Act::kClickOk, true, 2},
        {"Escape", Act::kEscape, false, 0},
        {"CANCEL", Act::kClickCancel, false, 0},
        {"close button", Act::kClose, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice starts at 0 and the user picks 2, so a confirmed 2 must have come from the
        // list.
        PluginChoice choice{"Open \"intro.bmp\" with:", {"Picture tool", "Sprite tool", "Paint plug-in"}, 0, false};
        TSelectPluginForm dialog;
        harness::WhenWindowShown(std::string(kSelectPluginClass), [&](HWND box) {
            // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the answer depends on the
            // selection the list holds when the user confirms.
            HWND list = harness::FindChildWindow(box, "ComboBox");
            // The user picks the third entry, then answers.
            SendMessageA(list, CB_SETCURSEL, 2, 0);
            // One picture is enough, so only the first case takes it, with the third entry already
            // selected.
            if (c.act == Act::kEnter) {
                EXPECT_TRUE(harness::SaveScreenshot(box, Screenshot("select_plugin.png")));
            }
            switch (c.act) {
                case Act::kEnter:
                    harness::PressKey(list, VK_RETURN);
                    break;
                case Act::kClickOk:
                    harness::Click(harness::FindChildWindow(box, "Button", "OK"));
                    break;
                case Act::kEscape:
                    harness::PressKey(list, VK_ESCAPE);
                    break;
                case Act::kClickCancel:
                    harness::Click(harness::FindChildWindow(box, "Button", "CANCEL"));
                    break;
                case Act::kClose:
                    // Sends what a click on the close button sends. It is posted, so the handler
                    // returns before the form acts on it.
                    PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
            }
        });
        dialog.ShowModal(choice);
        EXPECT_EQ(choice.ok, c.ok);
        // After a cancel only the flag counts; the index is left unchecked.
        if (c.ok) {
            EXPECT_EQ(choice.selectedIndex, c.index);
        }
        // Read after the dialog has closed, so the window has to outlive ShowModal.
        EXPECT_EQ(harness::WindowText(dialog.Handle()), "Plugin selection");
    }
}

}  // namespace
}  // namespace shell
