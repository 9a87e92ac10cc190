/*
 * Checks the include parsing, the include walk and the text search on a memory file system,
 * without the engine. The tests build on each other: the search visits files in the order of the
 * walk, and the walk follows the names the parser returns.
 */
#include "editor/shell/publish_services.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

TEST(PublishServices, IncludeLinesGiveTheirQuotedName) {
    EXPECT_EQ(IncludeName("#include \"tools.pqi\""), "tools.pqi");
    EXPECT_EQ(IncludeName("  #INCLUDE \"Sub\\a.pqi\" ; x"), "Sub\\a.pqi");
    EXPECT_EQ(IncludeName("#include \"open"), "");
    // Any line holding the word counts, whatever its quotes hold.
    EXPECT_EQ(IncludeName("print(\"#include\")"), "#include");
    EXPECT_FALSE(IncludeName("print(\"a\")").has_value());
}

TEST(PublishServices, IncludeListIsDepthFirstFromTheScriptsFolderEachNameOnce) {
    base::testing::MemoryFileSystem fs;
    // The third line repeats the first in other letter case and adds nothing. The walk enters
    // lib\one.pqi at once, so lib\deep.pqi comes before two.pqi.
    fs.Put("d:\\show\\main.pq", "#include \"lib\\one.pqi\"\r\n#include \"two.pqi\"\r\n#include \"LIB\\ONE.PQI\"\r\n");
    // The engine resolves nested names from the script's folder too.
    fs.Put("d:\\show\\lib\\one.pqi", "#include \"lib\\deep.pqi\"\r\n");
    fs.Put("d:\\show\\lib\\deep.pqi", "; deep\r\n");
    // A name is listed before its file is read, so missing.pqi appears although it does not exist.
    fs.Put("d:\\show\\two.pqi", "#include \"missing.pqi\"\r\n");
    EXPECT_EQ(IncludeFileList(fs, "d:\\show\\main.pq"),
              (std::vector<std::string>{"main.pq", "lib\\one.pqi", "lib\\deep.pqi", "two.pqi", "missing.pqi"}));
}

TEST(PublishServices, TheFirstFileHoldingTheTextWinsWithoutRegardToCase) {
    base::testing::MemoryFileSystem fs;
    fs.Put("d:\\show\\main.pq", "#include \"lib\\one.pqi\"\r\nload(\"intro.bmp\")\r\n");
    // Both files hold intro.bmp. The script wins because it is searched whole before its includes,
    // even though its include line stands above the match.
    fs.Put("d:\\show\\lib\\one.pqi", "play(\"Theme.WAV\")\r\nload(\"intro.bmp\")\r\n");
    EXPECT_EQ(FindFileHoldingText(fs, "d:\\show\\main.pq", "theme.wav"), "d:\\show\\lib\\one.pqi");
    EXPECT_EQ(FindFileHoldingText(fs, "d:\\show\\main.pq", "intro.bmp"), "d:\\show\\main.pq");
    EXPECT_FALSE(FindFileHoldingText(fs, "d:\\show\\main.pq", "absent.png").has_value());
    // The list still holds gone.pq itself, but its read fails and is skipped, which leaves no
    // match.
    EXPECT_FALSE(FindFileHoldingText(fs, "d:\\show\\gone.pq", "x").has_value());
}

}  // namespace
}  // namespace shell
