// The open dialog with folder buttons under wine: the panel beside the
// standard controls, a folder button that shows its folder and keeps the
// half-typed name, and the files chosen.
#include "ui/dialogs/folder_open_dialog_win.h"

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ui/harness/harness_win.h"
#include "ui/win/static_win.h"

namespace dialogs {
namespace {

namespace harness = ui::harness;

std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Each test gets a fresh dialog with two folder buttons, over real folders and files on disk.
class FolderOpenDialogWin : public testing::Test {
protected:
    void SetUp() override {
        root_ = Backslashed(ORBELIN_TEST_FOLDER);
        // The result is not checked, so folders left by an earlier run do no harm.
        for (const char* folder : {"", "\\Examples", "\\Projects"})
            CreateDirectoryA((root_ + folder).c_str(), nullptr);
        for (const char* file : {"\\Examples\\hello.pq", "\\Examples\\second.pq", "\\Projects\\demo.pqp"}) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a dialog lists it.
            std::ofstream(root_ + file) << "message(\"hi\")\r\n";
        }
        dialog_.options.filter = "Scripts (*.pq)|*.pq|All files (*.*)|*.*";
        dialog_.options.initialDir = root_;
        dialog_.AddFolder("Examples", root_ + "\\Examples");
        dialog_.AddFolder("Projects", root_ + "\\Projects");
    }

    // Asks the dialog itself, not the template window, for the folder it currently shows.
    static std::string FolderShown(HWND dialog) {
        char folder[MAX_PATH] = {};
        SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        return folder;
    }
    static HWND NameBox(HWND dialog) {
        if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
        return GetDlgItem(dialog, cmb13);
    }

    std::string root_;
    TOrEdOpenDialog dialog_;
};

// Child 0 is the label, so button n is child n + 1; the second button is expected at top 70 + 30 =
// 100.
TEST_F(FolderOpenDialogWin, PlacesTheFolderButtonsOnThePanel) {
    ui::Panel& panel = dialog_.FolderPanel();
    EXPECT_EQ(panel.Name(), "Panel");
    ASSERT_EQ(panel.ChildCount(), 3u);
    EXPECT_EQ(panel.Child(0).Text(), "Orbelin Folders :");
    for (int n = 0; n < 2; ++n) {
        const ui::Control& button = panel.Child(static_cast<size_t>(n) + 1);
        SCOPED_TRACE(button.Text());
        EXPECT_EQ(button.Tag(), n);
        EXPECT_EQ(button.Bounds(), (ui::Rect{40, 70 + 30 * n, 100, 23}));
    }
}

TEST_F(FolderOpenDialogWin, AFolderButtonShowsItsFolderAndKeepsTheTypedName) {
    std::string before;
    std::string after;
    std::string typed;
    // Both flags start false, so the test also fails if the callback never runs.
    bool panelInDialog = false;
    bool panelRightOfControls = false;
    // Registered before Execute, which blocks until the dialog ends; "#32770" is the window class
    // of system dialogs.
    harness::WhenWindowShown("#32770", [&](HWND dialog) {
        const HWND panel = dialog_.FolderPanel().Handle();
        // Two steps up: the panel's parent is the template window, and that one's parent is the
        // dialog.
        panelInDialog = IsWindowVisible(panel) && GetParent(GetParent(panel)) == dialog;
        RECT panelRect{};
        RECT list{};
        GetWindowRect(panel, &panelRect);
        GetWindowRect(GetDlgItem(dialog, lst1), &list);
        // Both rectangles are in screen coordinates, so they compare directly.
        panelRightOfControls = panelRect.left >= list.right;
        before = FolderShown(dialog);
        SetWindowTextA(NameBox(dialog), "half");
        harness::Click(harness::FindChildWindow(panel, "Button", "Projects"));
        // Looks at the outcome in a later turn, after the click has been worked off. The dialog
        // handle is captured by value because the outer callback's parameter is gone by then.
        harness::RunLater([&, dialog] {
            after = FolderShown(dialog);
            typed = harness::WindowText(NameBox(dialog));
            const std::string path = std::string(ORBELIN_SCREENSHOT_DIR) + "/folder_open_dialog.png";
            EXPECT_TRUE(harness::SaveScreenshot(dialog, path));
            // Posted rather than sent, so this callback returns before the dialog begins to close.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_TRUE(panelInDialog);
    EXPECT_TRUE(panelRightOfControls);
    EXPECT_EQ(before, root_);
    EXPECT_EQ(after, root_ + "\\Projects");
    EXPECT_EQ(typed, "half");
    EXPECT_TRUE(dialog_.Files().empty());
    // Execute has hidden the panel and moved it back to its holder form.
    EXPECT_FALSE(IsWindowVisible(dialog_.FolderPanel().Handle()))
        << "the panel goes back when the dialog ends";
}

// Typed names carry no folder, so the Examples button is pressed first and the full paths must
// come from there. Several names are typed in quotes with a space between.
TEST_F(FolderOpenDialogWin, GivesBackTheChosenFiles) {
    struct Case {
        bool multiSelect;
        const char* typed;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {false, "hello.pq", {"\\Examples\\hello.pq"}},
        {true, "\"hello.pq\" \"second.pq\"", {"\\Examples\\hello.pq", "\\Examples\\second.pq"}},
    };
    // Both cases run on the same object, so the second also shows that Execute starts with an
    // empty file list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog_.options.multiSelect = c.multiSelect;
        harness::WhenWindowShown("#32770", [&](HWND dialog) {
            harness::Click(harness::FindChildWindow(dialog_.FolderPanel().Handle(), "Button", "Examples"));
            harness::RunLater([&, dialog] {
                SetWindowTextA(NameBox(dialog), c.typed);
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            });
        });
        ASSERT_TRUE(dialog_.Execute());
        std::vector<std::string> want;
        for (const std::string& file : c.want) want.push_back(root_ + file);
        EXPECT_EQ(dialog_.Files(), want);
        // Filter indexes count from 1, so this is the "Scripts" entry.
        EXPECT_EQ(dialog_.ChosenFilterIndex(), 1);
    }
}

TEST_F(FolderOpenDialogWin, TheFolderButtonsFollowAResizedDialog) {
    dialog_.enableSizing = true;
    RECT panel{};
    RECT strip{};
    harness::WhenWindowShown("#32770", [&](HWND dialog) {
        RECT frame{};
        GetWindowRect(dialog, &frame);
        // Grows the frame by 120 by 80 pixels; the hook then sees WM_SIZE on its template window
        // and places the panel anew.
        SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 120, frame.bottom - frame.top + 80,
                     SWP_NOMOVE | SWP_NOZORDER);
        harness::RunLater([&, dialog] {
            const HWND panelWindow = dialog_.FolderPanel().Handle();
            GetClientRect(GetParent(panelWindow), &strip);
            GetWindowRect(panelWindow, &panel);
            // Brings the panel into the coordinates of its parent, so its edges can be compared
            // with the parent's client area.
            MapWindowPoints(HWND_DESKTOP, GetParent(panelWindow), reinterpret_cast<POINT*>(&panel), 2);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_EQ(panel.right, strip.right);
    EXPECT_EQ(panel.bottom, strip.bottom);
    // The gap that PlacePanel leaves above the panel.
    EXPECT_EQ(panel.top, 4);
}

TEST_F(FolderOpenDialogWin, TheOldStyleDialogShowsNoPanel) {
    dialog_.options.oldStyle = true;
    // Starts true, so the last check fails unless the callback has really looked at the panel.
    bool panelShown = true;
    harness::WhenWindowShown("#32770", [&](HWND dialog) {
        panelShown = IsWindowVisible(dialog_.FolderPanel().Handle()) != FALSE;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_FALSE(panelShown);
}

}  // namespace
}  // namespace dialogs
