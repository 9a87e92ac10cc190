/*
 * Checks the save in two layers: RelativeName and PlanSave on literal paths with no disk behind
 * them, then SaveProductionInto on real files in scratch folders. The fixture plays a small
 * production by recording compiled files and accessed names in the shared engine state, runs the
 * save into a second folder, and compares both the report and what is on disk. The plan tests fix
 * the order, the doubled entries and the access indexes; the disk tests fix which names are
 * refused, skipped or reported as unreadable.
 */
#include "engine/viewer/save_plan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/scratch_folder.h"
#include "engine/viewer/viewer_test_support.h"

namespace viewer {
namespace {

using base::testing::ScratchFolder;

TEST(RelativeName, TakesTheBaseAndItsSeparatorOff) {
    struct Case {
        const char* name;
        const char* base;
        const char* want;
    };
    // The base matches whether or not it ends in a separator. With "C:/Show" the rest is
    // "\gfx\a.bmp", and its leading separator is dropped as well. The result keeps the name's own
    // letters and slashes. "c:\sh" is shorter than its base, so it comes back whole.
    const Case cases[] = {
        {"C:\\Show\\gfx\\a.bmp", "c:\\show\\", "gfx\\a.bmp"},
        {"C:\\Show\\gfx\\a.bmp", "C:/Show", "gfx\\a.bmp"},
        {"http://host/prod/gfx/a.bmp", "http://host/prod", "gfx/a.bmp"},
        {"d:\\other\\a.bmp", "c:\\show\\", "d:\\other\\a.bmp"},
        {"a.bmp", "", "a.bmp"},
        {"c:\\sh", "c:\\show\\", "c:\\sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelativeName(c.name, c.base), c.want);
    }
}

TEST(PlanSave, LaysOutSourcesAndAccessedFilesByTheProductionFlags) {
    const std::vector<std::string> compiled = {"c:\\show\\main.pq", "Orbelin.pqi", "c:\\show\\lib\\util.pqi"};
    // The position in this list is what accessIndex reports, and skipped names still count.
    // "ORBELIN.PQI" at 1 and "system.dat" at 5 are left out, so the expected indexes run 0, 2, 3,
    // 4, 6.
    const std::vector<std::string> accessed = {"c:\\show\\main.pq",       "ORBELIN.PQI",
                                               "c:\\show\\gfx\\logo.bmp", "c:\\show\\lib\\util.pqi",
                                               "c:\\show\\mod.pqm",       "c:\\viewer\\system.dat",
                                               "c:\\show\\music.xm"};
    // A script that was both compiled and accessed is planned twice under the same relative path:
    // first as a source with index -1, then as an accessed file with its place in the list.
    EXPECT_EQ(PlanSave(compiled, accessed, 0x10000, ""),
              (std::vector<PlannedFile>{
                  {"c:\\show\\main.pq", "main.pq", true, -1},
                  {"c:\\show\\lib\\util.pqi", "lib\\util.pqi", true, -1},
                  {"c:\\show\\main.pq", "main.pq", false, 0},
                  {"c:\\show\\gfx\\logo.bmp", "gfx\\logo.bmp", false, 2},
                  {"c:\\show\\lib\\util.pqi", "lib\\util.pqi", false, 3},
                  {"c:\\show\\mod.pqm", "mod.pqm", false, 4},
                  {"c:\\show\\music.xm", "music.xm", false, 6},
              }));
    // Without the source flag no script file is saved.
    EXPECT_EQ(PlanSave(compiled, accessed, 0x40000, ""),
              (std::vector<PlannedFile>{
                  {"c:\\show\\gfx\\logo.bmp", "gfx\\logo.bmp", false, 2},
                  {"c:\\show\\music.xm", "music.xm", false, 6},
              }));
}

TEST(PlanSave, TakesPathsRelativeToTheServerOfARemoteProduction) {
    const std::vector<std::string> compiled = {"intro.pq"};
    const std::vector<std::string> accessed = {"http://host/prod/gfx/logo.bmp", "http://host/prod/intro.pq",
                                               "local.txt"};
    // "intro.pq" has no folder to take off and stays as it is. "local.txt" does not begin with the
    // server base, so it too keeps its name and lands directly in the chosen folder.
    EXPECT_EQ(PlanSave(compiled, accessed, 0x10000, "http://host/prod/"),
              (std::vector<PlannedFile>{
                  {"intro.pq", "intro.pq", true, -1},
                  {"http://host/prod/gfx/logo.bmp", "gfx/logo.bmp", false, 0},
                  {"http://host/prod/intro.pq", "intro.pq", false, 1},
                  {"local.txt", "local.txt", false, 2},
              }));
}

// The fixture shares its name with the function under test, and inside the class the plain name
// means the class. That is why Save calls the function as viewer::SaveProductionInto.
class SaveProductionInto : public testing::ViewerStateTest {
protected:
    // Saves as for a local production: with an empty server base, accessed names are taken
    // relative to the script's folder, and there is no server loader to ask.
    SaveReport Save(uint32_t flags) {
        engine::State().productionFlags = flags;
        NoProgress progress;
        return viewer::SaveProductionInto(engine::State(), out_.Text(), "", nullptr, progress);
    }

    // A production in show/: its script, an include, a picture and a
    // name that climbs out of the script's folder; then a file outside it.
    void PlayProduction() {
        const std::string main = show_.Write("show/main.pq", "#include \"lib/util.pqi\"\r\nprint(1)\r\n");
        const std::string util = show_.Write("show/lib/util.pqi", "; helpers\r\n");
        show_.Write("show/gfx/logo.bmp", "BM-picture");
        show_.Write("secret.txt", "not for saving");
        // The kept text differs on purpose from what is on disk, so the tests can tell that the
        // saved bytes are the file's and not this text. main must be added first, because the
        // first compiled file's folder is the base for the relative paths.
        AddCompiledFile(main, "source of main");
        AddCompiledFile("Orbelin.pqi", "standard include");
        AddCompiledFile(util, "source of util");
        const std::string folder = (show_.Path() / "show").string();
        Access(main);
        Access(util);
        Access(folder + "/gfx/logo.bmp");
        // This name begins with the script's folder, so the base comes off and "../secret.txt" is
        // left. The next one reaches the same file by a path outside that folder, so nothing comes
        // off and it stays absolute.
        Access(folder + "/../secret.txt");
        Access(show_.File("secret.txt"));
    }

    ScratchFolder show_;
    ScratchFolder out_;
};

TEST_F(SaveProductionInto, WritesSourcesAndDataUnderTheChosenFolderOnly) {
    PlayProduction();
    const SaveReport report = Save(0x10000);
    EXPECT_EQ(out_.Read("main.pq"), "#include \"lib/util.pqi\"\r\nprint(1)\r\n");
    EXPECT_EQ(out_.Read("lib/util.pqi"), "; helpers\r\n");
    EXPECT_EQ(out_.Read("gfx/logo.bmp"), "BM-picture");
    // Sources are planned before accessed files, so the main script is the first file written.
    EXPECT_EQ(report.firstWritten, (out_.Path() / "main.pq").string());
    // Neither the climbing name nor the absolute one leaves the folder.
    ASSERT_EQ(report.refused.size(), 2u);
    EXPECT_EQ(report.refused[0], "../secret.txt");
    EXPECT_EQ(report.refused[1], show_.File("secret.txt"));
    EXPECT_EQ(out_.Names(), (std::vector<std::string>{"gfx", "lib", "main.pq"}));
    // Joined to the chosen folder, "../secret.txt" would land here, beside it.
    EXPECT_FALSE(std::filesystem::exists(out_.Path().parent_path() / "secret.txt"));
    EXPECT_TRUE(report.unreadable.empty());
    EXPECT_TRUE(report.failed.empty());
}

TEST_F(SaveProductionInto, SkipsTheScriptFilesWithoutTheSourceFlag) {
    PlayProduction();
    const SaveReport report = Save(0);
    // No "lib" folder either: its one file is a script, and a skipped file must not leave an empty
    // folder behind.
    EXPECT_EQ(out_.Names(), (std::vector<std::string>{"gfx"}));
    EXPECT_EQ(report.written, (std::vector<std::string>{"gfx/logo.bmp"}));
}

TEST_F(SaveProductionInto, SavesWhatCanBeReadAndNamesTheRest) {
    const std::string main = show_.Write("main.pq", "x");
    const std::string gone = show_.Write("gone.bmp", "y");
    AddCompiledFile(main, "x");
    Access(main);
    Access(gone);
    // Removed only after the access was recorded, so the plan still holds the name and the failure
    // comes at loading.
    std::filesystem::remove(gone);
    const SaveReport report = Save(0x10000);
    // An unreadable file is reported by the full name it was to be loaded from, not by its
    // relative path "gone.bmp".
    EXPECT_EQ(report.unreadable, (std::vector<std::string>{gone}));
    EXPECT_EQ(out_.Read("main.pq"), "x");
}

TEST_F(SaveProductionInto, DoesNothingWhenNothingWasRead) {
    // The script is compiled but never accessed. An empty access list ends the save before any
    // source is written, even with the source flag set.
    AddCompiledFile(show_.Write("main.pq", "x"), "x");
    const SaveReport report = Save(0x10000);
    EXPECT_TRUE(report.written.empty());
    EXPECT_TRUE(out_.Names().empty());
}

}  // namespace
}  // namespace viewer
