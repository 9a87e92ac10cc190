/*
 * Checks the editor's ini lists in both directions. One test writes lists and looks at the raw
 * keys before reading them back, since a mistake shared by writer and reader would pass a plain
 * round trip. The others start from ini text with gaps, missing keys and oversized counts and
 * check what the reader makes of it.
 */
#include "editor/shell/editor_ini.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(EditorIni, PagesWithoutAFileStayOutOfTheOpenList) {
    IniToWrite lists;
    lists.untitledName = "Untitled";
    // Pages 2 and 4 have no file, so pages 1, 3 and 5 get keys 1, 2 and 3.
    lists.pages = {{"C:\\a.pq", FormatCaretText(3, 1, 1)}, {"Untitled", "1:1:1"}, {"C:\\b.txt", "9:2:4"},
                   {" ::: plugin", "PL:IDEVT"}, {"C:\\c.avo", "PL:IAVOED"}};
    lists.currentPage = 4;
    lists.openProject = "C:\\p\\demo.pqp";
    lists.tools = {{"Paint", "mspaint.exe %f"}};
    lists.browser = {{0, "C:\\"}, {1, "C:\\Scripts"}};
    ui::IniFile ini;
    WriteEditorIni(ini, lists);
    EXPECT_EQ(ini.ReadString("Ofiles", "0"), "3");
    // Page 4 is one of those left out of the list, yet its number is kept as given.
    EXPECT_EQ(ini.ReadString("Ofiles", "0P"), "4");
    EXPECT_EQ(ini.ReadString("Ofiles", "1"), "C:\\a.pq");
    EXPECT_EQ(ini.ReadString("Ofiles", "1P"), "3:1:1");
    EXPECT_EQ(ini.ReadString("Ofiles", "2"), "C:\\b.txt");
    EXPECT_EQ(ini.ReadString("Ofiles", "3"), "C:\\c.avo");
    EXPECT_EQ(ini.ReadString("Ofiles", "3P"), "PL:IAVOED");
    EXPECT_EQ(ini.ReadString("Oprojects", "0"), "1");
    EXPECT_EQ(ini.ReadString("Bstatus", "1"), "01C:\\Scripts");

    const IniRead read = ReadEditorIni(ini);
    EXPECT_EQ(read.openFiles.size(), 3u);
    EXPECT_EQ(read.openFiles[2], (PathEntry{"C:\\c.avo", "PL:IAVOED"}));
    EXPECT_EQ(read.currentPage, 4);
    EXPECT_EQ(read.openProjects, std::vector<std::string>{"C:\\p\\demo.pqp"});
    EXPECT_EQ(read.tools, lists.tools);
    EXPECT_EQ(read.browser, lists.browser);
}

TEST(EditorIni, RecentListsKeepTheirGapsAndOlderKeys) {
    // Numbers 3 and 4 have no path, and 3 has only an extra text; number 5 sets the size.
    ui::IniFile ini("[Rfiles]\r\n1=a.pq\r\nP1=1:1:1\r\n2=b.pq\r\n5=e.pq\r\nP3=lost\r\n");
    const IniRead read = ReadEditorIni(ini);
    ASSERT_EQ(read.recentFiles.size(), 5u);
    EXPECT_EQ(read.recentFiles[0], (PathEntry{"a.pq", "1:1:1"}));
    EXPECT_EQ(read.recentFiles[2].path, "");
    EXPECT_EQ(read.recentFiles[4].path, "e.pq");

    // A shorter list written later replaces the longer one whole, so removed
    // entries do not come back; the sections of tool pages stay.
    ASSERT_TRUE(ini.WriteString("AVOedit", "zoom", "2"));
    IniToWrite longer;
    longer.recentProjects = {"1.pqp", "2.pqp", "3.pqp"};
    longer.recentFiles = {{"a.pq", ""}, {"b.pq", ""}};
    WriteEditorIni(ini, longer);
    // Its recent files are empty, so the two written before must go as well.
    IniToWrite shorter;
    shorter.recentProjects = {"new.pqp"};
    WriteEditorIni(ini, shorter);
    EXPECT_EQ(ReadEditorIni(ini).recentProjects, (std::vector<std::string>{"new.pqp"}));
    EXPECT_TRUE(ReadEditorIni(ini).recentFiles.empty());
    EXPECT_EQ(ini.ReadString("Oprojects", "0"), "0");
    EXPECT_EQ(ini.ReadString("AVOedit", "zoom"), "2");
}

TEST(EditorIni, CountsComeFromTheFileAndDamagedNumbersStayHarmless) {
    ui::IniFile ini(
        "[ExtPrg]\r\nnb=2\r\n0name=One\r\n0cmd=one.exe\r\n1name=Two\r\n2name=Three\r\n"
        "[Ofiles]\r\n0=99999999\r\n[Bstatus]\r\n-1=2\r\n0=x5C:\\\r\n1=\r\n");
    // The third tool lies beyond nb=2 and is not read; the second has no command key and gets an
    // empty one.
    const IniRead read = ReadEditorIni(ini);
    EXPECT_EQ(read.tools, (std::vector<ExternalTool>{{"One", "one.exe"}, {"Two", ""}}));
    EXPECT_EQ(read.openFiles.size(), 4096u);  // bounded, not a hundred million
    // The x is skipped and the 5 becomes the level; the path starts at the third character either
    // way.
    EXPECT_EQ(read.browser, (std::vector<BrowserNode>{{5, "C:\\"}, {0, ""}}));
    EXPECT_TRUE(ReadEditorIni(ui::IniFile()).recentFiles.empty());
}

}  // namespace
}  // namespace shell
