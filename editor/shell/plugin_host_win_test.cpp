// The plug-in host in the real main window, with the test plug-in library
// in the editor folder's "plugins": what the plug-in receives, and in
// which order, is read back from the log it writes.
#include "editor/shell/plugin_host_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/select_plugin_win.h"
#include "editor/shell/testing/join_text.h"
#include "ui/harness/harness_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

using shell_testing::Cat;

class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        folder_ = Cat(scratch_.Text(), "\\");
        CreateDirectoryA(Cat(folder_, "plugins").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(ORBELIN_TEST_EDITOR_PLUGIN, Cat(folder_, "plugins\\test_sketch.dll").c_str(), FALSE));
        // Not a plug-in: skipped, and the editor goes on.
        scratch_.Write("plugins/broken.dll", "not a library");
        log_ = Cat(folder_, "plugin.log");
        SetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", log_.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", nullptr);
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    std::unique_ptr<MainWindow> Start() {
        MainWindowSetup setup;
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = folder_;
        auto window = std::make_unique<MainWindow>(setup);
        window->Show();
        harness::PumpUntilIdle();
        return window;
    }

    // The plug-in's log lines since the last call.
    std::vector<std::string> NewLogLines() {
        std::istringstream text(base::testing::ReadBytes(log_));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(seen_, lines.size())), lines.end());
        seen_ = lines.size();
        return fresh;
    }

    base::testing::ScratchFolder scratch_;
    std::string folder_;
    std::string log_;
    size_t seen_ = 0;
    PluginHostParts parts_{base::RealFileSystem(), WindowsLibraryLoader()};
    base::RegistrySettingsStore settings_;
};

std::string PluginScreenshot(const char* name) { return Cat(ORBELIN_SCREENSHOT_DIR, "/", name); }

TEST_F(PluginHostTest, ThePluginIsListedOpensItsFilesGetsTheMessagesAndIsClosedThenUnloaded) {
    auto window = Start();
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(NewLogLines(),
              (std::vector<std::string>{"connect version 1 zero 0", "config yes 0", "project none"}));
    ui::MenuItem* pluginsMenu = window->MainMenu().Find("PluginsMenu");
    ASSERT_NE(pluginsMenu, nullptr);
    EXPECT_TRUE(pluginsMenu->Visible());
    ui::MenuItem* newSketch = window->MainMenu().Find("P000000000");
    ASSERT_NE(newSketch, nullptr);
    EXPECT_EQ(newSketch->Caption(), "New test sketch");
    const std::vector<ListedTool> listed = parts_.EditorPlugins();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Test sketch plug-in");
    EXPECT_EQ(listed[0].version, "1.3");
    EXPECT_EQ(window->MainMenu().Find("InternalPlugin5")->Visible(), false);
    EXPECT_EQ(window->MainMenu().Find("InternalPlugin1")->Visible(), true);

    // Opening a file of its kind opens its page.
    const std::string sketch = scratch_.Write("drawing.skt", "lines");
    window->Pages().LoadFile(sketch, "");
    harness::PumpUntilIdle();
    PageList& pages = window->Pages().Pages();
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.At(1).FileName, sketch);
    EXPECT_EQ(pages.At(1).PluginId, "PL:Etest_sketch");
    std::vector<std::string> lines = NewLogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], Cat("open ", sketch));
    EXPECT_EQ(lines[1], "title drawing.skt");
    EXPECT_EQ(lines[2], "project last none");  // no project: nothing kept, nothing listed
    EXPECT_EQ(lines[3].rfind("colour ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("accent ", 0), 0u);
    EXPECT_TRUE(harness::SaveScreenshot(window->Handle(), PluginScreenshot("editor_plugin_page.png")));

    // Leaving the page and coming back; a dropped path.
    window->Pages().NewFile(false);
    window->Pages().ActivatePage(1);
    SendDroppedPath(static_cast<HWND>(pages.At(1).Handle), "C:\\art\\dropped.bmp");
    EXPECT_EQ(NewLogLines(), (std::vector<std::string>{"activate 0 0", "activate 1 application",
                                                        "drop 0 C:\\art\\dropped.bmp"}));

    // The editor application left and entered again.
    window->ApplicationEvents1Deactivate();
    window->ApplicationEvents1Activate();
    EXPECT_EQ(NewLogLines(), (std::vector<std::string>{"activate 0 0", "activate 1 application"}));

    // A skin change gives it both colours again.
    parts_.SkinChanged();
    lines = NewLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("colour ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("accent ", 0), 0u);

    // A Save As that gives no name keeps the page's name.
    window->Pages().MenuCommand("Enregistrersous1Click", 0);
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{"save 1"});
    EXPECT_EQ(pages.At(1).FileName, sketch);

    // The new-document command makes a page of its own.
    newSketch->Click();
    harness::PumpUntilIdle();
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.At(3).PluginId, "PL:Etest_sketch");
    EXPECT_NE(pages.At(3).Handle, nullptr);
    lines = NewLogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "new");
    EXPECT_EQ(lines[1], "activate 0 0");  // the page it left, once the new page is made

    // At close every page is closed, then the plug-in is unloaded.
    window->Close();
    harness::PumpUntilIdle();
    lines = NewLogLines();
    std::vector<std::string> closing;
    for (const std::string& line : lines) {
        if (line.rfind("close", 0) == 0 || line == "unload") closing.push_back(line);
    }
    EXPECT_EQ(closing, (std::vector<std::string>{"close  0", Cat("close ", sketch, " 0"), "unload"}));
}

TEST_F(PluginHostTest, AFileTwoToolsOpenBringsTheChoice) {
    auto window = Start();
    ASSERT_TRUE(window->Started());
    const std::string tune = scratch_.Write("tune.wav", "RIFF");
    PageList& pages = window->Pages().Pages();

    std::vector<std::string> offered;
    harness::WhenWindowShown(std::string(kSelectPluginClass), [&](HWND box) {
        HWND list = harness::FindChildWindow(box, "ComboBox");
        const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = {};
            SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            offered.emplace_back(text);
        }
        harness::Click(harness::FindChildWindow(box, "Button", "CANCEL"));
    });
    window->Pages().LoadFile(tune, "");
    harness::PumpUntilIdle();
    EXPECT_EQ(offered, (std::vector<std::string>{"Production Assistant", "AVOs editor"}));
    EXPECT_EQ(pages.Count(), 0);

    // The second choice opens the AVO editor's page, which says the tool is
    // not installed; choosing it again re-activates the same page.
    for (int round = 0; round < 2; ++round) {
        harness::WhenWindowShown(std::string(kSelectPluginClass), [&](HWND box) {
            HWND list = harness::FindChildWindow(box, "ComboBox");
            SendMessageA(list, CB_SETCURSEL, 1, 0);
            harness::Click(harness::FindChildWindow(box, "Button", "OK"));
        });
        window->Pages().LoadFile(tune, "");
        harness::PumpUntilIdle();
    }
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.At(1).ToolCode, -51276);
    EXPECT_EQ(pages.At(1).PluginId, "PL:IAVOED");
    EXPECT_TRUE(harness::SaveScreenshot(window->Handle(), PluginScreenshot("editor_tool_not_installed.png")));

    // With the remembered id no question is asked.
    window->Pages().LoadFile(tune, "PL:IAVOED");
    harness::PumpUntilIdle();
    EXPECT_EQ(pages.Count(), 1);
    window->Close();
    harness::PumpUntilIdle();
}

}  // namespace
}  // namespace shell
