/*
 * Tests the production's life on disk with small made-up program files, and the options built for
 * a stand-alone program.
 */
#include "player/own_production.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/scratch_folder.h"
#include "runtime/tarnwick/appended_bundle.h"

namespace player {
namespace {

TEST(OwnProduction, AProgramWithAProductionPlaysItFromATemporaryFolder) {
    base::testing::ScratchFolder scratch;
    // The bundle's text is arbitrary, as it is only unpacked and never played.
    const std::string program = scratch.Write("intro.exe", tarnwick::AppendBundle("MZ player", "LFRM production"));
    std::string folder;
    {
        const OwnProduction own(program);
        ASSERT_TRUE(own.Carried()) << own.Error();
        EXPECT_EQ(std::filesystem::path(own.Path()).filename(), "intro.pqd");
        EXPECT_EQ(base::testing::ReadBytes(own.Path()), "LFRM production");
        // Kept outside the inner scope, whose end destroys the object and must remove the folder.
        folder = std::filesystem::path(own.Path()).parent_path().string();
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(OwnProduction, APlainPlayerCarriesNone) {
    base::testing::ScratchFolder scratch;
    const OwnProduction plain(scratch.Write("orbelin.exe", "MZ a player without anything appended"));
    EXPECT_FALSE(plain.Carried());
    EXPECT_EQ(plain.Error(), "");
    // A program file that cannot be read counts as a plain player.
    const OwnProduction missing(scratch.File("gone.exe"));
    EXPECT_FALSE(missing.Carried());
}

TEST(OwnProduction, EveryWordOfTheCommandLineGoesToTheScript) {
    // "-e" would look like an option, yet it must reach the script and leave reportErrors false.
    const std::vector<std::string_view> words = {"-e", "level", "2"};
    const ParsedCommandLine parsed = ProductionCommandLine("t/intro.pqd", words);
    EXPECT_EQ(parsed.options.scriptPath, "t/intro.pqd");
    EXPECT_EQ(parsed.options.commandLine, "-e level 2");
    EXPECT_FALSE(parsed.options.reportErrors);
    EXPECT_EQ(ProductionCommandLine("p", {}).options.commandLine, std::nullopt);
}

}  // namespace
}  // namespace player
