/*
 * Checks that a profile survives saving and loading, that damage refuses the whole file with an
 * exact message, and that paths turn relative and full again. The first test writes to a real
 * scratch folder and compares bytes with a golden file; the other tests that need files keep them
 * in memory. One helper builds the sample choices against a folder the caller passes, so the same
 * production can be saved in different places.
 */
#include "editor/publish/publish_profile.h"

#include <gtest/gtest.h>

#include "base/ascii.h"
#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace publish {
namespace {

#if defined(_WIN32)
#define SEP "\\"
#define ROOT "C:\\"
#else
#define SEP "/"
#define ROOT "/"
#endif

// The folder must end in a separator, since file names are appended straight to it. The second
// list stays empty.
PublishProfile ZephorinProfile(const std::string& folder) {
    PublishProfile profile;
    profile.productionType = 2;
    profile.scriptPath = folder + "intro.pq";
    // The order of the numbers has no effect; each is only an index into ticked.
    for (int box : {6, 11, 13, 15, 19, 10}) profile.ticked[static_cast<size_t>(box)] = true;
    profile.picturePath = folder + "info.jpg";
    profile.firstList = {"intro", "gfx\\logo.gif", "b.gif", "movies\\intro.mpg"};
    return profile;
}

TEST(PublishProfile, SavedProfileMatchesTheGoldenFileAndLoadsBack) {
    base::testing::ScratchFolder scratch;
    const std::string folder = scratch.Text() + SEP;
    const std::string path = folder + "intro.pup";
    base::FileSystem& files = base::RealFileSystem();
    const PublishProfile profile = ZephorinProfile(folder);
    ASSERT_TRUE(SaveProfile(files, path, profile));
    // Comparing bytes also catches a changed key order or line end. The golden file can match
    // wherever the scratch folder lies, because script and picture are stored relative to the
    // profile.
    EXPECT_EQ(base::testing::ReadBytes(path),
              base::testing::ReadBytes(ORBELIN_PUBLISH_TESTDATA "/zephorin.pup"));

    const base::Result<PublishProfile> loaded = LoadProfile(files, path);
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(loaded->productionType, 2);
    EXPECT_EQ(loaded->scriptPath, profile.scriptPath);
    EXPECT_EQ(loaded->picturePath, profile.picturePath);
    EXPECT_EQ(loaded->ticked, profile.ticked);
    EXPECT_EQ(loaded->firstList, profile.firstList);
    EXPECT_TRUE(loaded->secondList.empty());
}

TEST(PublishProfile, AProfileMovedWithItsScriptStillFindsIt) {
    base::testing::MemoryFileSystem files;
    ASSERT_TRUE(SaveProfile(files, ROOT "old" SEP "intro.pup", ZephorinProfile(ROOT "old" SEP)));
    const base::Result<std::string> text = files.ReadAll(ROOT "old" SEP "intro.pup");
    ASSERT_TRUE(text);
    files.Put(ROOT "new" SEP "place" SEP "intro.pup", *text);
    // Only the profile's text was put into the new folder, so loading must work without the script
    // being there.
    const base::Result<PublishProfile> loaded = LoadProfile(files, ROOT "new" SEP "place" SEP "intro.pup");
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(loaded->scriptPath, ROOT "new" SEP "place" SEP "intro.pq");
}

TEST(PublishProfile, ListsAreWrittenOnlyWithEntriesAndReadOneAtATime) {
    base::testing::MemoryFileSystem files;
    PublishProfile profile = ZephorinProfile(ROOT "p" SEP);
    profile.firstList.clear();
    profile.secondList = {"avos", "a.gif"};
    ASSERT_TRUE(SaveProfile(files, ROOT "p" SEP "x.pup", profile));
    const std::string text = *files.ReadAll(ROOT "p" SEP "x.pup");
    EXPECT_EQ(text.find("[first]"), std::string::npos);
    // The count includes the base name at index 0, so one name and one file give n=2.
    EXPECT_NE(text.find("[second]\r\nn=2\r\n0=avos\r\n1=a.gif\r\n"), std::string::npos);

    const auto first = LoadProfileList(files, ROOT "p" SEP "x.pup", false);
    ASSERT_TRUE(first);
    // A list that is absent is a success without a value; only damage makes the result itself
    // fail.
    EXPECT_FALSE(first->has_value());
    const auto second = LoadProfileList(files, ROOT "p" SEP "x.pup", true);
    ASSERT_TRUE(second);
    EXPECT_EQ(**second, (std::vector<std::string>{"avos", "a.gif"}));
}

TEST(PublishProfile, DamagedOrTruncatedProfilesLoadNothingAndSaySo) {
    // Loaded untouched first, so that each later refusal can only come from the one edit its case
    // makes.
    const std::string good =
        "[values]\r\nSELcheck=3\r\nedit1=intro.pq\r\ncb10=0\r\ncb5=0\r\ncb6=1\r\ncb7=0\r\ncb8=0\r\ncb9=0\r\n"
        "cb11=1\r\ncb12=0\r\ncb13=0\r\ncb14=0\r\ncb15=1\r\ncb16=0\r\ncb17=0\r\ncb18=0\r\ncb20=0\r\nedit2=\r\n"
        "cb19=1\r\n\r\n[first]\r\nn=2\r\n0=intro\r\n1=a.gif\r\n";
    base::testing::MemoryFileSystem files;
    files.Put("p.pup", good);
    const base::Result<PublishProfile> loaded = LoadProfile(files, "p.pup");
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(loaded->productionType, 3);
    EXPECT_EQ(loaded->firstList, (std::vector<std::string>{"intro", "a.gif"}));

    struct Case {
        std::string from, to, damage;
    };
    // Each "from" must occur in the good text, because replace throws when find returns npos.
    const Case cases[] = {
        {"SELcheck=3", "SELcheck=three", "[values] SELcheck is missing or not a number"},
        {"SELcheck=3", "SELcheck=7", "[values] SELcheck is not a production type"},
        {"cb14=0\r\n", "", "[values] cb14 is missing or not a number"},
        {"cb19=1", "cb19=", "[values] cb19 is missing or not a number"},
        {"n=2", "n=x", "[first] n is missing or not a number"},
        {"n=2", "n=-1", "[first] n is negative"},
        {"1=a.gif\r\n", "", "[first] holds 1 of its 2 entries"},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy each round, so the damages do not add up.
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        files.Put("p.pup", text);
        const base::Result<PublishProfile> damaged = LoadProfile(files, "p.pup");
        ASSERT_FALSE(damaged) << c.damage;
        EXPECT_EQ(damaged.Message(), "p.pup: the publish profile is damaged (" + c.damage + "); nothing was loaded");
    }
    // A profile cut off in the middle of its options.
    files.Put("p.pup", good.substr(0, good.find("cb12")));
    EXPECT_FALSE(LoadProfile(files, "p.pup"));
}

TEST(PublishProfile, RelativeAndExpandedPaths) {
    struct Case {
        std::string folder, path, relative;
    };
    // The second case differs from its folder in letter case only: p and P count as the same
    // folder. The fourth climbs out of q and p, then enters r.
    const Case cases[] = {
        {ROOT "p" SEP, ROOT "p" SEP "intro.pq", "intro.pq"},
        {ROOT "p" SEP, ROOT "P" SEP "sub" SEP "intro.pq", "sub" SEP "intro.pq"},
        {ROOT "p" SEP "q" SEP, ROOT "p" SEP "intro.pq", ".." SEP "intro.pq"},
        {ROOT "p" SEP "q" SEP, ROOT "r" SEP "intro.pq", ".." SEP ".." SEP "r" SEP "intro.pq"},
        {ROOT "p" SEP, "intro.pq", "intro.pq"},
        {ROOT "p" SEP, "", ""},
#if defined(_WIN32)
        {"C:\\p\\", "D:\\p\\intro.pq", "D:\\p\\intro.pq"},  // another drive stays absolute
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativePath(c.folder, c.path), c.relative) << c.path;
        // A path that is empty or already relative is left out, since expanding puts the folder in
        // front of it. The comparison ignores case because the P case may come back with the
        // folder's own p.
        if (!c.path.empty() && c.path != "intro.pq") {
            std::string expanded = ExpandPath(c.folder, c.relative);
            EXPECT_TRUE(base::AsciiEqualNoCase(expanded, c.path)) << expanded;
        }
    }
    // The "." drops out and the ".." takes away q, leaving p, x and the file.
    EXPECT_EQ(ExpandPath(ROOT "p" SEP "q" SEP, "." SEP ".." SEP "x" SEP "a.pq"), ROOT "p" SEP "x" SEP "a.pq");
}

}  // namespace
}  // namespace publish
