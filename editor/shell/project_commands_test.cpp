/*
 * Checks the file side of the project commands: which sub-folder a file belongs in, what a new
 * project folder contains, and what copy, move and delete leave on disk. The good paths run on
 * real files in a scratch folder. The failure paths run on an in-memory file system that is told
 * which operation to fail. The user's Yes or No is replaced by a callback with a fixed answer that
 * can record its questions. Several tests are one chain of steps in which each call starts from
 * the files the call before it left, so the order of the blocks matters.
 */
#include "editor/shell/project_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/project_file.h"

namespace shell {
namespace {

using base::testing::ReadBytes;
namespace fs = std::filesystem;

// DestinationByKind shows how the first number picks the folder: row 1 leads to picture, 2 and 16
// to font, 4 to mesh, 7 to database. One number may have several rows, and each extension in a
// list ends with a semicolon.
const std::vector<FileTypeRow> kFileTypes = {
    {1, "BMP;", "Bitmap"}, {1, "PNG;JPG;", "Picture"}, {2, "FNT;", "Font"}, {16, "TTF;", "TrueType"},
    {4, "MSH;", "Mesh"},   {7, "DBF;", "Table"}};

// The callback keeps the raw pointer, so the vector must outlive it. The question is stored before
// the answer is returned, so a No is recorded too; null turns recording off.
AskUser Answer(bool yes, std::vector<std::string>* asked) {
    return [yes, asked](const std::string& question) {
        if (asked != nullptr) asked->push_back(question);
        return yes;
    };
}

TEST(ProjectCommandsTest, DestinationByKind) {
    struct Case {
        std::string_view file, folder;
    };
    // The rows cover the less obvious rules: extensions match in either case (x.JPG, x.PQI), and a
    // file with no matching row or no extension at all lands directly in AVO.
    const Case cases[] = {
        {"x.bmp", "C:\\p\\AVO\\picture\\"}, {"x.JPG", "C:\\p\\AVO\\picture\\"}, {"x.pg", "C:\\p\\AVO\\"},
        {"x.fnt", "C:\\p\\AVO\\font\\"},    {"x.ttf", "C:\\p\\AVO\\font\\"},    {"x.msh", "C:\\p\\AVO\\mesh\\"},
        {"x.dbf", "C:\\p\\AVO\\database\\"}, {"x.pq", "C:\\p\\include\\"},     {"x.PQI", "C:\\p\\include\\"},
        {"x.pqm", "C:\\p\\macro\\"},        {"x.pqt", "C:\\p\\template\\"},    {"x.wav", "C:\\p\\AVO\\"},
        {"noext", "C:\\p\\AVO\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(DestinationFolderFor("C:\\p\\", c.file, kFileTypes), c.folder) << c.file;
    // The sub-folders take the separator of the project folder, so a "/" folder gives a "/" path
    // throughout.
    EXPECT_EQ(DestinationFolderFor("/tmp/p/", "a.bmp", kFileTypes), "/tmp/p/AVO/picture/");
}

TEST(ProjectCommandsTest, NewProjectFolderAndExistingFiles) {
    base::testing::ScratchFolder scratch;
    auto& disk = base::RealFileSystem();
    // The trailing separator is needed because file names are appended directly: the check below
    // expects folder + "Demo.pq".
    const std::string folder = scratch.File("Demo") + "/";
    ASSERT_TRUE(MakeProjectFolder(disk, folder));
    for (const char* sub : {"include", "macro", "AVO", "AVO/visual", "AVO/audio"}) {
        EXPECT_TRUE(fs::is_directory(scratch.File(std::string("Demo/") + sub))) << sub;
    }
    EXPECT_TRUE(ExistingProjectFiles(disk, folder, "Demo").empty());
    scratch.Write("Demo/Demo.pq", "script");
    EXPECT_EQ(ExistingProjectFiles(disk, folder, "Demo"), std::vector<std::string>{folder + "Demo.pq"});
    // An existing folder gets no sub-folders.
    ASSERT_TRUE(MakeProjectFolder(disk, scratch.File("Demo/include")));
    EXPECT_FALSE(fs::exists(scratch.File("Demo/include/macro")));
}

TEST(ProjectCommandsTest, CopyMoveAndKeepIntoTheProject) {
    base::testing::ScratchFolder scratch;
    auto& disk = base::RealFileSystem();
    const std::string project = scratch.File("proj") + "/";
    const std::string outside = scratch.Write("art/logo.bmp", "picture");
    const std::string destination = DestinationFolderFor(project, outside, kFileTypes);

    // The answer is No, yet the copy succeeds: the question belongs to an existing target, and
    // here there is none. The destination folder does not exist yet either, so the call has to
    // create it.
    PlaceOutcome copied = PlaceFile(disk, PlaceAction::kCopy, outside, destination, Answer(false, nullptr));
    EXPECT_EQ(copied.kind, PlaceOutcome::Kind::kDone);
    EXPECT_EQ(copied.path, destination + "logo.bmp");
    EXPECT_TRUE(fs::exists(scratch.File("proj/AVO/picture/logo.bmp")));
    EXPECT_EQ(copied.error, "");
    EXPECT_EQ(ReadBytes(copied.path), "picture");
    EXPECT_TRUE(fs::exists(outside));

    // The target is there now: a No keeps it and adds the file where it lies.
    scratch.Write("art/logo.bmp", "newer picture");
    std::vector<std::string> asked;
    PlaceOutcome refused = PlaceFile(disk, PlaceAction::kMove, outside, destination, Answer(false, &asked));
    EXPECT_EQ(refused.path, outside);
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 is a starts-with test: the question must open with the target's path,
    // and the wording after it is left free.
    EXPECT_EQ(asked[0].rfind(copied.path + ": ", 0), 0u);
    EXPECT_EQ(ReadBytes(copied.path), "picture");
    EXPECT_TRUE(fs::exists(outside));

    // Yes replaces it, and the move deletes the source.
    PlaceOutcome moved = PlaceFile(disk, PlaceAction::kMove, outside, destination, Answer(true, nullptr));
    EXPECT_EQ(moved.path, copied.path);
    EXPECT_EQ(ReadBytes(copied.path), "newer picture");
    EXPECT_FALSE(fs::exists(outside));

    // Moving a file onto itself neither asks nor deletes it.
    PlaceOutcome itself = PlaceFile(disk, PlaceAction::kMove, copied.path, destination, Answer(true, &asked));
    EXPECT_EQ(itself.path, copied.path);
    // The list still holds the question from the refused move, so a size of 1 means that this call
    // added none.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(ReadBytes(copied.path), "newer picture");

    // An empty destination keeps the dialog open.
    EXPECT_EQ(PlaceFile(disk, PlaceAction::kCopy, copied.path, "", Answer(true, nullptr)).kind,
              PlaceOutcome::Kind::kBadDestination);
}

TEST(ProjectCommandsTest, FailedCopiesLoseNothing) {
    base::testing::MemoryFileSystem memory;
    memory.Put("C:\\art\\a.bmp", "new");
    memory.Put("C:\\p\\AVO\\a.bmp", "old");

    memory.FailNext(base::testing::FsOp::kMakeFolder);
    // The picture folder is not there, so the copy must make it first. When that fails the outcome
    // is kBadDestination with an error text, and not a fallback to the source path.
    PlaceOutcome bad = PlaceFile(memory, PlaceAction::kCopy, "C:\\art\\a.bmp", "C:\\p\\AVO\\picture", Answer(true, nullptr));
    EXPECT_EQ(bad.kind, PlaceOutcome::Kind::kBadDestination);
    EXPECT_NE(bad.error, "");

    // A failed overwrite keeps the old target and the source.
    memory.FailNext(base::testing::FsOp::kReplace);
    PlaceOutcome failed = PlaceFile(memory, PlaceAction::kMove, "C:\\art\\a.bmp", "C:\\p\\AVO", Answer(true, nullptr));
    // A failed replacement still counts as kDone: the file is added from where it lies, and only
    // the error text tells that the move did not happen.
    EXPECT_EQ(failed.kind, PlaceOutcome::Kind::kDone);
    EXPECT_EQ(failed.path, "C:\\art\\a.bmp");
    EXPECT_NE(failed.error, "");
    EXPECT_EQ(memory.Get("C:\\p\\AVO\\a.bmp"), "old");
    EXPECT_EQ(memory.Get("C:\\art\\a.bmp"), "new");

    // A new target that cannot be written completely is removed again.
    memory.FailNext(base::testing::FsOp::kWrite);
    PlaceOutcome half = PlaceFile(memory, PlaceAction::kMove, "C:\\art\\a.bmp", "C:\\p\\fresh", Answer(true, nullptr));
    EXPECT_EQ(half.path, "C:\\art\\a.bmp");
    // nullopt means that there is no file at all, which differs from an empty or half-written one.
    EXPECT_EQ(memory.Get("C:\\p\\fresh\\a.bmp"), std::nullopt);
    EXPECT_EQ(memory.Get("C:\\art\\a.bmp"), "new");

    // The tree's Move to project: the copy fails, nothing is deleted.
    memory.FailNext(base::testing::FsOp::kReplace);
    // Unlike PlaceFile, CopyFileTo takes the full target path and not a folder, and it has no
    // callback to ask through.
    RelocateOutcome relocated = CopyFileTo(memory, PlaceAction::kMove, "C:\\art\\a.bmp", "C:\\p\\a.bmp");
    EXPECT_FALSE(relocated.copied);
    EXPECT_EQ(memory.Get("C:\\art\\a.bmp"), "new");
}

TEST(ProjectCommandsTest, TreeCopyMoveAndDelete) {
    base::testing::ScratchFolder scratch;
    auto& disk = base::RealFileSystem();
    const std::string old = scratch.Write("x/a.pq", "script");
    const std::string target = scratch.File("p/a.pq");
    scratch.Write("p/a.pq", "older");
    RelocateOutcome copied = CopyFileTo(disk, PlaceAction::kCopy, old, target);
    EXPECT_TRUE(copied.copied);
    // The older target was overwritten without a question.
    EXPECT_EQ(ReadBytes(target), "script");
    EXPECT_TRUE(fs::exists(old));
    RelocateOutcome moved = CopyFileTo(disk, PlaceAction::kMove, old, target);
    EXPECT_TRUE(moved.copied);
    EXPECT_FALSE(fs::exists(old));
    // Onto itself: the file stays.
    EXPECT_TRUE(CopyFileTo(disk, PlaceAction::kMove, target, target).copied);
    EXPECT_TRUE(fs::exists(target));

    std::string error;
    std::vector<std::string> asked;
    EXPECT_FALSE(DeleteProjectFile(disk, target, Answer(false, &asked), error));
    // The question handed to the callback is the bare path.
    EXPECT_EQ(asked, std::vector<std::string>{target});
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(DeleteProjectFile(disk, target, Answer(true, nullptr), error));
    EXPECT_FALSE(fs::exists(target));

    base::testing::MemoryFileSystem memory;
    memory.Put("C:\\p\\b.pq", "b");
    memory.FailNext(base::testing::FsOp::kRemove);
    // A Yes whose removal fails returns false just as a No does, so the error text must be there
    // to tell of the failure.
    EXPECT_FALSE(DeleteProjectFile(memory, "C:\\p\\b.pq", Answer(true, nullptr), error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace shell
