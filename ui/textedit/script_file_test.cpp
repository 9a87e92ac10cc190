/*
 * Loads and saves documents through the two file functions and looks at three things after each
 * step: the status, the document and the bytes in the file. Ordinary cases use a scratch folder on
 * the real file system. Failures in the middle of a save use the in-memory one, which can be told
 * to fail a chosen operation.
 */
#include "ui/textedit/script_file.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace textedit {
namespace {

TEST(ScriptFile, LoadsAndSavesEightBitTextWithCrLf) {
    base::testing::ScratchFolder folder;
    const std::string path = folder.Write("a.pq", "caf\xE9\nline 2\r\n");
    Document doc;
    ASSERT_TRUE(LoadTextFile(base::RealFileSystem(), doc, path));
    EXPECT_EQ(doc.Line(0), "caf\xE9");
    EXPECT_EQ(doc.LineCount(), 3);

    doc.Insert({1, 6}, "!");
    ASSERT_TRUE(SaveTextFile(base::RealFileSystem(), doc, path, true));
    // The first line ended in a lone LF in the file and is written back with CR LF; the byte E9 is
    // unchanged.
    EXPECT_EQ(base::testing::ReadBytes(path), "caf\xE9\r\nline 2!\r\n");
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(doc.CanUndo());

    // Saving again with keepUndo false drops the history, although the text is the same.
    ASSERT_TRUE(SaveTextFile(base::RealFileSystem(), doc, path, false));
    EXPECT_FALSE(doc.CanUndo());
}

TEST(ScriptFile, FailuresChangeNothing) {
    base::testing::ScratchFolder folder;
    Document doc;
    doc.SetText("kept");
    // Makes the document modified, so the check after the failed save has something to lose.
    doc.Insert({0, 0}, "x");
    const std::string missing = folder.File("missing.pq");
    const FileStatus load = LoadTextFile(base::RealFileSystem(), doc, missing);
    EXPECT_FALSE(load);
    EXPECT_EQ(load.message, "cannot read \"" + missing + "\"");
    EXPECT_EQ(doc.Text(), "xkept");

    // The parent folders do not exist, so the save cannot create its file.
    const std::string noFolder = folder.File("no/such/folder.pq");
    const FileStatus save = SaveTextFile(base::RealFileSystem(), doc, noFolder, true);
    EXPECT_FALSE(save);
    EXPECT_EQ(save.message, "cannot write \"" + noFolder + "\"");
    EXPECT_TRUE(doc.Modified());
}

// A save whose last step fails leaves the old file whole, the page
// modified, and no temporary file behind.
TEST(ScriptFile, AFailedReplaceKeepsTheOldFile) {
    base::testing::MemoryFileSystem fs;
    fs.Put("C:\\s\\a.pq", "old text\r\n");
    Document doc;
    ASSERT_TRUE(LoadTextFile(fs, doc, "C:\\s\\a.pq"));
    doc.Insert({0, 0}, "new ");
    fs.FailNext(base::testing::FsOp::kReplace);
    EXPECT_FALSE(SaveTextFile(fs, doc, "C:\\s\\a.pq", true));
    EXPECT_EQ(*fs.Get("C:\\s\\a.pq"), "old text\r\n");
    EXPECT_TRUE(doc.Modified());
    // Only the old file is left, so the temporary one was removed after the failed replace.
    EXPECT_EQ(fs.Files().size(), 1u);
    // Now an earlier step fails, the write itself, with the same outcome for the old file. The
    // save after it succeeds, since each requested failure is used up by one operation.
    fs.FailNext(base::testing::FsOp::kWrite);
    EXPECT_FALSE(SaveTextFile(fs, doc, "C:\\s\\a.pq", true));
    EXPECT_EQ(*fs.Get("C:\\s\\a.pq"), "old text\r\n");
    ASSERT_TRUE(SaveTextFile(fs, doc, "C:\\s\\a.pq", true));
    EXPECT_EQ(*fs.Get("C:\\s\\a.pq"), "new old text\r\n");
}

TEST(ScriptFile, EmptyFileGivesOneEmptyLine) {
    base::testing::ScratchFolder folder;
    const std::string path = folder.Write("empty.pq", "");
    Document doc;
    // Text from before the load, to show that an empty file really replaces it.
    doc.SetText("old");
    ASSERT_TRUE(LoadTextFile(base::RealFileSystem(), doc, path));
    EXPECT_EQ(doc.LineCount(), 1);
    EXPECT_EQ(doc.Text(), "");
}

}  // namespace
}  // namespace textedit
