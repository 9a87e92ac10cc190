// File > Publish in the running editor, in the test's own process with the
// real engine library: the wizard opens on the script of the current page,
// its file list comes from the engine's literals of the script and its
// include, and Locate on a name the include holds opens the include as a
// page with that name selected; a bundle generated from it holds the script
// packed by the engine library the editor loaded, keyed for the content key
// of the editor's settings.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/publish/publish_wizard_win.h"
#include "editor/publish/test_container.h"
#include "editor/publish/test_content_key.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/control_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

void Screenshot(HWND window, const std::string& name) {
    EXPECT_TRUE(harness::SaveScreenshot(window, std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// Gives null when the window is not one of the toolkit's forms or has no child of that name.
HWND Named(HWND window, const char* name) {
    ui::Control* form = ui::Control::FromHandle(window);
    ui::Control* control = form == nullptr ? nullptr : form->FindChild(name);
    return control == nullptr ? nullptr : control->Handle();
}

// The caption is the sign that the wizard has moved on, so the next click cannot land on the old
// step. If it never changes, the test records a failure with the expected caption and continues.
void ClickAndWaitForCaption(HWND window, HWND control, const std::string& caption) {
    harness::Click(control);
    EXPECT_TRUE(harness::PumpUntil([&] { return harness::WindowText(window) == caption; })) << caption;
    harness::PumpUntilIdle();
}

// Each test gets a real main window with its own scratch folder as the editor folder. The editor's
// registry tree is deleted before and after, so no stored setting passes from one test to the
// next. MainWindowSetup carries pointers to parts_ and settings_, which are declared before
// window_ and so outlive it.
class PublishCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        MainWindowSetup setup;
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        // The trailing backslash makes this a prefix for file names; the settings file a test
        // writes at the scratch root is found through it.
        setup.editorFolder = scratch_.Text() + "\\";
        window_ = std::make_unique<MainWindow>(setup);
        window_->Show();
        harness::PumpUntilIdle();
    }
    void TearDown() override {
        if (window_ != nullptr) {
            window_->Pages().ClosePages();
            window_->Close();
            harness::PumpUntilIdle();
            // The window object goes only after Close and the messages it caused have been
            // handled.
            window_.reset();
        }
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    base::testing::ScratchFolder scratch_;
    LaterParts parts_;
    base::RegistrySettingsStore settings_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(PublishCommandTest, OpensTheWizardOnThePageAndLocatesANameInTheInclude) {
    ASSERT_TRUE(window_->EngineLoaded);
    scratch_.Write("show\\lib\\names.pqi", "; the sounds\r\n$theme = \"Theme.wav\"\r\n");
    const std::string script = scratch_.Write("show\\main.pq",
                                              "$intro = \"intro.bmp\"\r\n"
                                              "#include \"lib\\names.pqi\"\r\n"
                                              "<<\r\nready\r\n>>\r\n");
    const std::string include = scratch_.Text() + "\\show\\lib\\names.pqi";
    ASSERT_TRUE(parts_.LoadFile(script, ""));
    harness::PumpUntilIdle();

    std::string shownScript;
    std::vector<std::string> listed;
    // The callback has to be registered before the menu click below, because that click is what
    // brings the wizard up. What it sees is kept in the locals captured by reference and compared
    // once the click has returned.
    harness::WhenWindowShown(std::string(publish::kPublishFormClass), [&](HWND wizard) {
        harness::PumpUntilIdle();
        if (ui::Control* box = ui::Control::FromHandle(Named(wizard, "ScriptBox"))) shownScript = box->Text();
        harness::Click(Named(wizard, "CheckBox2"));
        harness::PumpUntilIdle();
        const HWND next = harness::FindChildWindow(wizard, "Button", "&Next");
        ClickAndWaitForCaption(wizard, next, "Step 2/5");
        ClickAndWaitForCaption(wizard, next, "Step 3/5");
        auto* list =
            dynamic_cast<ui::ListBox*>(ui::Control::FromHandle(harness::FindChildWindow(wizard, "ListBox")));
        ASSERT_NE(list, nullptr);
        int theme = -1;
        // Collects the whole list and remembers the row of the include's literal; -1 stays when
        // the row is absent, and the assertion after the loop then ends the callback before a
        // click at a meaningless height.
        for (int i = 0; i < list->Count(); ++i) {
            listed.push_back(list->Item(i));
            if (list->Item(i) == "Theme.wav") theme = i;
        }
        ASSERT_GE(theme, 0);
        // Aims at the middle of the row: for the expected list theme is 1, so y is 1 * 16 + 8 =
        // 24. This holds while the list is not scrolled.
        harness::ClickAt(list->Handle(), 20, theme * 16 + 8);  // the list's items are 16 pixels high
        harness::PumpUntilIdle();
        Screenshot(wizard, "publish_command_list");
        harness::Click(harness::FindChildWindow(wizard, "Button", "Locate"));
    });
    ASSERT_TRUE(window_->MainMenu().Find("publish1")->Click());
    harness::PumpUntilIdle();

    EXPECT_EQ(shownScript, script);
    // The text between << and >> and the quoted include name do not appear among the files.
    EXPECT_EQ(listed, (std::vector<std::string>{"intro.bmp", "Theme.wav"}));
    // One page is the script loaded at the start, the other the include that Locate opened.
    ASSERT_EQ(window_->PageCount, 2);
    const TPage* active = window_->Pages().Pages().Current();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(base::AsciiEqualNoCase(active->FileName, include)) << active->FileName;
    textedit::View* view = window_->Pages().CurrentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->editor().SelectedText(), "Theme.wav");
    EXPECT_EQ(view->editor().SelectionStart(), (textedit::Position{1, 10}));
    Screenshot(window_->Handle(), "publish_command_located");
}

TEST_F(PublishCommandTest, ABundleHoldsTheScriptPackedByTheEditorsEngine) {
    ASSERT_TRUE(window_->EngineLoaded);
    std::string settings = "[Publish]\r\nContentKeyModulus=";
    settings.append(publish::testing::kTestModulus).append("\r\nContentKeyExponent=010001\r\n");
    // The main window is already running when the key is written, so the test relies on the
    // settings being read after startup.
    scratch_.Write("orbelin-ed.ini", settings);
    scratch_.Write("show\\lib\\names.pqi", "$theme = \"theme.wav\"\r\n");
    // The sound lies beside main.pq, not beside the include that names it, because names are taken
    // from the script's folder.
    scratch_.Write("show\\theme.wav", "RIFF theme");
    const std::string script =
        scratch_.Write("show\\main.pq", "#include \"lib\\names.pqi\"\r\n<<\r\nready\r\n>>\r\n");
    ASSERT_TRUE(parts_.LoadFile(script, ""));
    harness::PumpUntilIdle();

    std::vector<std::string> boxes;
    harness::WhenWindowShown(std::string(publish::kPublishFormClass), [&](HWND wizard) {
        harness::PumpUntilIdle();
        harness::Click(Named(wizard, "CheckBox2"));
        harness::PumpUntilIdle();
        const HWND next = harness::FindChildWindow(wizard, "Button", "&Next");
        // Clicks Next at most four times and stops early once the last step shows, so a wizard
        // that stays on one step cannot keep the loop running; the assertion below then reports
        // it.
        for (int step = 2; step <= 5 && harness::WindowText(wizard) != "Step 5/5"; ++step) {
            harness::Click(next);
            harness::PumpUntilIdle();
        }
        ASSERT_EQ(harness::WindowText(wizard), "Step 5/5");
        // Any error box is answered and kept, so the test ends either way.
        testing::Answer({"OK"}, boxes);
        harness::Click(harness::FindChildWindow(wizard, "Button", "&OK"));
    });
    ASSERT_TRUE(window_->MainMenu().Find("publish1")->Click());
    harness::PumpUntilIdle();

    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The bundle takes the script's base name and lands in a published folder beside the script.
    const std::string bundle = scratch_.Text() + "\\show\\published\\main.zph";
    // Just the first four bytes of the packed script are compared, while the sound must come back
    // exactly as it was written.
    EXPECT_EQ(publish::testing::EntryText(bundle, "main.pqv").substr(0, 4), "CMOS");
    EXPECT_EQ(publish::testing::EntryText(bundle, "theme.wav"), "RIFF theme");
}

}  // namespace
}  // namespace shell
