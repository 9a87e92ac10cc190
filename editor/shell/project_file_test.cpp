/*
 * Checks the project model in memory, from single path rules up to the whole text of a project
 * file. Two shared fixtures supply a demo project and its open pages; the golden tests turn them
 * into text, parse that text, take it into a fresh project and compare the result with a golden
 * file read from the test data. Parsing and taking content in are separate calls, so tests can
 * alter the parsed content in between. Writing runs against a memory file system that can be told
 * to fail its next operation. The remaining tests build small projects of their own and share no
 * state.
 */
#include "editor/shell/project_file.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace shell {
namespace {

// Ends in a separator because it also goes straight to ParseProjectFile, without passing through
// Project::Open, which would append one.
constexpr std::string_view kFolder = "C:\\Work\\Demo\\";

std::string GoldenText() { return base::testing::ReadBytes(ORBELIN_SHELL_TESTDATA "/demo.pqp"); }

// The demo project as the editor builds it: files added in no particular
// order, from inside, outside and another drive.
Project DemoProject() {
    Project project;
    project.Open(kFolder, "Demo");
    // By extension and marker these fall into three Sources (one of them outside), two AVOs, one
    // Registered and two Packed Data. The golden tests rely on these counts: eight files, three
    // scripts.
    for (const char* path : {"C:\\Work\\Demo\\list.lst", "C:\\Work\\Demo\\main.pq", "C:\\Shared\\lib.pqi",
                             "C:\\Work\\Demo\\AVO\\picture\\logo.bmp", "C:\\Work\\Demo\\main.pqs",
                             "D:\\Art\\back.png", "C:\\Work\\Demo\\include\\tools.pqi", "C:\\Work\\Demo\\data.pqd"}) {
        EXPECT_TRUE(project.Add(path)) << path;
    }
    // Has to follow the Add calls, since only a script already added can become the main script.
    EXPECT_TRUE(project.SetMainFile("C:\\Work\\Demo\\main.pq"));
    project.WriteSection("Viewer", "Zoom", "2");
    project.WriteSection("Viewer", "Link", "a=b");
    // A section can only be made here together with a key, so this one gets a key that
    // WritesTheGoldenFile clears again.
    project.WriteSection("Empty", "gone", "x");
    return project;
}

// The script's numbers are caret line, column and first visible line, written as "12:5:3". The
// second and fourth pages are left out of the written list but still count for the current page,
// so page 3 is the picture although it is written second.
std::vector<ProjectPage> DemoPages() {
    ProjectPage script{"C:\\Work\\Demo\\main.pq", true, 12, 5, 3, ""};
    ProjectPage untitled{"Untitled", true, 1, 1, 1, ""};
    ProjectPage picture{"C:\\Work\\Demo\\AVO\\picture\\logo.bmp", false, 1, 1, 1, "PL:IAVOED"};
    ProjectPage plugin{" ::: plugin", false, 1, 1, 1, "PL:Edemo"};
    return {script, untitled, picture, plugin};
}

TEST(ProjectFileTest, WritesTheGoldenFile) {
    Project project = DemoProject();
    // A section whose only key went: written as a bare section line.
    Project trimmed;
    // The parsed copy goes into a second project because sections can't be emptied through Project
    // itself. Index 1 is "Empty", as "Viewer" was written first.
    trimmed.Open(kFolder, "Demo");
    ProjectFileContent content = ParseProjectFile(project.FileText(DemoPages(), 3, "Untitled"), kFolder);
    content.sections[1].Keys.clear();
    trimmed.TakeContent(content);
    EXPECT_EQ(trimmed.FileText(DemoPages(), 3, "Untitled"), GoldenText());
}

TEST(ProjectFileTest, GoldenFileReadsBackAndWritesUnchanged) {
    const ProjectFileContent content = ParseProjectFile(GoldenText(), kFolder);
    Project project;
    project.Open(kFolder, "Demo");
    project.TakeContent(content);

    // Groups come back sorted by their text, not by the order of Files: ">" sorts before letters,
    // so the outside lib.pqi leads.
    EXPECT_EQ(project.Group(ProjectGroup::kSources),
              (std::vector<ProjectNode>{{"C:\\Shared\\lib.pqi", ">lib.pqi"},
                                        {"C:\\Work\\Demo\\main.pq", "main.pq"},
                                        {"C:\\Work\\Demo\\include\\tools.pqi", "tools.pqi"}}));
    // A file on another drive carries no ">" marker and sorts by its plain name.
    EXPECT_EQ(project.Group(ProjectGroup::kAvos),
              (std::vector<ProjectNode>{{"D:\\Art\\back.png", "back.png"},
                                        {"C:\\Work\\Demo\\AVO\\picture\\logo.bmp", "logo.bmp"}}));
    EXPECT_EQ(project.Files().size(), 8u);
    EXPECT_EQ(project.MainFile(), "C:\\Work\\Demo\\main.pq");
    EXPECT_EQ(project.MainFileEntries().size(), 3u);
    EXPECT_EQ(content.openPages,
              (std::vector<std::pair<std::string, std::string>>{
                  {"C:\\Work\\Demo\\main.pq", "12:5:3"}, {"C:\\Work\\Demo\\AVO\\picture\\logo.bmp", "PL:IAVOED"}}));
    // The number stays 3 although only two pages are listed, because it was counted among all
    // four.
    EXPECT_EQ(content.currentPageNo, 3);
    // Only the first "=" separates key from value, so a value may contain one itself.
    EXPECT_EQ(project.ReadSection("Viewer", "Link"), "a=b");
    ASSERT_EQ(project.PluginSections().size(), 2u);
    EXPECT_TRUE(project.PluginSections()[1].Keys.empty());

    EXPECT_EQ(project.FileText(DemoPages(), 3, "Untitled"), GoldenText());
}

TEST(ProjectFileTest, WriteReplacesTheFileOrKeepsTheOldOne) {
    base::testing::MemoryFileSystem fs;
    Project project = DemoProject();
    fs.Put("C:\\Work\\Demo\\Demo.pqp", "old");

    // The two failures hit different steps: first writing the temporary file, then putting it in
    // place of the old one. Both must leave "old" readable.
    fs.FailNext(base::testing::FsOp::kWrite);
    EXPECT_FALSE(project.Write(fs, DemoPages(), 1, "Untitled"));
    EXPECT_EQ(fs.Get("C:\\Work\\Demo\\Demo.pqp"), "old");
    fs.FailNext(base::testing::FsOp::kReplace);
    EXPECT_FALSE(project.Write(fs, DemoPages(), 1, "Untitled"));
    EXPECT_EQ(fs.Get("C:\\Work\\Demo\\Demo.pqp"), "old");
    EXPECT_EQ(fs.Files(), std::vector<std::string>{"C:\\Work\\Demo\\Demo.pqp"});  // no temporary left

    ASSERT_TRUE(project.Write(fs, DemoPages(), 1, "Untitled"));
    EXPECT_EQ(fs.Get("C:\\Work\\Demo\\Demo.pqp"), project.FileText(DemoPages(), 1, "Untitled"));
}

TEST(ProjectFileTest, RelativePaths) {
    struct Case {
        std::string_view folder, path, relative;
    };
    const Case cases[] = {
        {"C:\\Work\\Demo\\", "C:\\Work\\Demo\\a.pq", "a.pq"},
        {"C:\\Work\\Demo\\", "c:\\work\\DEMO\\AVO\\b.bmp", "AVO\\b.bmp"},
        {"C:\\Work\\Demo\\", "C:\\Work\\Other\\c.pq", "..\\Other\\c.pq"},
        {"C:\\Work\\Demo\\", "C:\\d.pq", "..\\..\\d.pq"},
        {"C:\\Work\\Demo\\", "D:\\Work\\Demo\\e.pq", "D:\\Work\\Demo\\e.pq"},
        {"C:\\Work\\Demo\\", "\\\\server\\share\\f.pq", "\\\\server\\share\\f.pq"},
        {"/tmp/p/", "/tmp/p/AVO/g.bmp", "AVO\\g.bmp"},
        {"/tmp/p/", "/tmp/q/h.bmp", "..\\q\\h.bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativePath(c.folder, c.path), c.relative) << c.path;
        // The case starting with a small "c" can't come back unchanged: the shared folders are
        // dropped, and resolving puts them back in the folder's spelling, C:\Work\Demo instead of
        // c:\work\DEMO.
        if (c.path[0] != 'c') {
            EXPECT_EQ(ResolvePath(c.folder, c.relative), c.path) << c.path;
        }
    }
    EXPECT_TRUE(IsOutsideLine("..\\Other\\c.pq"));
    // Two dots inside a name are no ".." segment.
    EXPECT_FALSE(IsOutsideLine("v1..2.bmp"));
    EXPECT_FALSE(IsOutsideLine("D:\\Work\\e.pq"));
}

TEST(ProjectFileTest, FilesAreAddedOnceAndGroupedByExtension) {
    Project project;
    EXPECT_FALSE(project.Add("C:\\p\\a.pq"));  // no project open
    project.Open("C:\\p", "P");
    EXPECT_EQ(project.Folder(), "C:\\p\\");
    EXPECT_TRUE(project.Add("C:\\p\\a.pq"));
    EXPECT_FALSE(project.Add("C:\\p\\a.pq"));
    EXPECT_TRUE(project.Add("C:\\p\\A.pq"));  // another spelling is another entry
    EXPECT_TRUE(project.Add("C:\\p\\b.PQS"));
    EXPECT_TRUE(project.Add("C:\\p\\c.pqd"));
    EXPECT_TRUE(project.Add("C:\\p\\d.lst"));
    EXPECT_TRUE(project.Add("C:\\p\\e.bmp"));
    EXPECT_TRUE(project.Add("C:\\other\\f.pqm"));
    EXPECT_EQ(project.Group(ProjectGroup::kSources).size(), 3u);
    EXPECT_EQ(project.Group(ProjectGroup::kSources).front().text, ">f.pqm");
    EXPECT_EQ(project.Group(ProjectGroup::kRegistered).size(), 1u);
    EXPECT_EQ(project.Group(ProjectGroup::kPackedData).size(), 2u);
    EXPECT_EQ(project.Group(ProjectGroup::kAvos).size(), 1u);
    // Entries keep the order of adding, whereas the Sources group above has the outside f.pqm
    // first. The .pqs file gets no entry.
    EXPECT_EQ(project.MainFileEntries(), (std::vector<std::string>{"C:\\p\\a.pq", "C:\\p\\A.pq", "C:\\other\\f.pqm"}));

    // Closing forgets everything: the next project takes the same file again.
    project.WriteSection("S", "k", "v");
    project.Close();
    project.Open("C:\\q\\", "Q");
    EXPECT_TRUE(project.Add("C:\\p\\a.pq"));
    EXPECT_TRUE(project.PluginSections().empty());
}

TEST(ProjectFileTest, MainFileRemovalAndRelocation) {
    Project project;
    project.Open("C:\\p\\", "P");
    ASSERT_TRUE(project.Add("C:\\p\\a.pq"));
    ASSERT_TRUE(project.Add("C:\\x\\b.pq"));
    ASSERT_TRUE(project.Add("C:\\p\\c.bmp"));
    // Only scripts get a "Set main file" entry, so the bitmap isn't found there.
    EXPECT_FALSE(project.SetMainFile("C:\\p\\c.bmp"));  // not a script
    EXPECT_TRUE(project.SetMainFile("C:\\x\\b.pq"));

    project.Relocate("C:\\x\\b.pq", "C:\\p\\include\\b.pq");
    EXPECT_EQ(project.MainFile(), "C:\\p\\include\\b.pq");
    EXPECT_TRUE(project.InProject("C:\\p\\include\\b.pq"));
    EXPECT_FALSE(project.InProject("C:\\x\\b.pq"));
    // In its new place the node loses its marker, and "b.pq" sorts after "a.pq", hence index 1.
    EXPECT_EQ(project.Group(ProjectGroup::kSources)[1], (ProjectNode{"C:\\p\\include\\b.pq", "b.pq"}));

    project.Remove("C:\\p\\a.pq");
    // The relocated file kept its position in Files instead of moving to the end.
    EXPECT_EQ(project.Files(), (std::vector<std::string>{"C:\\p\\include\\b.pq", "C:\\p\\c.bmp"}));
    EXPECT_EQ(project.MainFileEntries(), std::vector<std::string>{"C:\\p\\include\\b.pq"});
    project.RemoveForPlugin("C:\\p\\c.bmp");
    EXPECT_TRUE(project.Group(ProjectGroup::kAvos).empty());
}

TEST(ProjectFileTest, PluginSections) {
    Project project;
    project.WriteSection("S", "k", "v");  // no project: nothing
    EXPECT_EQ(project.ReadSection("S", "k"), std::nullopt);
    project.Open("C:\\p\\", "P");
    // Covers a key line before any section (dropped), a line without "=" (kept as a value with an
    // empty key), a blank line (dropped) and a repeated section, which stays separate. With the
    // long name that makes three sections.
    std::string text = "[PLG]\r\nstray=before any section\r\n}S\r\nk=1\r\nbare line\r\n\r\n}S\r\nk=2\r\n}";
    text.append(300, 'n').append("\r\n").append(300, 'k').append("=long\r\n");
    project.TakeContent(ParseProjectFile(text, "C:\\p\\"));
    ASSERT_EQ(project.PluginSections().size(), 3u);
    EXPECT_EQ(project.PluginSections()[0].Keys,
              (std::vector<TKeyList>{{"k", "1"}, {"", "bare line"}}));
    EXPECT_EQ(project.ReadSection("S", "k"), "2");  // the last occurrence wins
    // The 300 characters were cut to 255 on reading. The 256-character key asked for here is cut
    // the same way, so it matches.
    EXPECT_EQ(project.ReadSection(std::string(255, 'n'), std::string(256, 'k')), "long");
    EXPECT_EQ(project.ReadSection("S", "missing"), std::nullopt);

    project.WriteSection("S", "k", "3");  // the occurrence reads see
    EXPECT_EQ(project.ReadSection("S", "k"), "3");
    // The first "S" keeps its value, since the write went to the last one.
    EXPECT_EQ(project.PluginSections()[0].Keys[0].Value, "1");
    project.WriteSection("T", "new", "x=y");
    EXPECT_EQ(project.PluginSections().back(), (TExtraInfo{"T", {{"new", "x=y"}}}));
}

TEST(ProjectFileTest, CaretLinesAndCurrentPage) {
    EXPECT_EQ(ParseCaretLine("12:5:3"), (CaretLine{12, 5, 3}));
    for (std::string_view bad : {"", "12:5", "a:b:c", "1:2:3x", "PL:IAVOED"}) {
        EXPECT_EQ(ParseCaretLine(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(PageToMakeCurrent(2, 3), 2);
    EXPECT_EQ(PageToMakeCurrent(3, 3), 3);
    EXPECT_EQ(PageToMakeCurrent(0, 3), 0);
    EXPECT_EQ(PageToMakeCurrent(4, 3), 0);
    // With a single page open there is nothing to switch to, so the result is 0 even though 1 is
    // in range.
    EXPECT_EQ(PageToMakeCurrent(1, 1), 0);
    EXPECT_EQ(PageToMakeCurrent(std::nullopt, 3), 0);

    // No main script: an empty line after [MNF], read back as none.
    Project project;
    project.Open("C:\\p\\", "P");
    const std::string text = project.FileText({}, 0, "Untitled");
    EXPECT_NE(text.find("[MNF]\r\n\r\n[PLG]"), std::string::npos);
    EXPECT_EQ(ParseProjectFile(text, "C:\\p\\").mainFile, "");
}

}  // namespace
}  // namespace shell
