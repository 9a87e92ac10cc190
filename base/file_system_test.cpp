/*
 * Tests saving, the real disk and the in-memory file system. FailNext arms failures on
 * MemoryFileSystem, so a chosen step of a save can be broken, while the real-disk tests work
 * inside a ScratchFolder. Failed saves are judged by what the target still holds, which files are
 * left beside it and what the message names. The last two tests check MemoryFileSystem itself,
 * since the save tests lean on it.
 */
#include "base/file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace base {
namespace {

using testing::FsOp;
using testing::MemoryFileSystem;

TEST(SaveReplacing, WritesANewFileAndReplacesAnOldOne) {
    MemoryFileSystem fs;
    ASSERT_TRUE(SaveReplacing(fs, "c:\\s\\a.pq", std::string_view("first")));
    ASSERT_TRUE(SaveReplacing(fs, "c:\\s\\a.pq", std::string_view("second")));
    EXPECT_EQ(fs.Get("c:\\s\\a.pq"), "second");
    // The list of all files would show a forgotten temporary as a second name.
    EXPECT_EQ(fs.Files(), std::vector<std::string>{"c:\\s\\a.pq"});
}

TEST(SaveReplacing, KeepsTheOriginalWhenAStepFails) {
    // A failed write leaves half a temporary behind; a failed replace a
    // whole one. Either way the original stays and the temporary goes.
    for (const FsOp failing : {FsOp::kWrite, FsOp::kReplace}) {
        SCOPED_TRACE(static_cast<int>(failing));
        MemoryFileSystem fs;
        fs.Put("a.pq", "old");
        fs.FailNext(failing);
        const Status status = SaveReplacing(fs, "a.pq", std::string_view("new text"));
        EXPECT_FALSE(status);
        // A message about the temporary, "a.pq.tmp" and a number, passes as well as one about the
        // target, because the one name begins with the other.
        EXPECT_TRUE(status.Message().starts_with("a.pq")) << status.Message();
        EXPECT_EQ(fs.Get("a.pq"), "old");
        EXPECT_EQ(fs.Files(), std::vector<std::string>{"a.pq"});
    }
}

TEST(SaveReplacing, ChoosesAnotherTemporaryWhenOneIsTaken) {
    MemoryFileSystem fs;
    // Plays a temporary name that is already taken. SaveReplacing goes round its loop with the
    // next number, so two writes are counted: the refused one and the one moved over a.pq.
    fs.FailNext(FsOp::kWrite, ErrorKind::kAlreadyExists);
    ASSERT_TRUE(SaveReplacing(fs, "a.pq", std::string_view("new")));
    EXPECT_EQ(fs.Calls(FsOp::kWrite), 2);
    EXPECT_EQ(fs.Get("a.pq"), "new");
}

TEST(SaveReplacing, KeepsTheOriginalOnTheRealDiskWhenTheMoveFails) {
    base::testing::ScratchFolder scratch;
    FileSystem& fs = RealFileSystem();
    // A folder where the file should go: the move cannot replace it.
    const std::string target = scratch.File("taken");
    ASSERT_TRUE(fs.MakeFolder(target));
    scratch.Write("taken/inside.txt", "kept");
    EXPECT_FALSE(SaveReplacing(fs, target, std::string_view("new")));
    // The temporary was written beside the folder before the move failed, so this also shows that
    // it was removed.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"taken"});
    EXPECT_EQ(scratch.Read("taken/inside.txt"), "kept");

    // The parent folders are not there, so even the temporary cannot be made. That is not
    // kAlreadyExists, so the save gives up at the first attempt.
    const Status missingFolder = SaveReplacing(fs, scratch.File("no/such/folder.txt"), std::string_view("x"));
    EXPECT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.Message().find("folder.txt"), std::string::npos) << missingFolder.Message();
}

TEST(RealFileSystem, ReadsWritesListsAndRemoves) {
    base::testing::ScratchFolder scratch;
    FileSystem& fs = RealFileSystem();
    // The length is given because a plain literal would stop at its zero byte: six letters, the
    // zero, \r, \n and \xFF make 10.
    const std::string bytes("binary\0\r\n\xFF", 10);
    ASSERT_TRUE(SaveReplacing(fs, scratch.File("b.dat"), bytes));
    ASSERT_TRUE(SaveReplacing(fs, scratch.File("b.dat"), bytes));  // over itself
    ASSERT_TRUE(fs.MakeFolder(scratch.File("Sub")));
    ASSERT_TRUE(fs.MakeFolder(scratch.File("Sub")));  // there already
    ASSERT_TRUE(fs.WriteAll(scratch.File("a.txt"), "text"));

    Result<std::string> read = fs.ReadAll(scratch.File("b.dat"));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(*read, bytes);

    Result<std::vector<FolderEntry>> entries = fs.List(scratch.Text());
    ASSERT_TRUE(entries) << entries.Message();
    // Exactly three entries also proves that neither save of b.dat left its temporary behind.
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "Sub");  // by bytes: capitals first
    EXPECT_TRUE((*entries)[0].info.isFolder);
    EXPECT_EQ((*entries)[1].name, "a.txt");
    EXPECT_EQ((*entries)[1].info.sizeBytes, 4u);
    EXPECT_EQ((*entries)[2].name, "b.dat");
    EXPECT_EQ((*entries)[2].info.sizeBytes, 10u);
    EXPECT_GT((*entries)[2].info.modifiedUnixMs, 1'500'000'000'000);  // after 2017

    EXPECT_TRUE(fs.IsFile(scratch.File("a.txt")));
    EXPECT_TRUE(fs.IsFolder(scratch.File("Sub")));
    // kCreateNew must refuse the taken name and leave its contents alone, which the next read
    // confirms.
    EXPECT_EQ(fs.WriteAll(scratch.File("a.txt"), "x", WriteMode::kCreateNew).Kind(), ErrorKind::kAlreadyExists);
    EXPECT_EQ(*fs.ReadAll(scratch.File("a.txt")), "text");
    ASSERT_TRUE(fs.Remove(scratch.File("a.txt")));
    EXPECT_TRUE(fs.ReadAll(scratch.File("a.txt")).IsNotFound());
    EXPECT_TRUE(fs.Remove(scratch.File("a.txt")).IsNotFound());
    EXPECT_TRUE(fs.Stat(scratch.File("a.txt")).IsNotFound());
    EXPECT_TRUE(fs.List(scratch.File("none")).IsNotFound());
    // Something is at this path, so the test asks only for a failure, not for IsNotFound.
    EXPECT_FALSE(fs.ReadAll(scratch.File("Sub")));
}

TEST(MemoryFileSystem, SeesFoldersThroughTheFilesInThem) {
    MemoryFileSystem fs;
    // The 7 is the modification time, which comes back in the entry below. The folder inc is never
    // made: it is there because a file's path runs through it.
    fs.Put("c:\\p\\main.pq", "12345", 7);
    fs.Put("c:/p/inc/a.pqi", "");
    ASSERT_TRUE(fs.MakeFolder("c:\\p\\empty"));

    Result<std::vector<FolderEntry>> entries = fs.List("c:/p/");
    ASSERT_TRUE(entries) << entries.Message();
    const std::vector<FolderEntry> want = {
        {"empty", {true, 0, 0}}, {"inc", {true, 0, 0}}, {"main.pq", {false, 5, 7}}};
    EXPECT_EQ(*entries, want);
    EXPECT_TRUE(fs.IsFolder("c:\\p\\inc"));
    EXPECT_EQ(fs.Get("c:/p/main.pq"), "12345");  // either separator names the same file
    EXPECT_TRUE(fs.List("c:\\q").IsNotFound());
    EXPECT_FALSE(fs.List("c:\\p\\main.pq"));
    EXPECT_FALSE(fs.WriteAll("c:\\p\\inc", "x"));

    ASSERT_TRUE(fs.Replace("c:\\p\\main.pq", "c:\\p\\inc\\b.pq"));
    // Each path keeps the spelling it was stored with, although either separator finds it.
    EXPECT_EQ(fs.Files(), (std::vector<std::string>{"c:/p/inc/a.pqi", "c:\\p\\inc\\b.pq"}));
    EXPECT_TRUE(fs.Replace("c:\\p\\main.pq", "c:\\p\\x.pq").IsNotFound());
}

TEST(MemoryFileSystem, FailsEachArmedCallOnceInTurn) {
    MemoryFileSystem fs;
    fs.Put("a", "bytes");
    // Armed failures wait per operation: the first two reads use up the kRead ones in order, while
    // the kStat one stays until Exists is called.
    fs.FailNext(FsOp::kRead);
    fs.FailNext(FsOp::kRead, ErrorKind::kNotFound);
    fs.FailNext(FsOp::kStat);
    const Result<std::string> first = fs.ReadAll("a");
    EXPECT_FALSE(first);
    EXPECT_FALSE(first.IsNotFound());
    EXPECT_EQ(first.Message(), "a: cannot read the file: the test made it fail");
    EXPECT_TRUE(fs.ReadAll("a").IsNotFound());
    EXPECT_EQ(*fs.ReadAll("a"), "bytes");
    // Exists is built on Stat and takes any failure for absence, so it answers false once although
    // the file is there.
    EXPECT_FALSE(fs.Exists("a"));
    EXPECT_TRUE(fs.Exists("a"));
    // Failed calls count too: two failures and one success.
    EXPECT_EQ(fs.Calls(FsOp::kRead), 3);
}

}  // namespace
}  // namespace base
