// The running editor (its main window with the real projects and plug-in
// parts, in the test's process) driven through its menus: a template put
// under an indented line, "Empty Script" and a project from the New dialog,
// the launcher's actions, the header dialog on a page and the bug report.
#include <gtest/gtest.h>

#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/bug_report_win.h"
#include "editor/shell/header_dialog_win.h"
#include "editor/shell/launcher_win.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/new_dialog_win.h"
#include "editor/shell/page_files.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/preferences_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/project_dialogs_win.h"
#include "editor/shell/project_host_win.h"
#include "editor/shell/script_header.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "editor/shell/testing/join_text.h"
#include "editor/templates/templates_form_win.h"
#include "ui/harness/harness_win.h"
#include "ui/win/clipboard_win.h"
#include "ui/win/registry_win.h"
#include "ui/win/views_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;
namespace fs = std::filesystem;

using shell_testing::Cat;

// Ends in a backslash, like folder_ in the fixture; SetUp stores it as the viewer's InstallPath.
const std::string kViewer = WindowsPath(ORBELIN_VIEWER_STAGE) + "\\";

std::string Screenshot(const char* name) {
    return Cat(ORBELIN_SCREENSHOT_DIR, "/", name);
}

// A template with one page that writes two lines; the generated text is
// what its script part prints through the player.
constexpr char kTwoLineTemplate[] =
    "TITLE= Two lines \r\n"
    "DIALOG=0\r\n"
    "TYPE=LABEL\r\n"
    "DESCRIPTION=Writes two lines.\r\n"
    "SCRIPT\r\n"
    "<<\r\n"
    "%first = 1\r\n"
    "%second = 2\r\n"
    ">>\r\n";

// Finishes the template wizard as soon as it shows (after its screenshot,
// when named).
void FinishTemplateWizard(const char* screenshot = nullptr) {
    // Only arms the callback, so call this before the step that opens the wizard. The name is
    // captured by value because the callback runs after this function has returned.
    harness::WhenWindowShown(std::string(templates::kTemplatesFormClass), [screenshot](HWND wizard) {
        harness::PumpUntilIdle();
        if (screenshot != nullptr) {
            EXPECT_TRUE(harness::SaveScreenshot(wizard, Screenshot(screenshot)));
        }
        // The "&" is part of the caption searched for: it marks the button's access key.
        harness::Click(harness::FindChildWindow(wizard, "Button", "&Finish"));
    });
}

// Picks the list's line as a user's click would.
void PickLine(HWND form, int index) {
    HWND list = harness::FindChildWindow(form, "ListBox");
    // LB_SETCURSEL changes the selection without notifying the parent, so the form would go on
    // working with the old line. The WM_COMMAND below supplies the LBN_SELCHANGE that a real click
    // causes.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// The n-th edit of the form, in creation order.
HWND EditAt(HWND form, int n) {
    // Looks at direct children only and counts n down at each edit: with n = 1 the first edit is
    // passed over and the second returned. A form with too few edits gives nullptr.
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // Windows treats class names without regard to case, so "EDIT" counts too.
        if (!base::AsciiEqualNoCase(harness::ClassNameOf(child), "Edit")) continue;
        if (n-- == 0) return child;
    }
    return nullptr;
}

// Runs one editor per test against the registry of the current user, with a scratch folder as the
// editor's folder. A test first puts its templates and settings in place, then calls Start, and
// arms the callbacks for a dialog or message box before the click that brings it up. What was
// stored for the viewer is kept in the held values and put back afterwards.
class EditorStartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Deleted here and again in TearDown, so no setting passes from one test to the next.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        // An empty text stands for a value that is missing or cannot be read; TearDown goes by
        // this to choose between restoring and deleting.
        heldViewer_ = settings_.ReadString(kViewerKey, "InstallPath").ValueOr(std::string());
        heldVersion_ = settings_.ReadString(kViewerKey, "Version").ValueOr(std::string());
        // An installed viewer, whose player runs the templates.
        ASSERT_TRUE(settings_.WriteString(kViewerKey, "InstallPath", kViewer));
        ASSERT_TRUE(settings_.WriteString(kViewerKey, "Version", "1.71"));
        // Keeps its trailing backslash, so the tests append names such as "Templates\\Script"
        // without a separator.
        folder_ = Cat(scratch_.Text(), "\\");
    }
    void TearDown() override {
        // Still null when SetUp failed an ASSERT, since GoogleTest then skips the test body but
        // runs TearDown.
        if (window_ != nullptr) {
            window_->Pages().ClosePages();
            window_->Close();
            // Handles the messages that closing has left in the queue while the window object
            // still exists.
            harness::PumpUntilIdle();
            window_.reset();
        }
        // After the window, which was given a bare pointer to the parts in setup.later.
        parts_.reset();
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        // No path was stored before the test, so the whole key goes, with both values SetUp wrote
        // into it.
        if (heldViewer_.empty()) {
            ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kViewerKey);
        } else {
            (void)settings_.WriteString(kViewerKey, "InstallPath", heldViewer_);
            (void)settings_.WriteString(kViewerKey, "Version", heldVersion_);
        }
    }

    // Makes the parts before the window, because the setup carries their address. The reference
    // returned stays good until TearDown resets the window.
    MainWindow& Start() {
        parts_ = std::make_unique<EditorParts>(base::RealFileSystem(), WindowsLibraryLoader());
        MainWindowSetup setup;
        setup.later = parts_.get();
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        // Templates are looked up and new projects made below this folder, so both stay inside the
        // scratch folder.
        setup.editorFolder = folder_;
        window_ = std::make_unique<MainWindow>(setup);
        window_->Show();
        harness::PumpUntilIdle();
        return *window_;
    }
    // Needs an open page: EXPECT_NE records a failure but does not stop before the view is
    // dereferenced.
    textedit::View& CurrentView() {
        textedit::View* view = window_->Pages().CurrentView();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // Reads the first part of the status bar. SB_GETTEXTA is not told the buffer's size, so the
    // text and its closing null have to fit in 256 characters.
    std::string StatusText() {
        HWND bar = harness::FindChildWindow(window_->Handle(), STATUSCLASSNAMEA);
        char text[256] = {};
        SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }

    base::testing::ScratchFolder scratch_;
    std::string folder_;
    // Declared before the window, which holds its address, and so destroyed after it.
    base::RegistrySettingsStore settings_;
    std::unique_ptr<EditorParts> parts_;
    std::unique_ptr<MainWindow> window_;
    std::string heldViewer_, heldVersion_;
};

TEST_F(EditorStartsTest, AShippedTemplateFromThePageMenuGoesUnderAnIndentedLineAsOneUndoStep) {
    fs::create_directories(Cat(folder_, "Templates\\Script"));
    // The templates are the shipped ones, so changing the folder name, a title or the default
    // count there changes what this test has to expect.
    fs::copy(ORBELIN_SHIPPED_SCRIPT_TEMPLATES, Cat(folder_, "Templates\\Script"), fs::copy_options::recursive);
    MainWindow& window = Start();
    const std::string before = "if(1)\r\n    %a = 1\r\n%b = 2\r\nendif()\r\n";
    const std::string script = WindowsPath(scratch_.Write("indented.pq", before));
    ASSERT_TRUE(window.Pages().LoadFile(script, ""));
    textedit::View& view = CurrentView();
    window.Pages().Pages().Current()->Memo->editor().MoveTo({2, 3});

    // Find takes the item's fixed name, not its caption; the last test clicks items by the same
    // kind of name with German stored.
    ui::MenuItem* insert = window.PageMenu().Find("Insertfromtemplate1");
    ASSERT_NE(insert, nullptr);
    // The folder's sub-menu first, then its own templates.
    ASSERT_GE(insert->Count(), 2u);
    ASSERT_EQ(insert->At(0).Caption(), "Loops");
    EXPECT_EQ(insert->At(1).Caption(), "Every question");
    // One level further down: the first entry is the "Loops" sub-menu and its first entry the
    // template.
    ui::MenuItem& loop = insert->At(0).At(0);
    EXPECT_EQ(loop.Caption(), "Counted loop");
    FinishTemplateWizard("editor_counted_loop_wizard.png");  // with the default count
    loop.Click();
    harness::PumpUntilIdle();
    // Both generated lines carry the four blanks of the "%a = 1" line they follow, and they come
    // in as whole lines without splitting it.
    EXPECT_EQ(view.document().Text(),
              "if(1)\r\n    %a = 1\r\n    for(%i = 1 TO 10)\r\n    next()\r\n%b = 2\r\nendif()\r\n");
    EXPECT_TRUE(harness::SaveScreenshot(window.Handle(), Screenshot("editor_template_inserted.png")));

    // Undo works on the editor that has the focus.
    SetFocus(view.Handle());
    window.PageMenu().Find("undo1")->Click();
    // A single undo has to remove both lines; an insertion recorded line by line would leave one
    // behind.
    EXPECT_EQ(view.document().Text(), before);
}

TEST_F(EditorStartsTest, EmptyScriptFromTheFileMenuMakesTheFileAndAsksBeforeReplacingIt) {
    MainWindow& window = Start();
    // Nothing has made this folder yet, so OK has to create it along with the script.
    const std::string made = Cat(folder_, "made");  // no trailing backslash
    // Arms the dialog's callback, then opens the dialog from the menu. The name is copied into the
    // callback, while the folder is used by reference and lives until the test ends.
    auto newScript = [&](const char* name) {
        harness::WhenWindowShown(std::string(kNewFormClass), [&, name](HWND form) {
            PickLine(form, 0);  // "Empty Script"
            // The first edit takes the name without an extension, the second the folder.
            SetWindowTextA(EditAt(form, 0), name);
            SetWindowTextA(EditAt(form, 1), made.c_str());
            harness::Click(harness::FindChildWindow(form, "Button", "OK"));
        });
        window.MainMenu().Find("Newfile1")->Click();
        harness::PumpUntilIdle();
    };
    newScript("demo");
    const std::string demo = Cat(made, "\\demo.pq");
    EXPECT_TRUE(fs::is_regular_file(demo));
    ASSERT_EQ(window.Pages().Pages().Count(), 1);
    EXPECT_EQ(window.Pages().Pages().Current()->FileName, demo);

    // The same name again: the question, and "No" leaves file and pages alone.
    CurrentView().document().SetText("kept");
    // Saving puts "kept" on disk, so the file differs from a new empty script and an overwrite
    // would show in the comparison below.
    window.Pages().MenuCommand("Enregistrer1Click", 0);
    const std::string saved = scratch_.Read("made/demo.pq");
    // Without this text in the file the later comparison would prove nothing, so the test stops
    // here.
    ASSERT_NE(saved.find("kept"), std::string::npos);
    std::vector<std::string> boxes;
    // Sets the button to press in the next message box and collects the box's text in boxes; it
    // has to come before the click that raises the question.
    shell::testing::Answer({"No"}, boxes);
    newScript("demo");
    // Exactly one box, and checked with ASSERT because the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("demo.pq already exists"), std::string::npos) << boxes[0];
    EXPECT_EQ(scratch_.Read("made/demo.pq"), saved);
    EXPECT_EQ(window.Pages().Pages().Count(), 1);
}

TEST_F(EditorStartsTest, TheProjectMenusNewMakesAProjectFromATemplateAndRefusesWhileOneIsOpen) {
    // Written before Start, so the template is there when the editor comes up.
    scratch_.Write("Templates/Projects/Kiosk/kiosk.pqt", kTwoLineTemplate);
    MainWindow& window = Start();
    std::string caption;
    harness::WhenWindowShown(std::string(kNewFormClass), [&](HWND form) {
        // Kept for a comparison after the dialog has gone.
        caption = harness::WindowText(form);
        PickLine(form, 1);  // the project template, after "Empty Project"
        SetWindowTextA(EditAt(form, 0), "Tour");
        EXPECT_TRUE(harness::SaveScreenshot(form, Screenshot("new_dialog_project.png")));
        // Armed inside the dialog's callback and before OK, because that click is what brings up
        // the wizard.
        FinishTemplateWizard();
        harness::Click(harness::FindChildWindow(form, "Button", "OK"));
    });
    window.MainMenu().Find("New1")->Click();
    harness::PumpUntilIdle();
    EXPECT_EQ(caption, "New Project");
    // The folder edit was left as the dialog filled it, which leads to "projects" under the
    // editor's folder and a sub-folder named after the project.
    const std::string project = Cat(folder_, "projects\\Tour\\");
    // The project is read on the next line, so there must be one.
    ASSERT_TRUE(parts_->ProjectOpen());
    EXPECT_EQ(parts_->CurrentProject().Folder(), project);
    EXPECT_TRUE(fs::is_regular_file(Cat(project, "Tour.pqp")));
    // The template's text fills a new page; the project has no main script
    // of its own.
    EXPECT_FALSE(fs::exists(Cat(project, "Tour.pq")));
    ASSERT_EQ(window.Pages().Pages().Count(), 1);
    // Only the two lines between "<<" and ">>" arrive; the template's heading lines and the marks
    // themselves do not.
    EXPECT_EQ(CurrentView().document().Text(), "%first = 1\r\n%second = 2\r\n");

    bool dialogShown = false;
    // This dialog is not expected. If it opens all the same, the callback notes it and closes it,
    // so the test fails on dialogShown instead of waiting for input.
    harness::WhenWindowShown(
        std::string(kNewFormClass),
        [&](HWND form) {
            dialogShown = true;
            // Posted rather than sent, so the form closes after this callback has returned.
            PostMessageA(form, WM_CLOSE, 0, 0);
        },
        1000);
    std::vector<std::string> boxes;
    shell::testing::Answer({"OK"}, boxes);
    window.MainMenu().Find("New1")->Click();
    harness::PumpUntilIdle();
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(boxes.size(), 1u);
    // The wording comes from the editor's own language table, so a changed text needs no change
    // here.
    EXPECT_NE(boxes[0].find(window.Language().Text(23) + "."), std::string::npos) << boxes[0];
}

TEST_F(EditorStartsTest, TheLaunchersButtonsDoWhatTheyOffer) {
    MainWindow& window = Start();
    // Presses the launcher's button, then hands the window it opened (of
    // that class) to check.
    auto launch = [&](const char* button, const char* opensClass, std::string* opened) {
        // Two callbacks, one inside the other: the launcher's arms the one for the window its
        // button opens, then clicks. With a null opensClass no further window is awaited, and
        // opened is not touched.
        harness::WhenWindowShown(
            std::string(kLauncherFormClass), [&, button, opensClass, opened](HWND launcher) {
                // Compared as a string_view because == on two char pointers would compare
                // addresses. One picture is enough, so the later launches take none.
                if (std::string_view(button) == "New script") {
                    EXPECT_TRUE(harness::SaveScreenshot(launcher, Screenshot("editor_launcher.png")));
                }
                if (opensClass != nullptr) {
                    harness::WhenWindowShown(opensClass, [opened](HWND shown) {
                        *opened = harness::WindowText(shown);
                        // Closed without a confirmation, so the test can check that opening the
                        // window alone changes nothing.
                        PostMessageA(shown, WM_CLOSE, 0, 0);
                    });
                }
                harness::Click(harness::FindChildWindow(launcher, "Button", button));
            });
        window.MainMenu().Find("Wizard1")->Click();
        harness::PumpUntilIdle();
    };
    // This button asks nothing and gives a page at once.
    launch("New script", nullptr, nullptr);
    EXPECT_EQ(window.Pages().Pages().Count(), 1);

    std::string projectDialog, preferences;
    // data() is passed on as a C string, so the class name has to end in a null character, as a
    // string literal does.
    launch("New project", kNewProjectClass.data(), &projectDialog);
    // The title is filled in only when the window came up; empty means the button opened nothing
    // of that class.
    EXPECT_FALSE(projectDialog.empty());
    EXPECT_FALSE(parts_->ProjectOpen());
    launch("Editor configuration", kPrefsFormClass.data(), &preferences);
    EXPECT_FALSE(preferences.empty());

    // No examples here: the editor says so.
    std::vector<std::string> boxes;
    shell::testing::Answer({"OK"}, boxes);
    launch("Open example", nullptr, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(window.Language().Text(208)), std::string::npos) << boxes[0];

    // Overwrites the status text first. Otherwise the text expected after "CLOSE" might have been
    // there already and the check would pass without any effect of the button.
    SendMessageA(harness::FindChildWindow(window.Handle(), STATUSCLASSNAMEA), SB_SETTEXTA, 0,
                 reinterpret_cast<LPARAM>("busy"));
    launch("CLOSE", nullptr, nullptr);
    EXPECT_EQ(StatusText(), window.Language().Text(12));
    // Still the one page from "New script"; none of the later buttons added another.
    EXPECT_EQ(window.Pages().Pages().Count(), 1);
}

TEST_F(EditorStartsTest, TheHeaderDialogChangesAValueAndThePageBecomesModified) {
    MainWindow& window = Start();
    const std::string script = WindowsPath(scratch_.Write("headed.pq", "%a = 1\r\n"));
    ASSERT_TRUE(window.Pages().LoadFile(script, ""));
    // A page already modified after loading would make the last expectation meaningless.
    ASSERT_FALSE(CurrentView().document().Modified());

    harness::WhenWindowShown(std::string(kScriptHeaderFormClass), [](HWND dialog) {
        EXPECT_TRUE(harness::SaveScreenshot(dialog, Screenshot("editor_header_dialog.png")));
        HWND author = nullptr;
        // Takes the first edit that can be written to, which is the author's; read-only edits
        // before it are passed over. A new editable field placed ahead of it would receive the
        // name instead.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (base::AsciiEqualNoCase(harness::ClassNameOf(child), "Edit") && author == nullptr &&
                (GetWindowLongA(child, GWL_STYLE) & ES_READONLY) == 0)
                author = child;
        }
        SetWindowTextA(author, "Bea Writer");
        harness::Click(harness::FindChildWindow(dialog, "Button", "OK"));
    });
    window.MainMenu().Find("editheader1")->Click();
    harness::PumpUntilIdle();
    // kHeaderAuthor counts from 1 and Header from 0, hence the subtraction.
    EXPECT_EQ(window.Pages().Pages().Current()->Header[kHeaderAuthor - 1], "Bea Writer");
    EXPECT_TRUE(CurrentView().document().Modified());
}

TEST_F(EditorStartsTest, TheBugReportFromTheHelpMenuLandsOnTheClipboard) {
    MainWindow& window = Start();
    // Replaces whatever an earlier run left on the clipboard, so an old report cannot satisfy the
    // checks below.
    ASSERT_TRUE(ui::SetClipboardText(nullptr, "before"));
    // Lives outside the callback because the texts are read after the form has closed.
    std::vector<std::string> boxes;
    harness::WhenWindowShown(std::string(kBugFormClass), [&](HWND form) {
        HWND description = nullptr;
        HWND comment = nullptr;
        // EnumChildWindows also reaches controls nested in panels, which a walk over the form's
        // direct children would miss. The callback is a plain function pointer and cannot capture,
        // so the address of description travels in the LPARAM. Returning TRUE continues the
        // search, and the last multi-line edit found is kept.
        EnumChildWindows(
            form,
            [](HWND child, LPARAM data) -> BOOL {
                if (base::AsciiEqualNoCase(harness::ClassNameOf(child), "Edit") &&
                    (GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE) != 0)
                    *reinterpret_cast<HWND*>(data) = child;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&description));
        // A failed ASSERT leaves only this callback, not the test around it.
        ASSERT_NE(description, nullptr);
        // The comment edit is a sibling of the description, so the walk starts at their common
        // parent and takes the other edit.
        for (HWND child = GetWindow(GetParent(description), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (child != description && base::AsciiEqualNoCase(harness::ClassNameOf(child), "Edit"))
                comment = child;
        }
        SetWindowTextA(comment, "Pages vanish");
        SetWindowTextA(description, "close a page\r\nreopen it");
        // Copying reports its success in a message box, so the answer has to be ready before the
        // click.
        shell::testing::Answer({"OK"}, boxes);
        harness::Click(harness::FindChildWindow(form, "Button", "Copy to clipboard"));
        // Closes the form in a later step, after the copy. The handle is tested first in case the
        // form has gone by then.
        harness::RunLater([form] {
            if (IsWindow(form)) harness::Click(harness::FindChildWindow(form, "Button", "Close"));
        });
    });
    window.MainMenu().Find("Bugreport1")->Click();
    harness::PumpUntilIdle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Successfully exported to clipboard"), std::string::npos) << boxes[0];
    const std::optional<std::string> clipboard = ui::ClipboardText(nullptr);
    ASSERT_TRUE(clipboard.has_value());
    // In the report a line with the field's label comes before its value: the comment edit
    // supplies the text under "_short".
    EXPECT_NE(clipboard->find("_short\r\nPages vanish\r\n"), std::string::npos) << *clipboard;
    // The folder appears as it was handed to the window, trailing backslash included.
    EXPECT_NE(clipboard->find(Cat("_editor path\r\n", folder_, "\r\n")), std::string::npos) << *clipboard;
    EXPECT_EQ(window.Pages().Pages().Count(), 0);  // the clipboard, not a page
}

TEST_F(EditorStartsTest, InTheStoredLanguageTheLauncherHeaderDialogAndBugReportAreTranslated) {
    // Stored before Start, so the editor finds the language when it comes up.
    ASSERT_TRUE(settings_.WriteString(kEditorKey, "language", "Deutsch"));
    MainWindow& window = Start();
    const std::string script = WindowsPath(scratch_.Write("headed.pq", "%a = 1\r\n"));
    // The header dialog works on the current page, so one has to be open.
    ASSERT_TRUE(window.Pages().LoadFile(script, ""));
    // One row for each window: its class, the menu item that opens it and its expected German
    // title.
    struct Case {
        std::string_view formClass;
        const char* item;
        const char* caption;
    };
    const Case cases[] = {{kLauncherFormClass, "Wizard1", "Assistent"},
                          {kScriptHeaderFormClass, "editheader1", "Skriptkopf"},
                          {kBugFormClass, "Bugreport1", "Fehlerbericht"}};
    for (const Case& c : cases) {
        // New and empty for each row, so a window that does not open fails its own row instead of
        // passing on the previous title.
        std::string shown;
        harness::WhenWindowShown(std::string(c.formClass), [&](HWND form) {
            shown = harness::WindowText(form);
            EXPECT_TRUE(harness::SaveScreenshot(form, Cat(ORBELIN_SCREENSHOT_DIR, "/", c.formClass, "_de.png")));
            PostMessageA(form, WM_CLOSE, 0, 0);
        });
        window.MainMenu().Find(c.item)->Click();
        harness::PumpUntilIdle();
        EXPECT_EQ(shown, c.caption);
    }
}

}  // namespace
}  // namespace shell
