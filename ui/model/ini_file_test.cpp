/*
 * Checks how IniFile reads, edits, saves and loads ini text. The first tests work on text in
 * memory, using one shared sample or an empty object. The last two go through a file system: a
 * real scratch folder for the round trip, and an in-memory one that can be told to fail for the
 * error paths.
 */
#include "ui/model/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace ui {
namespace {

// The irregular lines matter: spaces around "=" and at the end of the line, a value that itself
// holds "=", a number with a suffix, and a comment and blank line that edits must leave alone.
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
    // The value starts after the first "=", so the second one stays in it, and the blanks around
    // name and value are dropped.
    EXPECT_EQ(ini.ReadString("Rfiles", "File2"), "c:\\s\\b=c.pq");
    EXPECT_EQ(ini.ReadString("Rfiles", "File3", "none"), "none");
    // The leading number of "-118px" counts, whereas the path on the next line has none and yields
    // the default.
    EXPECT_EQ(ini.ReadInteger("Bstatus", "Width"), -118);
    EXPECT_EQ(ini.ReadInteger("Rfiles", "File1", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Bstatus", "Left"));
    // Lookups ignore case, but listings give names as the file spells them, in file order.
    EXPECT_EQ(ini.ReadSection("Rfiles"), (std::vector<std::string>{"File1", "file2"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Rfiles", "Bstatus"}));
    EXPECT_TRUE(ini.SectionExists("BSTATUS"));
    EXPECT_FALSE(ini.ValueExists("Ofiles", "File1"));
}

TEST(IniFile, EditsKeepTheOtherLines) {
    IniFile ini(kEditorIni);
    // The new key goes after the section's last entry, ahead of the blank line that separates it
    // from the next section.
    EXPECT_TRUE(ini.WriteString("Rfiles", "File3", "d.pq"));
    // A rewritten line takes the caller's spelling, so "Left=1" becomes "left=0".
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

// Each refused name or value would change meaning as a line of text: a "]" ends the header early,
// "k=1" splits at its "=", a line break starts a new line, and ";" begins a comment.
TEST(IniFile, RefusesNamesAndValuesItCouldNotReadBack) {
    IniFile ini;
    EXPECT_FALSE(ini.WriteString("A]", "k", "v"));
    EXPECT_FALSE(ini.WriteString("A", "k=1", "v"));
    EXPECT_FALSE(ini.WriteString("A", "k", "two\r\nlines"));
    EXPECT_FALSE(ini.WriteString("A", "", "v"));
    EXPECT_FALSE(ini.WriteString("A", ";k", "v"));
    // A refused write leaves no trace, not even the header of section A.
    EXPECT_EQ(ini.Text(), "");
}

TEST(IniFile, SavesWholeAndLoadsBack) {
    base::testing::ScratchFolder scratch;
    base::FileSystem& fs = base::RealFileSystem();
    const std::string path = scratch.File("orbelin-ed.ini");
    auto missing = IniFile::Load(fs, path);
    // A missing file loads as an empty ini, not as an error.
    ASSERT_TRUE(missing) << missing.Message();
    EXPECT_TRUE(missing->ReadSections().empty());
    EXPECT_TRUE(scratch.Names().empty());  // loading a missing file creates nothing

    IniFile ini(kEditorIni);
    ASSERT_TRUE(ini.Save(fs, path));
    auto loaded = IniFile::Load(fs, path);
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(loaded->Text(), ini.Text());
    // The folder holds just the target, so a successful save leaves no helper file behind.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"orbelin-ed.ini"});
    EXPECT_FALSE(ini.Save(fs, scratch.File("no-such-folder/x.ini")));
}

TEST(IniFile, KeepsTheOldFileWhenTheSaveFails) {
    base::testing::MemoryFileSystem fs;
    fs.Put("c:\\ed\\orbelin-ed.ini", kEditorIni);
    IniFile ini(kEditorIni);
    ASSERT_TRUE(ini.WriteString("Rfiles", "File3", "c:\\s\\c.pq"));
    // Whichever step fails, the old content must survive with no extra file beside it, and the
    // message must name the ini.
    for (const base::testing::FsOp failing : {base::testing::FsOp::kWrite, base::testing::FsOp::kReplace}) {
        fs.FailNext(failing);
        const base::Status status = ini.Save(fs, "c:\\ed\\orbelin-ed.ini");
        EXPECT_FALSE(status);
        EXPECT_NE(status.Message().find("orbelin-ed.ini"), std::string::npos) << status.Message();
        EXPECT_EQ(fs.Get("c:\\ed\\orbelin-ed.ini"), kEditorIni);
        EXPECT_EQ(fs.Files(), std::vector<std::string>{"c:\\ed\\orbelin-ed.ini"});
    }

    // An ini that cannot be read is not taken for an empty one, which a
    // later save would write over the user's lists.
    fs.FailNext(base::testing::FsOp::kRead);
    EXPECT_FALSE(IniFile::Load(fs, "c:\\ed\\orbelin-ed.ini"));
}

}  // namespace
}  // namespace ui
