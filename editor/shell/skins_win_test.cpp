// The Skin menu in the real main window: the shipped skins and "windows",
// and each choice recolouring the window (a screenshot per skin).
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "ui/harness/harness_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Copies two staged skins into a scratch editor folder, starts the real window on it and clicks
// each item in turn, comparing the stored name, both colours and the check marks after each click.
TEST(SkinsMenu, ListsTheShippedSkinsAndEachChoiceRecolours) {
    // The settings live in the user's registry, so the key is cleared before the window reads it
    // and again at the end; otherwise the skin left by one run would be the starting skin of the
    // next.
    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    base::testing::ScratchFolder scratch;
    const std::string folder = scratch.Text() + "\\";
    std::filesystem::create_directories(scratch.Path() / "skins");
    for (const char* name : {"blue.kskn", "default.kskn"}) {
        std::filesystem::copy_file(std::filesystem::path(ORBELIN_EDITOR_STAGE) / "skins" / name,
                                   scratch.Path() / "skins" / name);
    }
    // The setup holds pointers to parts and settings, so both are declared before the window and
    // are destroyed after it.
    LaterParts parts;
    base::RegistrySettingsStore settings;
    MainWindowSetup setup;
    setup.later = &parts;
    setup.settings = &settings;
    setup.fs = &base::RealFileSystem();
    setup.editorFolder = folder;
    auto window = std::make_unique<MainWindow>(setup);
    window->Show();
    harness::PumpUntilIdle();

    ui::MenuItem& skins = *window->MainMenu().Find("SkinsMenu");
    std::vector<std::string> captions;
    for (size_t i = 0; i < skins.Count(); ++i) captions.push_back(skins.At(i).Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"blue", "default", "windows"}));
    EXPECT_TRUE(skins.At(1).Checked());  // the first start's skin

    // Taken before any click, while the default skin is still active; the last case expects this
    // accent to come back.
    const int32_t defaultAccent = window->Skin().accent;
    struct Case {
        size_t item;
        const char* name;
        int32_t formColor;
        int32_t accent;
    };
    // The order matters. "windows" follows "blue" and has no accent of its own, so it must still
    // show blue's 0x964E1F; "default" comes last and has to replace both colours again.
    const Case cases[] = {
        {0, "blue", 0xECD8C9, 0x964E1F},
        {2, "no_skin_at_all_0", static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)), 0x964E1F},
        {1, "default", 0xC8D0D4, defaultAccent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(skins.At(c.item).Click());
        harness::PumpUntilIdle();
        EXPECT_EQ(window->Preferences().skinName, c.name);
        EXPECT_EQ(window->Skin().formColor, c.formColor);
        EXPECT_EQ(window->Skin().accent, c.accent);
        // Checks that the clicked item has the mark and the others have lost theirs.
        for (size_t i = 0; i < skins.Count(); ++i) EXPECT_EQ(skins.At(i).Checked(), i == c.item);
        std::string shot(ORBELIN_SCREENSHOT_DIR);
        shot.append("/editor_skin_").append(skins.At(c.item).Caption()).append(".png");
        EXPECT_TRUE(harness::SaveScreenshot(window->Handle(), shot));
    }
    window->Close();
    harness::PumpUntilIdle();
    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
}

// Reads in binary so that CR LF survives the comparison. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The window is given the addresses of parts and settings, so the caller must keep both alive for
// as long as it keeps the window. The folder needs its trailing separator.
std::unique_ptr<MainWindow> StartIn(const std::string& folder, LaterParts& parts, base::SettingsStore& settings) {
    MainWindowSetup setup;
    setup.later = &parts;
    setup.settings = &settings;
    setup.fs = &base::RealFileSystem();
    setup.editorFolder = folder;
    auto window = std::make_unique<MainWindow>(setup);
    window->Show();
    harness::PumpUntilIdle();
    return window;
}

// Exports from one editor folder, wipes the registry key, starts a second window on an empty
// folder and imports there. The preferences and the ini file must then match what was recorded
// before the first window closed.
TEST(ConfigFile, ExportThenImportIntoACleanProfileReproducesTheSettings) {
    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    base::testing::ScratchFolder mine, clean, carry;
    LaterParts parts;
    base::RegistrySettingsStore settings;
    // The [Other] section shows that the ini file is carried over whole, not just its file list.
    const std::string ini = "[Rfiles]\r\n1=C:\\a.pq\r\n1P=1:1:1\r\n[Other]\r\nkept=1\r\n";
    std::ofstream(mine.Path() / "orbelin-ed.ini", std::ios::binary) << ini;
    auto window = StartIn(mine.Text() + "\\", parts, settings);
    std::vector<std::string> texts;
    // Two message boxes are expected during the export, answered in this order; the second one's
    // text reports the success.
    testing::Answer({"Yes", "OK"}, texts);
    const std::string file = (carry.Path() / "mine.txt").string();
    ASSERT_TRUE(window->SaveConfigTo(file));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("configuration exported successfully"), std::string::npos);
    // Copied now, because the first window is closed and replaced before the comparison.
    const Prefs exported = window->Preferences();
    const std::string exportedIni = ReadFile(mine.Path() / "orbelin-ed.ini");
    window->Close();
    harness::PumpUntilIdle();

    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    // StartIn finishes before the assignment destroys the old MainWindow, so the old window has to
    // be closed and its messages pumped first.
    window = StartIn(clean.Text() + "\\", parts, settings);
    // A file that is not an exported configuration changes nothing.
    std::ofstream(carry.Path() / "bad.cfg", std::ios::binary) << "EX-1.00";
    testing::Answer({"OK"}, texts);
    EXPECT_FALSE(window->LoadConfigFrom((carry.Path() / "bad.cfg").string()));
    EXPECT_FALSE(std::filesystem::exists(clean.Path() / "orbelin-ed.ini"));

    // The export was asked for "mine.txt" but is loaded from "mine.cfg": saving puts its own
    // extension on the name.
    ASSERT_TRUE(window->LoadConfigFrom((carry.Path() / "mine.cfg").string()));
    Prefs imported = window->Preferences();
    // These two folders belong to each installation and differ by design of the test, so they are
    // evened out before the whole structures are compared.
    imported.editorFolder = exported.editorFolder;
    imported.spareFolder = exported.spareFolder;
    EXPECT_EQ(imported, exported);
    EXPECT_EQ(ReadFile(clean.Path() / "orbelin-ed.ini"), exportedIni);
    window->Close();
    harness::PumpUntilIdle();
    // Compared after the second window has closed too, so both sides are in the state a finished
    // session leaves.
    EXPECT_EQ(ReadFile(clean.Path() / "templates.cfg"), ReadFile(mine.Path() / "templates.cfg"));
    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
}

}  // namespace
}  // namespace shell
