/*
 * Checks the skin list and the choices against an in-memory file system, then parses the real skin
 * files from a folder on disk. The first test follows one list through its life: it is built, its
 * items are chosen by index, and one file is removed before its item is chosen. The second test
 * covers the files themselves, which the first replaces with short texts.
 */
#include "editor/shell/skins_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

using base::testing::MemoryFileSystem;

TEST(SkinsMenu, ListsTheSkinFilesSortedThenWindows) {
    MemoryFileSystem fs;
    fs.Put("C:/Ed/skins/default.kskn", "[FormColor]\nColor = #D4D0C8\nActiveColor = #3A6EA5\n");
    fs.Put("C:/Ed/skins/blue.kskn", "[FormColor]\nColor = #C9D8EC\nActiveColor = #1F4E96\n");
    fs.Put("C:/Ed/skins/notes.txt", "");
    // A folder with the skin extension and a text file beside the skins must both stay out of the
    // list.
    ASSERT_TRUE(fs.MakeFolder("C:/Ed/skins/old.kskn"));
    const std::vector<SkinMenuItem> items = SkinMenuItems(fs, "C:\\Ed\\", "windows");
    EXPECT_EQ(items, (std::vector<SkinMenuItem>{
                         {"blue", "blue", 0}, {"default", "default", 0}, {"windows", "no_skin_at_all_0", 1}}));

    MemoryFileSystem empty;
    EXPECT_EQ(SkinMenuItems(empty, "C:\\Ed\\", "windows").size(), 1u);

    const SkinChoice blue = ChooseSkin(fs, "C:\\Ed\\", items[0], 0x123456, 0xC8D0D4);
    EXPECT_EQ(blue.skinName, "blue");
    EXPECT_EQ(blue.skinFile, "C:\\Ed\\skins\\blue.kskn");
    // The file writes red first and the stored value has red in the lowest byte: #C9D8EC becomes
    // 0xECD8C9.
    EXPECT_EQ(blue.colors.formColor, 0xECD8C9);
    EXPECT_EQ(blue.colors.accent, 0x964E1F);

    // "windows" keeps the accent the main window had.
    const SkinChoice none = ChooseSkin(fs, "C:\\Ed\\", items[2], 0x964E1F, 0xC8D0D4);
    EXPECT_EQ(none, (SkinChoice{"no_skin_at_all_0", "", {0xC8D0D4, 0x964E1F}}));

    // A skin removed since the menu was built gives no colours.
    ASSERT_TRUE(fs.Remove("C:/Ed/skins/default.kskn"));
    // The accent 1 and face 2 passed in must not show up in the result: they serve the "windows"
    // item, not a failed read.
    EXPECT_EQ(ChooseSkin(fs, "C:\\Ed\\", items[1], 1, 2).colors, (ui::SkinColors{-1, -1}));
}

TEST(SkinsMenu, EveryShippedSkinGivesBothColours) {
    int shipped = 0;
    for (const auto& file : std::filesystem::directory_iterator(ORBELIN_SHELL_SKINS_DIR)) {
        if (file.path().extension() != ".kskn") continue;
        ++shipped;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const ui::SkinParse parsed = ui::ParseSkin(text.str(), file.path().filename().string());
        // This has to be an ASSERT, since the next step dereferences the parsed skin.
        ASSERT_TRUE(parsed.skin) << parsed.error;
        const ui::SkinColors colors = ui::ReadSkinColors(*parsed.skin);
        EXPECT_NE(colors.formColor, -1) << file.path();
        EXPECT_NE(colors.accent, -1) << file.path();
    }
    // Without this count an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(shipped, 2);  // "default" and "blue" at least
}

}  // namespace
}  // namespace shell
