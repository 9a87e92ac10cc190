// The preset switch and the preferences dialog in the real main window:
// each preset recolours the open script page (a screenshot per preset), and
// confirming the dialog reaches the pages, the record and "AMI", and the
// output colours chosen in it reach the output panel at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/config_files.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/preferences_win.h"
#include "editor/shell/prefs_record.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/parser_style.h"
#include "ui/textedit/view_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Answers the system colour dialog with a colour typed into its red, green
// and blue edits.
void AnswerColourDialog(int red, int green, int blue) {
    // The green and blue edits have the next two ids, 707 and 708, which the loop below relies on.
    constexpr int kRedEdit = 706;
    // The answer is only registered here and runs once the dialog appears, so this must be called
    // before the click that opens it. The colours are captured by value because this function has
    // returned by then.
    harness::WhenWindowShown("#32770", [=](HWND colours) {
        const std::string parts[3] = {std::to_string(red), std::to_string(green), std::to_string(blue)};
        for (int i = 0; i < 3; ++i)
            SendMessageA(GetDlgItem(colours, kRedEdit + i), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(parts[i].c_str()));
        harness::Click(GetDlgItem(colours, IDOK));
    });
}

// The dialog's colour squares in creation order, shown or not: the nine
// assist colours, then output background and text, error background and
// text.
std::vector<HWND> ColourSquares(HWND dialog) {
    std::vector<HWND> found;
    // A lambda can serve as the Windows callback only without captures, so the vector travels
    // through the LPARAM. The callers index the result, so they depend on the order in which the
    // windows are enumerated.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM list) -> BOOL {
            RECT r{};
            GetClientRect(child, &r);
            // The squares have no name of their own here; they are told from other panels of the
            // same class by a client area of exactly 20 by 20.
            if (harness::ClassNameOf(child) == "OrbelinPanel" && r.right == 20 && r.bottom == 20)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            // Returning FALSE would end the enumeration at the first child.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs each test against a real main window and the real registry key of the current user. Page 1
// is the script page that SetUp opens with NewFile, and ScriptPage looks it up again at each call.
class PresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences left from an earlier run would change the starting values the tests assume,
        // such as preset 1.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        setup_.later = &parts_;
        setup_.settings = &settings_;
        setup_.fs = &base::RealFileSystem();
        setup_.editorFolder = scratch_.Text() + "\\";
        window_ = std::make_unique<MainWindow>(setup_);
        window_->Show();
        harness::PumpUntilIdle();
        window_->Pages().NewFile(false);
        harness::PumpUntilIdle();
    }
    void TearDown() override {
        // The script page is marked unmodified first, so the window closes without unsaved text in
        // it.
        window_->Pages().Pages().At(1).Memo->document().SetModified(false);
        window_->Close();
        harness::PumpUntilIdle();
        // The key goes only after Close, so values written up to that point are removed as well.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }
    textedit::Page& ScriptPage() { return *window_->Pages().Pages().At(1).Memo; }

    // Order matters: setup_ points to the parts and settings above it, and window_ comes last so
    // that it is destroyed first, while they still exist.
    base::testing::ScratchFolder scratch_;
    LaterParts parts_;
    base::RegistrySettingsStore settings_;
    MainWindowSetup setup_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(PresetsTest, EachPresetRecoloursTheScriptPage) {
    // The sample holds a comment, a number and a string, so that the screenshots show several text
    // styles.
    ScriptPage().document().SetText("// a preset sample\r\nlet n = 42\r\nprint \"hello\" ; done\r\n");
    const char* items[] = {"Preset11", "Preset21", "Preset31", "Custom1"};
    const char* names[] = {"default", "soft", "dark", "custom"};
    for (int preset = 1; preset <= 4; ++preset) {
        SCOPED_TRACE(names[preset - 1]);
        // The first round picks preset 1, which is already active, and must still switch on tab to
        // column below.
        ASSERT_TRUE(window_->MainMenu().Find(items[preset - 1])->Click());
        harness::PumpUntilIdle();
        EXPECT_EQ(window_->Preferences().preset, preset);
        // The address is compared, so the page must use the window's own parser for that preset
        // and not an equal copy.
        EXPECT_EQ(ScriptPage().parser(), &window_->Pages().PresetParser(preset));
        EXPECT_EQ(ScriptPage().Style(), window_->Pages().PresetParser(preset).Style());
        EXPECT_NE(ScriptPage().Options().options & textedit::kOptTabToColumn, 0u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window_->MainMenu().Find(items[i])->Checked(), i == preset - 1);
        std::string shot(ORBELIN_SCREENSHOT_DIR);
        shot.append("/editor_preset_").append(names[preset - 1]).append(".png");
        // Only the saving is checked; the picture is not compared with anything.
        EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(), shot));
    }
}

TEST_F(PresetsTest, AnImportedConfigurationGivesEveryScriptPageItsPreset) {
    // This second script page, at index 2, shows that an import reaches more than one page.
    window_->Pages().NewFile(false);
    harness::PumpUntilIdle();
    textedit::Page& second = *window_->Pages().Pages().At(2).Memo;
    ASSERT_EQ(ScriptPage().parser(), &window_->Pages().PresetParser(1));
    // A new page starts without tab to column; only a preset switch sets it.
    ASSERT_EQ(second.Options().options & textedit::kOptTabToColumn, 0u);

    // Each value set here differs from the new record's, so the checks after the import cannot
    // pass on values that were there before.
    Prefs record = NewPrefs(setup_.editorFolder);
    record.preset = 2;
    record.markerShown = true;
    record.markerColumn = 40;
    record.showAllChars = true;
    ExportedConfig config;
    config.presetSettings = textedit::ToSettingsString(window_->Pages().PresetParser(4).Style());
    config.prefs = EncodePrefs(record);
    config.templatesText = "[abs | absolute value]\r\nabs (|)\r\n";
    const base::Result<std::string> bytes = EncodeExportedConfig(config);
    ASSERT_TRUE(bytes);
    const std::string path = scratch_.Write("soft.cfg", *bytes);
    ASSERT_TRUE(window_->LoadConfigFrom(path));
    harness::PumpUntilIdle();

    EXPECT_EQ(window_->Preferences().preset, 2);
    for (textedit::Page* page : {&ScriptPage(), &second}) {
        EXPECT_EQ(page->parser(), &window_->Pages().PresetParser(2));
        EXPECT_NE(page->Options().options & textedit::kOptTabToColumn, 0u);
        EXPECT_NE(page->Options().options & textedit::kOptShowAllCharacters, 0u);
        // The marker column of the imported record arrives at the page as its right margin.
        EXPECT_EQ(page->Options().rightMargin, 40);
    }
    const char* items[] = {"Preset11", "Preset21", "Preset31", "Custom1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(window_->MainMenu().Find(items[i])->Checked(), i == 1);
    // The first script page expands the imported templates.
    ASSERT_NE(ScriptPage().parser()->Templates().Find("abs"), nullptr);
}

TEST_F(PresetsTest, ConfirmedPreferencesReachThePagesAndTheRegistry) {
    // The click below toggles the box, so it turns the setting on only if it starts off.
    ASSERT_FALSE(window_->Preferences().showAllChars);
    harness::WhenWindowShown(std::string(kPrefsFormClass), [&](HWND dialog) {
        harness::Click(harness::FindChildWindow(dialog, "Button", "Show all chars"));
        harness::Click(harness::FindChildWindow(dialog, "Button", "Allow multiple instances"));
        // The syntax list is the dialog's first combo box.
        SendMessageA(harness::FindChildWindow(dialog, "ComboBox"), CB_SETCURSEL, 2, 0);
        // CB_SETCURSEL sends the dialog no selection notice, so the new choice has to be picked up
        // when OK is pressed.
        harness::Click(FindWindowExA(dialog, nullptr, "Button", "OK"));
    });
    ASSERT_TRUE(window_->MainMenu().Find("Global1")->Click());
    harness::PumpUntilIdle();
    EXPECT_TRUE(window_->Preferences().showAllChars);
    // List entries count from 0 and presets from 1, so entry 2 is preset 3.
    EXPECT_EQ(window_->Preferences().preset, 3);
    EXPECT_EQ(ScriptPage().parser(), &window_->Pages().PresetParser(3));
    EXPECT_NE(ScriptPage().Options().options & textedit::kOptShowAllCharacters, 0u);
    EXPECT_TRUE(settings_.ReadBool(kEditorKey, "AMI").ValueOr(false));
}

TEST_F(PresetsTest, EqualOutputColoursFallBackAndTheOutputPanelShowsThemAtOnce) {
    // Square 9 is the output background, 10 the output text.
    auto setSquare = [this](size_t square) {
        harness::WhenWindowShown(std::string(kPrefsFormClass), [square](HWND dialog) {
            const std::vector<HWND> squares = ColourSquares(dialog);
            // Nine assist colours and four output and error colours make 13; with another count
            // the indexes would name other squares.
            ASSERT_EQ(squares.size(), 13u);
            // The answer must be waiting before the click on the square brings up the colour
            // dialog.
            AnswerColourDialog(50, 60, 70);
            harness::Click(squares[square]);
            // OK is pressed only once the colour dialog has closed, so that the preferences dialog
            // has its result by then.
            harness::WhenWindowGone("#32770",
                                    [dialog] { harness::Click(FindWindowExA(dialog, nullptr, "Button", "OK")); });
        });
        ASSERT_TRUE(window_->MainMenu().Find("Global1")->Click());
        harness::PumpUntilIdle();
    };
    // The text colour is still 0, so the new background differs from it and is kept.
    setSquare(9);
    EXPECT_EQ(window_->Preferences().outputColor, Colour(50, 60, 70));
    EXPECT_EQ(window_->OutputPanel().GetColor(), std::optional<ui::Color>(RGB(50, 60, 70)));
    // The text now gets the same colour as the background, so both fall back to the default paper
    // and black.
    setSquare(10);
    EXPECT_EQ(window_->Preferences().outputColor, Colour(187, 198, 206));
    EXPECT_EQ(window_->Preferences().outputFontColor, 0);
    EXPECT_EQ(window_->OutputPanel().GetColor(), std::optional<ui::Color>(RGB(187, 198, 206)));
}

}  // namespace
}  // namespace shell
