/*
 * Checks the publishing rules on literal texts and flag words, without files or windows. The
 * PublishPlan tests cover flags, paths, storage order and the encoder's text; the PublishList
 * tests cover the rules of the file list. Many cases sit right at a limit, such as 12 against 13
 * characters, so a change to a limit or to the order of tests shows up here. The loops stream the
 * input into the failure message to tell which case broke.
 */
#include "editor/publish/publish_plan.h"

#include <gtest/gtest.h>

namespace publish {
namespace {

TEST(PublishPlan, ProductionFlagsFollowTheViewableNoIntroductionAndMenuBoxes) {
    struct Case {
        uint16_t publish;
        uint32_t production;
    };
    // The last case sets every bit: the menu bit is still missing from the result, because
    // kNoContextMenus takes it away.
    const Case cases[] = {
        {kScriptProtected, kProductionContextMenu},
        {kScriptProtected | kNoContextMenus, 0},
        {kScriptViewable, kProductionSourceKept | kProductionContextMenu},
        {kStandaloneProgram | kNoIntroduction | kNoContextMenus, kProductionNoIntroduction},
        {0xFFFF, kProductionSourceKept | kProductionNoIntroduction},
    };
    for (const Case& c : cases) EXPECT_EQ(ProductionFlagsOf(c.publish), c.production) << c.publish;
}

TEST(PublishPlan, ScriptFormsAndBundleExtensionsPerProductionType) {
    EXPECT_EQ(ScriptFormOf(kScriptCopy), ScriptForm::kCopy);
    // The bundle flag has no say in the script form; only the viewable flag counts here.
    EXPECT_EQ(ScriptFormOf(kZephorinBundle | kScriptViewable), ScriptForm::kViewable);
    EXPECT_EQ(ScriptFormOf(kScriptProtected), ScriptForm::kProtected);
    EXPECT_EQ(ScriptFormOf(kStandaloneProgram), ScriptForm::kProtected);
    EXPECT_EQ(ScriptFormOf(kSingleBundle), ScriptForm::kNone);
    EXPECT_EQ(ScriptFormSuffix(ScriptForm::kCopy), "b");
    EXPECT_EQ(ScriptFormSuffix(ScriptForm::kViewable), "v");
    EXPECT_EQ(ScriptFormSuffix(ScriptForm::kProtected), "s");
    EXPECT_EQ(ScriptFormSuffix(ScriptForm::kNone), "");

    EXPECT_EQ(BundleExtension(kSingleBundle), ".pqd");
    EXPECT_EQ(BundleExtension(kZephorinBundle), ".zph");
    EXPECT_EQ(BundleExtension(kLumiweaveBundle), ".lwv");
    EXPECT_EQ(BundleExtension(kStandaloneProgram), ".exe");
    // Neither of these flags chooses a bundle, so the extension is empty, just as the type is 0
    // for kWriteDataFile below.
    EXPECT_EQ(BundleExtension(kScriptCopy | kWriteDataFile), "");
    EXPECT_EQ(ProductionType(kLumiweaveBundle | kInformationFrame), 3);
    EXPECT_EQ(ProductionType(kWriteDataFile), 0);
}

TEST(PublishPlan, PathsAreJoinedWithOneSeparatorAndTakenApartAtEither) {
    EXPECT_EQ(JoinPath("", "a.pqd"), "a.pqd");
    EXPECT_EQ(JoinPath("out\\", "a.pqd"), "out\\a.pqd");
    EXPECT_EQ(JoinPath("out/", "a.pqd"), "out/a.pqd");
#if defined(_WIN32)
    EXPECT_EQ(JoinPath("c:\\out", "a.pqd"), "c:\\out\\a.pqd");
#else
    EXPECT_EQ(JoinPath("/out", "a.pqd"), "/out/a.pqd");
    // The "\" in the folder stays and only the one in the entry is turned, which pins down where
    // the replacement starts.
    EXPECT_EQ(EntrySourcePath("/p\\q/", "gfx\\logo.gif"), "/p\\q/gfx/logo.gif");
#endif
    EXPECT_EQ(FileNameOf("c:\\x/y\\info.jpg"), "info.jpg");
    EXPECT_EQ(FolderOf("c:\\x/y\\info.jpg"), "c:\\x/y\\");
    // The folder has a dot of its own; only the one in the file name may be cut at, and without
    // one the text stays whole.
    EXPECT_EQ(WithoutExtension("dir.v2\\intro.pq"), "dir.v2\\intro");
    EXPECT_EQ(WithoutExtension("dir.v2\\readme"), "dir.v2\\readme");
    EXPECT_EQ(LowerExtension("a\\B.MPG"), ".mpg");
    EXPECT_EQ(LowerExtension("a.b\\c"), "");
}

TEST(PublishPlan, EntriesThatLeaveTheScriptFolderAreNotSafe) {
    // Two of these hold ".." inside a longer component, which must not be taken for the parent
    // folder.
    for (const char* safe : {"a.gif", "gfx\\logo.gif", "gfx/x..y.gif", "...\\a.gif"}) EXPECT_TRUE(IsSafeEntry(safe)) << safe;
    // The refused entries cover each rule: empty, a leading separator of either kind, a drive,
    // ".." at the start, in the middle and at the end, and a ":" behind the name.
    for (const char* unsafe : {"", "\\a.gif", "/etc/passwd", "c:\\a.gif", "..\\a.gif", "gfx\\..\\..\\a.gif",
                               "gfx/..", "a.gif:stream"}) {
        EXPECT_FALSE(IsSafeEntry(unsafe)) << unsafe;
    }
}

TEST(PublishPlan, VideoFilesNeedThirteenCharactersAndAVideoExtension) {
    EXPECT_FALSE(IsVideoFile("clips\\a.mpg"));      // 11 characters
    EXPECT_FALSE(IsVideoFile("clips\\ab.mpg"));     // 12
    EXPECT_TRUE(IsVideoFile("clips\\abc.mpg"));     // 13
    EXPECT_TRUE(IsVideoFile("movies\\intro.mpg"));
    // Apart from the case of the letters these are the listed extensions, each in an entry of
    // exactly 13 characters.
    for (const char* video : {"movies\\x.MPEG", "movies\\xy.mpe", "movies\\xy.m1v", "movies\\x.mpal", "movies\\xy.avi"})
        EXPECT_TRUE(IsVideoFile(video)) << video;
    // All have 13 characters or more, so the extension alone decides. ".mp" and ".pe" are pieces
    // of ".mpeg" and must not match as parts of it.
    for (const char* other : {"movies\\xy.mp3", "movies\\xyz.mp", "movies\\xyz.pe", "movies\\xyz.gif"})
        EXPECT_FALSE(IsVideoFile(other)) << other;
}

TEST(PublishPlan, StorageOrderPutsVideosLastKeepingListOrder) {
    // "clips\a.mpg" has 11 characters and so does not count as a video: it keeps its place before
    // "b.gif" instead of moving to the end.
    const std::vector<std::string> list = {"intro", "movies\\intro.mpg", "clips\\a.mpg", "b.gif",
                                           "movies\\outro.avi", "a.wav"};
    EXPECT_EQ(StorageOrder(list), (std::vector<std::string>{"clips\\a.mpg", "b.gif", "a.wav",
                                                            "movies\\intro.mpg", "movies\\outro.avi"}));
    EXPECT_TRUE(StorageOrder({"intro"}).empty());
    // A list without even a base name is allowed and gives no files.
    EXPECT_TRUE(StorageOrder({}).empty());
}

TEST(PublishPlan, EncoderParameterFileLines) {
    const std::string text = EncoderParameterText("c:\\pics\\info.jpg", "c:\\out\\info.mpg");
    EXPECT_EQ(text,
              "PATTERN IBBBPBBBBP\r\n"
              "OUTPUT c:\\out\\info.mpg\r\n"
              "YUV_SIZE 352x240\r\n"
              "BASE_FILE_FORMAT JPEG\r\n"
              "INPUT_CONVERT *\r\n"
              "GOP_SIZE 30\r\n"
              "SLICES_PER_FRAME 1\r\n"
              "INPUT_DIR c:\\pics\\\r\n"
              "INPUT\r\n"
              "info.jpg\r\ninfo.jpg\r\ninfo.jpg\r\n"
              "END_INPUT\r\n"
              "PIXEL HALF\r\n"
              "RANGE 10\r\n"
              "PSEARCH_ALG LOGARITHMIC\r\n"
              "BSEARCH_ALG CROSS2\r\n"
              "IQSCALE 8\r\n"
              "PQSCALE 10\r\n"
              "BQSCALE 25\r\n"
              "REFERENCE_FRAME DECODED\r\n"
              "USER_DATA  ./\r\n");
    // A picture without a folder is looked for in the current one.
    EXPECT_NE(EncoderParameterText("info.jpg", "info.mpg").find("INPUT_DIR .\\\r\n"), std::string::npos);
}

TEST(PublishList, ScriptStringsThatLookLikeFileNames) {
    for (const char* name : {"gfx\\logo.gif", "sound.mp3", "a.b", "x.jpeg"}) EXPECT_TRUE(LooksLikeFileName(name)) << name;
    // "version.12345" has one character too many after the dot, "a." has none, and ".gif" starts
    // with its dot.
    for (const char* text : {"readme", "version.12345", ".gif", "http://host/a.gif", "", "a.", "."})
        EXPECT_FALSE(LooksLikeFileName(text)) << text;
    EXPECT_TRUE(LooksLikeFileName("HTTP://host/a.gif"));  // only the exact prefix is left out
}

TEST(PublishList, StandardObjectsAreTheEightyFiveNamesWithoutCase) {
    EXPECT_EQ(StandardObjects().size(), 85u);
    // IsStandardObject searches by halves, so a table out of order would miss names it holds.
    EXPECT_TRUE(std::is_sorted(StandardObjects().begin(), StandardObjects().end()));
    EXPECT_TRUE(IsStandardObject("Cross.FX"));
    EXPECT_TRUE(IsStandardObject("panel16.pnl"));
    EXPECT_FALSE(IsStandardObject("panel17.pnl"));
    EXPECT_FALSE(IsStandardObject("gfx\\cross.fx"));  // the whole entry is compared
}

TEST(PublishList, SkinFilesAndTheFiveBitmapsASkinNeeds) {
    EXPECT_TRUE(IsSkinFileName("Screen.BMP"));
    EXPECT_TRUE(IsSkinFileName("desc.txt"));
    EXPECT_FALSE(IsSkinFileName("xban1.bmp"));
    EXPECT_TRUE(IsSkinEntry("SKIN\\logo.bmp"));
    EXPECT_FALSE(IsSkinEntry("skin\\a.bmp"));
    EXPECT_FALSE(IsSkinEntry("gfx\\screen.bmp"));

    // Four of the five bitmaps are there, one with a capital letter, so just "vmenu.bmp" is
    // reported.
    std::vector<std::string> list = {"intro", "skin\\buttons.bmp", "skin\\Control.bmp", "skin\\screen.bmp",
                                     "skin\\status.bmp"};
    EXPECT_FALSE(HasAllSkinBitmaps(list));
    EXPECT_EQ(MissingSkinFiles(list), "skin\\vmenu.bmp\r\n");
    // The folder does not matter: a bitmap outside "skin" completes the set.
    list.push_back("other\\vmenu.bmp");
    EXPECT_TRUE(HasAllSkinBitmaps(list));
    EXPECT_EQ(MissingSkinFiles(list), "");
    // The single entry is the base name, so "screen.bmp" does not count and all five are reported.
    EXPECT_EQ(MissingSkinFiles({"screen.bmp"}),
              "skin\\buttons.bmp\r\nskin\\control.bmp\r\nskin\\screen.bmp\r\nskin\\status.bmp\r\nskin\\vmenu.bmp\r\n");
}

TEST(PublishList, TheTreeLeavesOutTheSuitesOwnFiles) {
    for (const char* own : {"intro.pq", "intro.PQV", "a.pqi", "b.pup", "x.exe", "y.lwv"}) EXPECT_TRUE(IsHiddenFromTree(own)) << own;
    // ".p" is the beginning of listed extensions and ".pqx" differs in its last letter; neither
    // may match, and a name without an extension is shown.
    for (const char* shown : {"a.gif", "b.txt", "readme", "a.p", "a.pqx"}) EXPECT_FALSE(IsHiddenFromTree(shown)) << shown;
}

TEST(PublishList, SizeTextGroupsDigitsByThree) {
    // Seven digits give two blanks; 999 and 1000 below are the two sides of the first one.
    EXPECT_EQ(SizeText(1234567), "1 234 567");
    EXPECT_EQ(SizeText(999), "999");
    EXPECT_EQ(SizeText(1000), "1 000");
    EXPECT_EQ(SizeText(0), "0");
    EXPECT_EQ(SizeText(-1), "???");
    EXPECT_EQ(SizeText(5'000'000'000), "5 000 000 000");  // sizes are 64-bit
}

}  // namespace
}  // namespace publish
