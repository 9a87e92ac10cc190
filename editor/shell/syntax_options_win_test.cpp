// The syntax appearance dialog, the template editor and the code templates
// of the script pages in the real main window: the templates of
// "templates.cfg" expand on a new script page and follow a preset switch;
// the template editor opened from the preferences dialog changes the list
// that the pages and "templates.cfg" get; the Custom look confirmed in the
// syntax appearance dialog is stored and read back at the next start.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/testing/memory_settings_store.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/code_template_defaults.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/preferences_win.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/editor_options_win.h"
#include "ui/textedit/key_assignments.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// A single template: a header with name and description, then the body. The | does not appear in
// the expanded text, so "abs" becomes "abs ()".
constexpr std::string_view kTemplates = "[abs | absolute value]\r\nabs (|)\r\n";

// CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand. Without it the dialog would not learn of the new choice.
void ChooseInCombo(HWND combo, int index) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

// LB_SETCURSEL is just as silent as its combo box counterpart, hence the LBN_SELCHANGE sent to the
// parent.
void ChooseInList(HWND list, int index) {
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// Runs each test in a real MainWindow that works on a scratch folder and a settings store in
// memory. The folder, the store and setup_ last for the whole test while window_ comes and goes,
// so Stop followed by Start acts as a restart of the editor with the files and settings it left
// behind.
class SyntaxOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before Start so that the window finds the file when it comes up.
        scratch_.Write("templates.cfg", kTemplates);
        setup_.later = &parts_;
        setup_.settings = &settings_;
        setup_.fs = &base::RealFileSystem();
        setup_.editorFolder = scratch_.Text() + "\\";
        Start();
    }
    // Also runs after a test that has called Stop itself; the null check there makes the second
    // call do nothing.
    void TearDown() override { Stop(); }
    void Start() {
        window_ = std::make_unique<MainWindow>(setup_);
        window_->Show();
        harness::PumpUntilIdle();
        // Opens the script page that ScriptPage and Expanded work on.
        window_->Pages().NewFile(false);
        harness::PumpUntilIdle();
    }
    void Stop() {
        if (window_ == nullptr) return;
        // Pages count from 1, and a page may have no Memo. Clearing the modified flags lets Close
        // meet no unsaved text.
        for (int n = 1; n <= window_->Pages().Pages().Count(); ++n)
            if (window_->Pages().Pages().At(n).Memo)
                window_->Pages().Pages().At(n).Memo->document().SetModified(false);
        window_->Close();
        // Messages still waiting after Close are handled while the MainWindow object exists; only
        // then is it destroyed.
        harness::PumpUntilIdle();
        window_.reset();
    }
    // Page 1 must exist and have a Memo. The reference is good only until Stop, so it is fetched
    // anew for each use.
    textedit::Page& ScriptPage() { return *window_->Pages().Pages().At(1).Memo; }
    // Types the word on an empty script page and expands it.
    std::string Expanded(std::string_view word) {
        ScriptPage().document().SetText(word);
        // The caret goes right behind the word, where typing would have left it.
        ScriptPage().editor().MoveTo({0, static_cast<int>(word.size())});
        ScriptPage().ExpandTemplate();
        return ScriptPage().document().Text();
    }

    base::testing::ScratchFolder scratch_;
    LaterParts parts_;
    base::testing::MemorySettingsStore settings_;
    MainWindowSetup setup_;
    // Declared last and so destroyed first: setup_ holds pointers to the members above, which must
    // outlive the window.
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SyntaxOptionsTest, WithoutTemplatesCfgTheBuiltInTemplatesExpandAndAreWrittenAtShutdown) {
    // The fixture has already started a window with the file in place. It is shut down before the
    // file is removed, because a shutdown writes templates.cfg again, as the end of this test
    // shows.
    Stop();
    std::filesystem::remove(scratch_.Path() / "templates.cfg");
    Start();
    EXPECT_EQ(Expanded("abs"), "abs ()");
    EXPECT_EQ(Expanded("for"), "for(%i = 1 TO 10)\r\n\t\r\nnext()");
    // The caret lands behind "for(", at column 4 of the first line.
    EXPECT_EQ(ScriptPage().editor().Caret(), (textedit::Position{0, 4}));
    Stop();
    const std::vector<std::string> lines = DefaultCodeTemplates();
    std::string written;
    for (const std::string& line : lines) written.append(line).append("\r\n");
    // Binary mode keeps the line ends as they are on disk, so the comparison covers each "\r\n"
    // too.
    std::ifstream file(scratch_.Path() / "templates.cfg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), written);
}

TEST_F(SyntaxOptionsTest, TheTemplatesFollowThePresetAndTheTemplateEditor) {
    EXPECT_EQ(Expanded("abs"), "abs ()");
    // A switch to a preset whose store was never filled brings the list along.
    ASSERT_TRUE(window_->MainMenu().Find("Preset21")->Click());
    harness::PumpUntilIdle();
    // Compares addresses: the page must use the parser object of preset 2 itself, not one that
    // merely looks the same.
    ASSERT_EQ(ScriptPage().parser(), &window_->Pages().PresetParser(2));
    EXPECT_EQ(Expanded("abs"), "abs ()");

    // "Modify templates" in the preferences: a template is added; confirming
    // the preferences with "Code templates enabled" loads the new list.
    harness::WhenWindowShown(std::string(kPrefsFormClass), [](HWND prefs) {
        HWND enabled = harness::FindChildWindow(prefs, "Button", "Code templates enabled");
        // A click flips the box, so it is clicked only when it is not checked yet.
        if (SendMessageA(enabled, BM_GETCHECK, 0, 0) != BST_CHECKED) harness::Click(enabled);
        harness::WhenWindowShown(std::string(textedit::kEditorOptionsClass), [](HWND options) {
            const std::string name = "loop";
            const std::string body = "repeat\r\n  |\r\nuntil";
            // The fields are found by the text they hold, here the name and body of the "abs"
            // template. The description is left alone, which is why the added entry is written as
            // "[loop | absolute value]" at the end of the test.
            SendMessageA(harness::FindChildWindow(options, "Edit", "abs"), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(name.c_str()));
            SendMessageA(harness::FindChildWindow(options, "Edit", "abs (|)"), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(body.c_str()));
            harness::Click(harness::FindChildWindow(options, "Button", "Add"));
            harness::WhenWindowGone("#none",
                     [options] { harness::Click(harness::FindChildWindow(options, "Button", "OK")); });
        });
        harness::Click(harness::FindChildWindow(prefs, "Button", "Modify templates"));
        // The preferences are confirmed only after the template editor has gone, so its new list
        // is there to be taken over.
        harness::WhenWindowGone(std::string(textedit::kEditorOptionsClass),
                 [prefs] { harness::Click(FindWindowExA(prefs, nullptr, "Button", "OK")); });
    });
    ASSERT_TRUE(window_->MainMenu().Find("Global1")->Click());
    harness::PumpUntilIdle();
    // The | is gone but the two spaces before it stay, which leaves a line of just two spaces.
    EXPECT_EQ(Expanded("loop"), "repeat\r\n  \r\nuntil");
    // The menu switched to preset 2, yet the parser of preset 4 holds both "abs" and "loop": the
    // new list is not limited to the preset in use.
    EXPECT_EQ(window_->Pages().PresetParser(4).Templates().All().size(), 2u);

    Stop();
    EXPECT_EQ(scratch_.Read("templates.cfg"),
              "[abs | absolute value]\r\nabs (|)\r\n[loop | absolute value]\r\nrepeat\r\n  |\r\nuntil\r\n");
}

TEST_F(SyntaxOptionsTest, TheCustomLookIsStoredOnOkAndReadAtTheNextStart) {
    textedit::Parser& custom = window_->Pages().PresetParser(4);
    // Read beforehand because the click on "Bold" flips whatever is set; the test expects the
    // opposite and needs no knowledge of the starting value.
    const bool wasBold = custom.Style().classes[4].bold;
    // Through the preferences dialog's "Custom options"; the preferences are
    // then cancelled, which leaves what the syntax dialog did in place.
    harness::WhenWindowShown(std::string(kPrefsFormClass), [](HWND prefs) {
        // Entry n of the list is preset n + 1, so entry 3 is Custom.
        ChooseInCombo(harness::FindChildWindow(prefs, "ComboBox"), 3);
        harness::WhenWindowShown(std::string(textedit::kEditorOptionsClass), [](HWND options) {
            // The list index is also the index into the style's classes, which is why classes[4]
            // is checked afterwards.
            ChooseInList(harness::FindChildWindow(options, "ListBox"), 4);  // "String"
            harness::Click(harness::FindChildWindow(options, "Button", "Bold"));
            harness::WhenWindowGone("#none",
                     [options] { harness::Click(harness::FindChildWindow(options, "Button", "OK")); });
        });
        harness::Click(harness::FindChildWindow(prefs, "Button", "Custom options"));
        harness::WhenWindowGone(std::string(textedit::kEditorOptionsClass),
                 [prefs] { harness::Click(FindWindowExA(prefs, nullptr, "Button", "CANCEL")); });
    });
    ASSERT_TRUE(window_->MainMenu().Find("Global1")->Click());
    harness::PumpUntilIdle();
    EXPECT_EQ(custom.Style().classes[4].bold, !wasBold);
    EXPECT_EQ(window_->Preferences().preset, 1);  // the preferences were cancelled
    EXPECT_EQ(settings_.ReadString(kEditorKey, textedit::HighlightingValueName()).ValueOr(""),
              textedit::ToSettingsString(custom.Style()));
    // A copy is needed: custom refers to a parser of the window that Stop destroys.
    const textedit::ParserStyle stored = custom.Style();

    Stop();
    // The new window shares only the settings store and the folder with the old one, so an equal
    // style must have been read back.
    Start();
    EXPECT_EQ(window_->Pages().PresetParser(4).Style(), stored);
}

TEST_F(SyntaxOptionsTest, ACustomLookThatCannotBeStoredIsReported) {
    textedit::Parser& custom = window_->Pages().PresetParser(4);
    const bool wasItalic = custom.Style().classes[4].italic;
    std::string told;
    // Here the menu item leads straight to the syntax dialog, with no preferences dialog in
    // between. The handlers take told by reference, which works because they run while this test
    // body is still active.
    harness::WhenWindowShown(std::string(textedit::kEditorOptionsClass), [&](HWND options) {
        ChooseInList(harness::FindChildWindow(options, "ListBox"), 4);
        harness::Click(harness::FindChildWindow(options, "Button", "Italic"));
        // Set up before OK is clicked, since the message box appears as a result of that click.
        // Return closes the box once its text has been taken.
        harness::WhenWindowShown(std::string(dialogs::kMessageFormClass), [&](HWND box) {
            told = harness::WindowText(harness::FindChildWindow(box, "Static"));
            harness::PressKey(box, VK_RETURN);
        });
        // The window handle is captured by value because this function runs later, when the outer
        // handler's parameter no longer exists.
        harness::WhenWindowGone("#none", [&, options] {
            // Armed right before OK so that the failure hits the storing of the look and not some
            // earlier change.
            settings_.FailNextChange();
            harness::Click(harness::FindChildWindow(options, "Button", "OK"));
        });
    });
    ASSERT_TRUE(window_->MainMenu().Find("Preferences1")->Click());
    harness::PumpUntilIdle();
    EXPECT_NE(told.find("The custom values could not be stored"), std::string::npos) << told;
    // The pages show the new look for this run; nothing was stored.
    EXPECT_EQ(custom.Style().classes[4].italic, !wasItalic);
    EXPECT_FALSE(settings_.ReadString(kEditorKey, textedit::HighlightingValueName()));
}

}  // namespace
}  // namespace shell
