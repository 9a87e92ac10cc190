/*
 * Checks the trailer arithmetic in memory first, then the same layout through real files, and last
 * the exported call from end to end. The file tests work in a scratch folder, and the MakeExe test
 * needs a built player where the library looks for one.
 */
#include "runtime/tarnwick/tarnwick.h"

#include <gtest/gtest.h>

#include "base/testing/scratch_folder.h"
#include "runtime/tarnwick/appended_bundle.h"

namespace tarnwick {
namespace {

// 10 program bytes, 11 bundle bytes and a 16-byte trailer make 37, so the place must be offset 37
// - 16 - 11 = 10 with length 11.
TEST(AppendedBundle, TheTrailerFindsTheBundleBehindTheProgram) {
    const std::string file = AppendBundle("MZ program", "LFRM bundle");
    EXPECT_EQ(file.size(), 10u + 11u + kTrailerBytes);
    const std::optional<BundlePlace> place = PlaceOfBundle(file.substr(file.size() - kTrailerBytes), file.size());
    ASSERT_TRUE(place);
    EXPECT_EQ(file.substr(place->offset, place->length), "LFRM bundle");
}

TEST(AppendedBundle, ATrailerThatDoesNotFitIsNoBundle) {
    const std::string good = AppendBundle("MZ", "bundle");
    const std::string trailer = good.substr(good.size() - kTrailerBytes);
    // The trailer tells of 6 bytes, but only 5 lie before it.
    EXPECT_FALSE(PlaceOfBundle(trailer, kTrailerBytes + 5));  // longer than the file
    // An exact fit is accepted: the bundle then starts at offset 0.
    EXPECT_TRUE(PlaceOfBundle(trailer, kTrailerBytes + 6));
    std::string badMagic = trailer;
    badMagic.back() = 'X';
    EXPECT_FALSE(PlaceOfBundle(badMagic, 100));
    const std::string empty = AppendBundle("MZ", "");
    EXPECT_FALSE(PlaceOfBundle(empty.substr(empty.size() - kTrailerBytes), empty.size()));
    std::string huge = trailer;
    // The largest 64-bit length would wrap to a small number if the trailer size were added to it
    // before the comparison.
    huge.replace(0, 8, std::string(8, '\xFF'));
    EXPECT_FALSE(PlaceOfBundle(huge, 100));
    EXPECT_FALSE(PlaceOfBundle("short", 100));
}

TEST(AppendedBundle, AProgramFileIsReadForItsBundle) {
    base::testing::ScratchFolder scratch;
    const std::string plain = scratch.Write("plain.exe", "MZ just a program, long enough to hold a trailer");
    const std::string made = scratch.Write("made.exe", AppendBundle("MZ program", "the bundle"));
    const auto none = ReadAppendedBundle(plain);
    ASSERT_TRUE(none.IsOk());
    // Carrying no bundle is a success with an empty optional, so both layers are checked.
    EXPECT_FALSE(none->has_value());
    const auto found = ReadAppendedBundle(made);
    ASSERT_TRUE(found.IsOk());
    EXPECT_EQ(found->value_or(""), "the bundle");
    EXPECT_FALSE(ReadAppendedBundle(scratch.File("missing.exe")).IsOk());
}

TEST(MakeExe, ThePlayerBesideTheLibraryWithTheBundleAppended) {
    base::testing::ScratchFolder scratch;
    const std::string bundle = scratch.Write("intro.pqd", "LFRM the production");
    const std::string program = scratch.File("intro.exe");
    ASSERT_EQ(MakeExe(bundle.c_str(), program.c_str()), 1);
    const auto carried = ReadAppendedBundle(program);
    ASSERT_TRUE(carried.IsOk());
    EXPECT_EQ(carried->value_or(""), "LFRM the production");
    // The bundle and trailer come to only 35 bytes, so the rest has to be a real player.
    EXPECT_GT(scratch.Read("intro.exe").size(), 10000u);  // the player itself

    // A bundle that cannot be read leaves the program as it was.
    scratch.Write("old.exe", "old program");
    EXPECT_EQ(MakeExe(scratch.File("missing.pqd").c_str(), scratch.File("old.exe").c_str()), 0);
    EXPECT_EQ(scratch.Read("old.exe"), "old program");
    EXPECT_EQ(MakeExe(nullptr, program.c_str()), 0);
}

}  // namespace
}  // namespace tarnwick
