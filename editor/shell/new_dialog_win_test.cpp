// The New dialog under wine: picking "Empty Script" and typing a name gives
// the result, OK follows the rules of the name, and the File menu's command
// makes the folder, asks before an existing file is replaced and leaves it
// alone when told no.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/shell/new_dialog_win.h"
#include "ui/harness/harness_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;
namespace fs = std::filesystem;

// Picks the list's line as a user's click would, and types into the edit.
void PickLine(HWND form, int index) {
    HWND list = harness::FindChildWindow(form, "ListBox");
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL moves the selection without sending the parent an LBN_SELCHANGE, so the
    // notification is sent by hand. Without it the form would not learn that a line was picked.
    SendMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
// Counts the form's edits from zero in the order GetWindow walks the children: 0 is used for the
// name and 1 for the folder. An n beyond the last edit gives the last one found, and a form
// without edits gives null.
HWND EditAt(HWND form, int n) {
    HWND edit = nullptr;
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The class name is accepted in both spellings, since the comparison is case-sensitive.
        if (harness::ClassNameOf(child) != "Edit" && harness::ClassNameOf(child) != "EDIT") continue;
        if (n-- == 0) return child;
        edit = child;
    }
    return edit;
}

// Gives each test a folder of its own that holds nothing but "editor". The path is fixed, so it is
// cleared before the test as well as after it, in case an earlier run stopped before TearDown.
class NewDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / "orbelin_new_dialog";
        fs::remove_all(root_);
        fs::create_directories(root_ / "editor");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Builds the setup anew for each command. Saving a page and clicking a menu item are replaced
    // by lambdas that record into the fixture, while askReplace stays empty so that the real
    // message box appears and the tests can answer it.
    NewCommandSetup CommandSetup() {
        NewCommandSetup setup;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = (root_ / "editor").string() + "\\";
        setup.currentFolder = root_.string();
        setup.toolCaptions = {"Production Assistant", "AVOs editor", "Audio synchronization", "DBF table editor"};
        // Writes "new" so that a replaced file can be told from one that still holds "old".
        setup.steps.newSavedPage = [this](NewAction::Kind, const std::string& path) {
            saved_.push_back(path);
            std::ofstream(path, std::ios::binary) << "new";
            return true;
        };
        setup.steps.clickMenuItem = [this](const std::string& name) { clicked_.push_back(name); };
        return setup;
    }

    fs::path root_;
    // The recorded calls, in order. They add up over a test's commands unless the test clears
    // them.
    std::vector<std::string> saved_;
    std::vector<std::string> clicked_;
};

TEST_F(NewDialogTest, EmptyScriptMakesTheFolderAndSavesThePage) {
    const std::string folder = (root_ / "made" / "here").string();  // no trailing backslash
    // Both flags start as true, so the expectations below also fail when the handler never ran.
    bool okAtFirst = true;
    bool okWithoutName = true;
    // The handler has to be set before NewCommand, which shows the dialog modally and returns only
    // after it has closed.
    harness::WhenWindowShown(std::string(kNewFormClass), [&](HWND form) {
        okAtFirst = IsWindowEnabled(harness::FindChildWindow(form, "Button", "OK")) != FALSE;
        PickLine(form, 0);  // "Empty Script"
        // The name is emptied explicitly, so the check of OK does not depend on what picking the
        // line left in the field.
        SetWindowTextA(EditAt(form, 0), "");
        okWithoutName = IsWindowEnabled(harness::FindChildWindow(form, "Button", "OK")) != FALSE;
        SetWindowTextA(EditAt(form, 0), "demo");
        SetWindowTextA(EditAt(form, 1), folder.c_str());
        EXPECT_TRUE(harness::SaveScreenshot(form, std::string(ORBELIN_SCREENSHOT_DIR).append("/new_dialog.png")));
        harness::Click(harness::FindChildWindow(form, "Button", "OK"));
    });
    NewCommand(kNewFileKind, CommandSetup());
    EXPECT_FALSE(okAtFirst);
    EXPECT_FALSE(okWithoutName);
    // The typed "demo" gains the extension ".pq", and the folder typed without a backslash is
    // joined with exactly one.
    EXPECT_EQ(saved_, (std::vector<std::string>{folder + "\\demo.pq"}));
    // The recording lambda only opens a file and creates no folders, so both levels of "made\here"
    // must come from the command itself.
    EXPECT_TRUE(fs::is_directory(root_ / "made" / "here"));
}

TEST_F(NewDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string folder = root_.string() + "\\";
    std::ofstream(root_ / "kept.pq", std::ios::binary) << "old";
    // "No" has to come first: it leaves the file as it was, so the second pass still finds an
    // existing file to ask about.
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        saved_.clear();
        std::string question;
        harness::WhenWindowShown(std::string(kNewFormClass), [&](HWND form) {
            PickLine(form, 0);
            SetWindowTextA(EditAt(form, 0), "kept");
            SetWindowTextA(EditAt(form, 1), folder.c_str());
            // Set before OK is clicked, so that it is in place when the question appears on top of
            // the dialog.
            harness::WhenWindowShown("TMessageForm", [&](HWND box) {
                // Joins the texts of all the box's children with "|", so the check need not know
                // which child carries the message.
                for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
                    question.append(harness::WindowText(child)).append("|");
                harness::Click(harness::FindChildWindow(box, "Button", answer));
            });
            harness::Click(harness::FindChildWindow(form, "Button", "OK"));
        });
        NewCommand(kNewFileKind, CommandSetup());
        EXPECT_NE(question.find("kept.pq already exists"), std::string::npos) << question;
        if (std::string_view(answer) == "No") {
            EXPECT_TRUE(saved_.empty());
            std::ifstream in(root_ / "kept.pq", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        } else {
            EXPECT_EQ(saved_, (std::vector<std::string>{folder + "kept.pq"}));
        }
    }
}

TEST_F(NewDialogTest, ToolsOpenWithoutAFolderAndCancelDoesNothing) {
    harness::WhenWindowShown(std::string(kNewFormClass), [&](HWND form) {
        // List lines count from zero: 0 to 2 are the empty files, so 3 is the first of
        // toolCaptions and is expected to click "InternalPlugin1".
        PickLine(form, 3);  // the first tool, after the three empty files
        harness::Click(harness::FindChildWindow(form, "Button", "OK"));
    });
    NewCommand(kNewFileKind, CommandSetup());
    EXPECT_EQ(clicked_, (std::vector<std::string>{"InternalPlugin1"}));

    harness::WhenWindowShown(std::string(kNewFormClass), [&](HWND form) {
        PickLine(form, 0);
        harness::PressKey(form, VK_ESCAPE);
    });
    NewCommand(kNewFileKind, CommandSetup());
    // The count still includes the tool clicked in the first half, so 1 means that Escape added
    // nothing.
    EXPECT_EQ(clicked_.size(), 1u);
    EXPECT_TRUE(saved_.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);  // "editor" alone
}

}  // namespace
}  // namespace shell
