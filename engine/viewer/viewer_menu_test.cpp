/*
 * Checks the viewer's context menu, the editor's command line and the headless behaviour of the
 * menu functions. The first two are compared directly with expected entries and text. The last
 * runs on a fixture that collects everything the engine prints, so that silence can be checked as
 * well as messages.
 */
#include "engine/viewer/viewer_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/viewer/edit_with.h"
#include "engine/viewer/viewer_test_support.h"
#include "video/video.h"

namespace viewer {
namespace {

std::vector<std::string> MenuEntries() {
    // Reads entries by index from 0 until the video library answers 0, so the order of the entries
    // is compared too.
    std::vector<std::string> entries;
    char text[256];
    for (int32_t i = 0; VideoTestGetContextMenuEntry(i, text, sizeof text) != 0; ++i)
        entries.emplace_back(text);
    return entries;
}

TEST(SetupContextMenu, OffersTheEntriesTheProductionFlagsAllow) {
    struct Case {
        uint32_t flags;
        bool hidden;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> all = {"Edit With Orbelin Editor", "View sources", "Save on disk"};
    // Bit 0x10000 brings all three entries and bit 0x40000 makes the menu visible, so 0x50000 does
    // both. With neither, as for 0 or 0x20000, the menu is hidden yet still holds "Save on disk".
    const Case cases[] = {
        {0x10000, true, all},
        {0x50000, false, all},
        {0x40000, false, {"Save on disk"}},
        {0, true, {"Save on disk"}},
        {0x20000, true, {"Save on disk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        VideoRelease();  // forgets the entries of the last case
        EngineState state{};
        state.productionFlags = c.flags;
        SetupContextMenu(&state);
        EXPECT_EQ(MenuEntries(), c.entries);
        EXPECT_EQ(VideoTestIsContextMenuHidden() != 0, c.hidden);
    }
    // Every script load sets the menu up again; it keeps one of each entry.
    VideoRelease();
    EngineState state{};
    state.productionFlags = 0x50000;
    SetupContextMenu(&state);
    SetupContextMenu(&state);
    EXPECT_EQ(MenuEntries(), all);
    VideoRelease();
}

TEST(EditorCommandLine, QuotesTheBootstrapAndTheSavedScript) {
    EXPECT_EQ(EditorCommandLine("C:\\Program Files\\Orbelin Viewer", "D:\\My Shows\\intro.pq"),
              "\"C:\\Program Files\\Orbelin Viewer\\system\\Sprigmoor.exe\" \"D:\\My Shows\\intro.pq\"");
    // Empty paths keep their quotes, so the script stays a separate, empty argument.
    EXPECT_EQ(EditorCommandLine("", ""), "\"\\system\\Sprigmoor.exe\" \"\"");
}

std::string& Console() {
    // Static, because the print callback captures nothing and can only reach text that outlives
    // the fixture.
    static std::string text;
    return text;
}

class HeadlessMenuFunctions : public testing::ViewerStateTest {
protected:
    void SetUp() override {
        ViewerStateTest::SetUp();
        Console().clear();
        engine::SetPrintCallback([](const char* text) { Console() += text; });
    }
    void TearDown() override {
        engine::SetPrintCallback(nullptr);
        ViewerStateTest::TearDown();
    }
};

// Without windows the save dialog counts as cancelled: nothing is written,
// and the editor's bootstrap is not started, which is said on the console.
TEST_F(HeadlessMenuFunctions, SaveIsCancelledAndTheEditorIsNotStarted) {
    engine::State().productionFlags = 0x10000;
    SaveOnDisk(&engine::State());
    ViewSources(&engine::State());
    EXPECT_EQ(SavedPath(), "");
    EXPECT_EQ(Console(), "");
    EditWithEditor(&engine::State());
    EXPECT_EQ(Console(), "    - Error cannot execute Orbelin Editor \r\n");
}

}  // namespace
}  // namespace viewer
