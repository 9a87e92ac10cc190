// The main window's pages in the test's own process: scripts opened, edited
// through keys and saved, the questions about unsaved and outside-changed
// files, a save that fails, and the editing commands on their keys.
#include "editor/shell/pages_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "ui/dialogs/input_dialog_win.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;
using textedit::Position;

// Puts a header with three known values in front of body, so that a test can tell the header's
// bytes from the text the editor shows and can check after a save that these values came through.
// The header lines end in CR LF, as the bodies of the tests do.
std::string HeaderedScript(std::string_view body) {
    HeaderValues values;
    // The header constants count from 1 and the array from 0, hence the minus one in each index.
    values[kHeaderProductionDate - 1] = "01.02.2020";
    values[kHeaderScriptName - 1] = "intro";
    values[kHeaderShortComment - 1] = "the first one";
    std::string text = HeaderText(values, LineEnd::kCrLf);
    text += body;
    return text;
}

using testing::Answer;

// Runs each test against a real main window whose editor folder is a fresh scratch folder. Files
// are opened through parts_, the same LaterParts the window was given, and edited by keys sent to
// the current page's editor or by menu items clicked by name. Message boxes are answered by
// Answer, which must be called before the step that brings them up; it also collects their texts,
// so the number of questions can be checked too.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings left in the registry by an earlier run, such as recent files, would change what
        // the window shows, so the key goes before the window is made.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        MainWindowSetup setup;
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        // The editor folder is joined with file names directly, without a separator in between, so
        // it has to end in a backslash.
        setup.editorFolder = scratch_.Text() + "\\";
        window_ = std::make_unique<MainWindow>(setup);
        window_->Show();
        harness::PumpUntilIdle();
    }
    void TearDown() override {
        if (window_ != nullptr) {
            // The pages go first, so that the close which follows finds no modified page to ask
            // about. A question here would have no answer waiting and would hold up the run.
            window_->Pages().ClosePages();
            window_->Close();
            harness::PumpUntilIdle();
            window_.reset();
        }
        // Comes after the window is gone, so that whatever it stored while closing is removed as
        // well.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    PageHost& Pages() { return window_->Pages(); }
    textedit::View& View() { return *Pages().CurrentView(); }
    // Looks up the current editor anew for each key, so after a page switch the next key goes to
    // the new page. There must be a current page with an editor; without one a test sends the key
    // to the main window's handle instead.
    void Key(uint16_t key, ui::ShiftState shift = {}) {
        harness::PressKey(View().Handle(), key, shift);
        harness::PumpUntilIdle();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the
    // item's name is added to the message.
    void Menu(std::string_view name) {
        ASSERT_TRUE(window_->MainMenu().Find(name)->Click()) << name;
        harness::PumpUntilIdle();
    }

    base::testing::ScratchFolder scratch_;
    LaterParts parts_;
    base::RegistrySettingsStore settings_;
    // Declared last and so destroyed first: the window holds pointers to parts_ and settings_,
    // which must outlive it.
    std::unique_ptr<MainWindow> window_;
};

// Follows one script through its whole round: load, edit, save, close, and reopen from the recent
// files.
TEST_F(PagesTest, AScriptOpensEditsSavesAndReopensWithTheSameBytes) {
    const std::string path = scratch_.Write("intro.pq", HeaderedScript("x = 1\r\nprint x\r\n"));
    ASSERT_TRUE(parts_.LoadFile(path, ""));
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->PageCount, 1);
    EXPECT_EQ(harness::WindowText(window_->Handle()), "Orbelin Editor - " + path);
    EXPECT_EQ(View().document().Text(), "x = 1\r\nprint x\r\n");  // the header stays out of the text
    EXPECT_TRUE(Pages().Pages().Current()->HasHeader);

    // Lines and columns count from 0, so {1, 0} is the start of "print x". The typed line and
    // Enter push that text down and leave the caret at {2, 0}, the position expected again after
    // reopening.
    View().editor().MoveTo({1, 0});
    harness::TypeText(View().Handle(), "y = 2");
    Key(VK_RETURN);
    Key('S', {.ctrl = true});
    EXPECT_FALSE(Pages().Pages().Current()->IsModified());
    const std::string saved = scratch_.Read("intro.pq");
    const ScriptFileParts parts = SplitScriptFile(saved);
    ASSERT_EQ(parts.check, HeaderCheck::kValid);
    EXPECT_EQ(parts.body, "x = 1\r\ny = 2\r\nprint x\r\n");
    // The values read from the old header must be written back with the new body, not replaced by
    // fresh ones.
    EXPECT_EQ(parts.values[kHeaderProductionDate - 1], "01.02.2020");
    EXPECT_EQ(parts.values[kHeaderShortComment - 1], "the first one");

    Menu("Fermer1");
    EXPECT_EQ(window_->PageCount, 0);
    EXPECT_EQ(harness::WindowText(window_->Handle()), "Orbelin Editor");
    // Closing put the page and its caret on top of the recent files.
    ui::MenuItem& recent = *window_->MainMenu().Find("Recent1");
    EXPECT_TRUE(recent.Visible());
    EXPECT_EQ(recent.Caption().substr(0, 4), "&1  ");

    ASSERT_TRUE(recent.Click());
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->PageCount, 1);
    // The recent-file entry brings back the caret as well as the path: {2, 0} is where Enter had
    // left it before the page was closed.
    EXPECT_EQ(View().editor().Caret(), (Position{2, 0}));
    Key(VK_F2);
    // Compares every byte, header included: a file that has been reopened and not edited may not
    // come out different.
    EXPECT_EQ(scratch_.Read("intro.pq"), saved);
}

// Covers the cases where LoadFile returns false: a file already open, a compiled script without
// its source, and a missing file. The page count stays at 2 throughout.
TEST_F(PagesTest, ALoadedFileIsOpenOnceAndCompiledScriptsOpenTheirSource) {
    const std::string path = scratch_.Write("a.pq", "print 1");
    scratch_.Write("b.pqs", "compiled");
    ASSERT_TRUE(parts_.LoadFile(path, ""));
    Menu("Nouveau2");  // a text page
    EXPECT_EQ(window_->PageCount, 2);
    // The upper-case spelling names the same file on Windows, so the load must find the open page
    // and make it current. The text page created just before had taken the focus to page 2, which
    // makes the move back to page 1 visible.
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(parts_.LoadFile(upper, ""));
    EXPECT_EQ(window_->CurrentPage, 1);
    EXPECT_FALSE(parts_.LoadFile(scratch_.File("b.pqs"), ""));  // no b.pq beside it
    EXPECT_EQ(window_->PageCount, 2);

    std::vector<std::string> texts;
    Answer({"OK"}, texts);
    EXPECT_FALSE(parts_.LoadFile(scratch_.File("gone.pq"), ""));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("File not found : \r\n" + scratch_.File("gone.pq")), std::string::npos) << texts[0];
}

// Both pages are modified, so each way of closing has to ask. The answers then show when a page
// may go: Cancel at any question keeps them all, and a No discards nothing until the last question
// is answered.
TEST_F(PagesTest, CancelKeepsEveryPageOpenAndNoAnswerClosesAnUnsavedPageSilently) {
    const std::string a = scratch_.Write("a.pq", "one");
    const std::string b = scratch_.Write("b.pq", "two");
    ASSERT_TRUE(parts_.LoadFile(a, ""));
    harness::TypeText(View().Handle(), "1");
    ASSERT_TRUE(parts_.LoadFile(b, ""));
    harness::TypeText(View().Handle(), "2");
    harness::PumpUntilIdle();

    std::vector<std::string> texts;
    Answer({"Cancel"}, texts);
    window_->Close();
    harness::PumpUntilIdle();
    // One question, not two: Cancel at a.pq ends the round before b.pq is asked about.
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_EQ(window_->PageCount, 2);

    texts.clear();
    Answer({"Cancel"}, texts);
    Menu("Fermer1");
    ASSERT_EQ(texts.size(), 1u);
    // The close of the window made the page it asked about current.
    EXPECT_NE(texts[0].find("Save changes to a.pq ?"), std::string::npos) << texts[0];
    EXPECT_EQ(window_->PageCount, 2);

    texts.clear();
    // No for a.pq, then Cancel for b.pq. The page already answered with No must still be open
    // afterwards, so the questions have to be finished before the first page is closed.
    Answer({"No", "Cancel"}, texts);
    Menu("CloseAll1");
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(window_->PageCount, 2);
    EXPECT_EQ(scratch_.Read("a.pq"), "one");

    texts.clear();
    Answer({"No", "No"}, texts);
    Menu("CloseAll1");
    EXPECT_EQ(window_->PageCount, 0);
    EXPECT_EQ(scratch_.Read("b.pq"), "two");
}

// Gives each of three pages its own answer, in page order, and checks on disk that only the first
// and third were written.
TEST_F(PagesTest, CloseAllSavesThePagesAnsweredYes) {
    for (const char* name : {"a.pq", "b.pq", "c.pq"}) {
        ASSERT_TRUE(parts_.LoadFile(scratch_.Write(name, "text"), ""));
        harness::TypeText(View().Handle(), "new ");
    }
    harness::PumpUntilIdle();
    std::vector<std::string> texts;
    Answer({"Yes", "No", "Yes"}, texts);
    Menu("CloseAll1");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[1].find("Save changes to b.pq ?"), std::string::npos) << texts[1];
    EXPECT_EQ(window_->PageCount, 0);
    // The caret starts at the beginning of the text, so typing "new " gives "new text".
    // SplitScriptFile takes off a header written by the save; the page answered with No is
    // compared as raw bytes, because its file must not have been touched.
    EXPECT_EQ(SplitScriptFile(scratch_.Read("a.pq")).body, "new text");
    EXPECT_EQ(scratch_.Read("b.pq"), "text");
    EXPECT_EQ(SplitScriptFile(scratch_.Read("c.pq")).body, "new text");
}

TEST_F(PagesTest, NewPagesComeFromTheirKeysAndAnEmptyPageIsNoPrintArea) {
    // Sent to the main window because no editor exists yet to take the key; the chord has to work
    // without a page.
    harness::PressKey(window_->Handle(), 'N', {.ctrl = true});
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->PageCount, 1);
    EXPECT_TRUE(Pages().Pages().Current()->IsScript);
    EXPECT_EQ(Pages().Pages().Current()->Header[kHeaderEditorVersion - 1], "1.30");
    EXPECT_TRUE(window_->MainMenu().Find("Script1")->Visible());
    Key('T', {.ctrl = true});
    ASSERT_EQ(window_->PageCount, 2);
    EXPECT_TRUE(Pages().Pages().Current()->IsText);
    // The Script menu follows the kind of the current page, while the Edit menu stays for text
    // pages too.
    EXPECT_FALSE(window_->MainMenu().Find("Script1")->Visible());
    EXPECT_TRUE(window_->MainMenu().Find("Edition1")->Visible());

    std::vector<std::string> texts;
    Answer({"OK"}, texts);
    // The text page is still empty, so printing has to end in a message instead of a print dialog.
    Menu("Imprimer1");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Invalid print area."), std::string::npos) << texts[0];
}

// A read-only file can be loaded but not overwritten, which makes the save fail on any machine
// without a second process holding the file.
TEST_F(PagesTest, AFailedSaveKeepsThePageModifiedAndTheFileUnchanged) {
    const std::string path = scratch_.Write("locked.pq", "old");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(parts_.LoadFile(path, ""));
    harness::TypeText(View().Handle(), "new ");
    harness::PumpUntilIdle();

    std::vector<std::string> texts;
    Answer({"OK"}, texts);
    Key('S', {.ctrl = true});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Failed to save " + path), std::string::npos) << texts[0];
    EXPECT_EQ(scratch_.Read("locked.pq"), "old");
    EXPECT_TRUE(Pages().Pages().Current()->IsModified());
    EXPECT_EQ(Pages().Pages().Current()->FileName, path);
    // Counts the entries of the scratch folder: only locked.pq may be there, so a temporary file
    // used by the save has to be removed when the save fails.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()), {}), 1);  // no temporary left

    // Closing asks again; a save that fails again keeps the page.
    texts.clear();
    // Yes answers the question about saving and OK the message about the failure. The page must
    // then survive, since closing it would lose the typed text.
    Answer({"Yes", "OK"}, texts);
    Menu("Fermer1");
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(window_->PageCount, 1);
    // Makes the file writable again, so that the scratch folder can be removed.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// One document is carried through all the steps, so each expected text and caret builds on the
// step before. A new step belongs where its starting text still holds.
TEST_F(PagesTest, EditingCommandsRunOnTheirKeys) {
    const std::string path = scratch_.Write("keys.pq", "alpha\r\nbeta\r\ngamma\r\ndelta\r\nbeta");
    ASSERT_TRUE(parts_.LoadFile(path, ""));
    textedit::View& view = View();
    view.SetFocus();
    harness::PumpUntilIdle();

    // Bookmarks: F7 toggles, F8 and Ctrl+F8 go round.
    view.editor().MoveTo({1, 0});
    Key(VK_F7);
    view.editor().MoveTo({3, 0});
    Key(VK_F7);
    EXPECT_TRUE(view.document().HasBookmark(3));
    Key(VK_F8);
    EXPECT_EQ(view.editor().Caret().line, 1);
    Key(VK_F8, {.ctrl = true});
    EXPECT_EQ(view.editor().Caret().line, 3);

    // Go to line through the input box.
    harness::WhenWindowShown(std::string(dialogs::kInputFormClass), [](HWND box) {
        SetWindowTextA(harness::FindChildWindow(box, "Edit"), "3");
        harness::Click(harness::FindChildWindow(box, "Button", "OK"));
    });
    Key('G', {.ctrl = true});
    EXPECT_EQ(view.editor().Caret(), (Position{2, 0}));

    // F6 comments the caret line and walks down.
    Key(VK_F6);
    EXPECT_EQ(view.document().Line(2), ";gamma");
    EXPECT_EQ(view.editor().Caret(), (Position{3, 0}));

    // Tab over two lines indents both by two columns; Shift+Tab takes it back.
    view.editor().Select({0, 0}, {1, 2});
    Key(VK_TAB);
    EXPECT_EQ(view.document().Line(0), "  alpha");
    EXPECT_EQ(view.document().Line(1), "  beta");
    Key(VK_TAB, {.shift = true});
    EXPECT_EQ(view.document().Line(0), "alpha");

    // Find next with the search text, then replace all through the dialog.
    view.page().searchText = "beta";
    view.editor().MoveTo({0, 0});
    Key(VK_F3);
    EXPECT_EQ(view.editor().Caret(), (Position{1, 0}));
    Key(VK_F3);
    EXPECT_EQ(view.editor().Caret(), (Position{4, 0}));

    view.editor().MoveTo({2, 1});
    Key('H', {.ctrl = true});
    HWND dialog = Pages().ReplaceDialog()->Handle();
    ASSERT_NE(dialog, nullptr);
    // The controls are reached by their ids in the common replace dialog: first the text to find,
    // then the replacement.
    SetWindowTextA(GetDlgItem(dialog, 0x480), "a");
    SetWindowTextA(GetDlgItem(dialog, 0x481), "aa");
    SendMessageA(dialog, WM_COMMAND, 0x401, 0);  // Replace All
    harness::PumpUntilIdle();
    // The replacement contains the search text, so this also proves that inserted text is not
    // searched again: "alpha" becomes "aalphaa" with two replacements, not an endless row. The
    // caret stays at {2, 1}, where it was before the dialog.
    EXPECT_EQ(view.document().Text(), "aalphaa\r\nbetaa\r\n;gaammaa\r\ndeltaa\r\nbetaa");
    EXPECT_EQ(view.editor().Caret(), (Position{2, 1}));
    // The dialog has the focus after the replacement, and the undo chord is meant for the editor.
    view.SetFocus();
    harness::PumpUntilIdle();
    Key('Z', {.ctrl = true});
    // One Ctrl+Z takes back all the replacements together.
    EXPECT_EQ(view.document().Text(), "alpha\r\nbeta\r\n;gamma\r\ndelta\r\nbeta");

    // Ctrl+U upper-cases the selection.
    view.editor().Select({0, 0}, {0, 5});
    Key('U', {.ctrl = true});
    EXPECT_EQ(view.document().Line(0), "ALPHA");
}

// Pages are numbered from 1 in the order they were opened, and the Windows menu ends with one item
// for each of them. With three pages, Count() - 3 is therefore page 1 and Count() - 1 is page 3.
TEST_F(PagesTest, PagesSwitchByKeysAndTheWindowsMenuListsThem) {
    for (const char* name : {"a.pq", "b.pq", "c.txt"}) ASSERT_TRUE(parts_.LoadFile(scratch_.Write(name, name), ""));
    ui::MenuItem& windows = *window_->MainMenu().Find("Windows1");
    ASSERT_GE(windows.Count(), 3u);
    EXPECT_EQ(windows.At(windows.Count() - 3).Caption(), "a.pq");
    EXPECT_TRUE(windows.At(windows.Count() - 1).Checked());
    Key('1', {.ctrl = true});
    EXPECT_EQ(window_->CurrentPage, 1);
    EXPECT_TRUE(windows.At(windows.Count() - 3).Checked());
    Key(VK_TAB, {.ctrl = true});
    EXPECT_EQ(window_->CurrentPage, 2);
    // Alt+Left goes one page back and wraps around: from page 2 to page 1, then to page 3.
    Key(VK_LEFT, {.alt = true});
    Key(VK_LEFT, {.alt = true});
    EXPECT_EQ(window_->CurrentPage, 3);
    EXPECT_EQ(harness::WindowText(window_->Handle()), "Orbelin Editor - " + scratch_.File("c.txt"));
    ASSERT_TRUE(windows.At(windows.Count() - 2).Click());
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->CurrentPage, 2);
    // Only the current script page's editor shows.
    EXPECT_FALSE(IsWindowVisible(Pages().ViewOf(1)->Handle()));
    EXPECT_TRUE(IsWindowVisible(Pages().ViewOf(2)->Handle()));

    Menu("Nouveau1");
    harness::TypeText(View().Handle(), "; a new script");
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->PageCount, 4);
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(),
                                        std::string(ORBELIN_SCREENSHOT_DIR) + "/editor_pages.png"));
    // Closing page 2 of 4 while it is current makes the next one current.
    Key('2', {.ctrl = true});
    Key(VK_F4);
    // The pages were a, b, c and the new script. b.pq was not modified, so it closes without a
    // question, and c.txt moves up into number 2.
    EXPECT_EQ(window_->PageCount, 3);
    EXPECT_EQ(window_->CurrentPage, 2);
    EXPECT_EQ(Pages().Pages().Current()->FileName, scratch_.File("c.txt"));
}

// Calls the activation handler directly instead of switching between applications, first after a
// rewrite of the file and then after its removal.
TEST_F(PagesTest, AnOutsideChangeBringsTheReloadQuestion) {
    const std::string path = scratch_.Write("watched.pq", "before");
    ASSERT_TRUE(parts_.LoadFile(path, ""));
    scratch_.Write("watched.pq", "after, and longer");
    std::vector<std::string> texts;
    Answer({"Yes"}, texts);
    window_->ApplicationEvents1Activate();
    harness::PumpUntilIdle();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(path + " has been modified by another application\r\ndo you want to reload it ?"),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(View().document().Text(), "after, and longer");
    window_->ApplicationEvents1Activate();  // asked once per change
    // The reload has to take over the file's new state; otherwise each activation would ask about
    // the same change again.
    EXPECT_EQ(texts.size(), 1u);

    std::filesystem::remove(path);
    texts.clear();
    Answer({"Yes"}, texts);
    window_->ApplicationEvents1Activate();
    harness::PumpUntilIdle();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("has been DELETED by another application\r\ndo you want to CLOSE it ?"),
              std::string::npos)
        << texts[0];
    // Yes to the question about the deleted file closes its page without a further question about
    // saving.
    EXPECT_EQ(window_->PageCount, 0);
}

}  // namespace
}  // namespace shell
