#include "ui/model/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace ui {
namespace {

constexpr char kEditorIni[] =
    "; kept\r\n"
    "[Rfiles]\r\n"
    "File1=c:\\s\\a.pq\r\n"
    "file2 = c:\\s\\b=c.pq \r\n"
    "\r\n"
    "[Bstatus]\r\n"
    "Left=1\r\n"
    "Width=-118px\r\n";

TEST(IniFile, ReadsAsTheProfileFunctionsDo) {
    const IniFile ini(kEditorIni);
    EXPECT_EQ(ini.ReadString("rfiles", "FILE1"), "c:\\s\\a.pq");
    EXPECT_EQ(ini.ReadString("Rfiles", "File2"), "c:\\s\\b=c.pq");
    EXPECT_EQ(ini.ReadString("Rfiles", "File3", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("Bstatus", "Width"), -118);
    EXPECT_EQ(ini.ReadInteger("Rfiles", "File1", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Bstatus", "Left"));
    EXPECT_EQ(ini.ReadSection("Rfiles"), (std::vector<std::string>{"File1", "file2"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Rfiles", "Bstatus"}));
    EXPECT_TRUE(ini.SectionExists("BSTATUS"));
    EXPECT_FALSE(ini.ValueExists("Ofiles", "File1"));
}

TEST(IniFile, EditsKeepTheOtherLines) {
    IniFile ini(kEditorIni);
    EXPECT_TRUE(ini.WriteString("Rfiles", "File3", "d.pq"));
    EXPECT_TRUE(ini.WriteInteger("bstatus", "left", 0));
    EXPECT_TRUE(ini.WriteString("ExtPrg", "Count", "0"));
    ini.DeleteKey("Rfiles", "file2");
    EXPECT_EQ(ini.Text(),
              "; kept\r\n[Rfiles]\r\nFile1=c:\\s\\a.pq\r\nFile3=d.pq\r\n\r\n[Bstatus]\r\nleft=0\r\n"
              "Width=-118px\r\n\r\n[ExtPrg]\r\nCount=0\r\n");
    ini.EraseSection("RFILES");
    EXPECT_FALSE(ini.SectionExists("Rfiles"));
    EXPECT_EQ(ini.ReadString("Bstatus", "Width"), "-118px");
}

TEST(IniFile, RefusesNamesAndValuesItCouldNotReadBack) {
    IniFile ini;
    EXPECT_FALSE(ini.WriteString("A]", "k", "v"));
    EXPECT_FALSE(ini.WriteString("A", "k=1", "v"));
    EXPECT_FALSE(ini.WriteString("A", "k", "two\r\nlines"));
    EXPECT_FALSE(ini.WriteString("A", "", "v"));
    EXPECT_FALSE(ini.WriteString("A", ";k", "v"));
    EXPECT_EQ(ini.Text(), "");
}

TEST(IniFile, SavesWholeAndLoadsBack) {
    const std::string path = testing::TempDir() + "orbelin-ed.ini";
    std::remove(path.c_str());
    auto missing = IniFile::Load(path);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->ReadSections().empty());
    EXPECT_FALSE(std::ifstream(path).good());  // loading a missing file creates nothing

    IniFile ini(kEditorIni);
    ASSERT_TRUE(ini.Save(path));
    auto loaded = IniFile::Load(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Text(), ini.Text());
    EXPECT_FALSE(std::ifstream(path + ".new").good());
    EXPECT_FALSE(ini.Save(testing::TempDir() + "no-such-folder/x.ini"));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace ui
