/*
 * Checks the file exports of system.h against real files: loading, saving, deleting, creating
 * folders and searching. Each test works in a ScratchFolder of its own and compares what an export
 * reports with what is then on disk. LoadText and FindAll wrap the two sequences that callers must
 * complete: a loaded buffer goes back through FreeMemory, and a search runs until FileFindNext
 * gives 0 or is ended with FileFindClose. Failures are expected as 0 or a null pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "system/system.h"

namespace {

using base::testing::ScratchFolder;

// The marker text keeps a failed load apart from an empty file, which loads as a non-null buffer
// of length 0.
std::string LoadText(const std::string& path) {
    const LoadedBuffer loaded = FileLoad(path.c_str());
    if (loaded.data == nullptr) return "<failed>";
    std::string text(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    FreeMemory(loaded.data);
    return text;
}

TEST(FileLoad, GivesTheBytesWithAZeroPastTheEnd) {
    ScratchFolder folder;
    // The explicit length keeps the zero byte inside the data; without it the string would stop
    // after "a".
    const std::string bytes("a\0b\r\n\xff", 6);
    const std::string path = folder.Write("data.bin", bytes);
    const LoadedBuffer loaded = FileLoad(path.c_str());
    ASSERT_NE(loaded.data, nullptr);
    ASSERT_EQ(loaded.length, 6);
    EXPECT_EQ(std::memcmp(loaded.data, bytes.data(), 6), 0);
    // Index 6 lies one past the stated length, where the loader puts a zero that the length does
    // not count.
    EXPECT_EQ(static_cast<const char*>(loaded.data)[6], '\0');
    FreeMemory(loaded.data);

    const std::string empty = folder.Write("empty.txt", "");
    const LoadedBuffer none = FileLoad(empty.c_str());
    ASSERT_NE(none.data, nullptr);
    EXPECT_EQ(none.length, 0);
    FreeMemory(none.data);
}

TEST(FileLoad, FailsForAMissingFileAFolderAndNull) {
    ScratchFolder folder;
    for (const std::string& path : {folder.File("missing.txt"), folder.Text()}) {
        SCOPED_TRACE(path);
        const LoadedBuffer loaded = FileLoad(path.c_str());
        EXPECT_EQ(loaded.data, nullptr);
        EXPECT_EQ(loaded.length, 0);
    }
    EXPECT_EQ(FileLoad(nullptr).data, nullptr);
}

TEST(FileSave, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    ScratchFolder folder;
    const std::string path = folder.Write("out.txt", "old contents that are longer");
    // The new text is shorter than the old, so a save that wrote over the start without cutting
    // the file would leave a tail for the next check to find.
    ASSERT_EQ(FileSave(path.c_str(), "new", 3), 1);
    EXPECT_EQ(LoadText(path), "new");
    // Null data is accepted when the length is 0 and empties the file; the next test shows null
    // refused with length 1.
    ASSERT_EQ(FileSave(path.c_str(), nullptr, 0), 1);
    EXPECT_EQ(folder.Read("out.txt"), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(FileSave, KeepsTheOldFileWhenTheTargetCannotBeReplaced) {
    ScratchFolder folder;
    // The target is a folder: the temporary is written, then cannot replace it.
    std::filesystem::create_directory(folder.File("taken"));
    folder.Write("taken/inside.txt", "kept");
    EXPECT_EQ(FileSave(folder.File("taken").c_str(), "new", 3), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("taken")));
    EXPECT_EQ(folder.Read("taken/inside.txt"), "kept");
    // The folder's names are compared as a whole, so a temporary left behind by the failed save
    // would show up here.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});

    // The target's folder is missing: nothing is written anywhere.
    EXPECT_EQ(FileSave(folder.File("nowhere/out.txt").c_str(), "new", 3), 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});

    EXPECT_EQ(FileSave(folder.File("bad.txt").c_str(), "x", -1), 0);
    EXPECT_EQ(FileSave(folder.File("bad.txt").c_str(), nullptr, 1), 0);
    EXPECT_EQ(FileSave(nullptr, "x", 1), 0);
}

TEST(FileDelete, RemovesAFileAndReportsAMissingOne) {
    ScratchFolder folder;
    const std::string path = folder.Write("gone.txt", "x");
    EXPECT_EQ(FileDelete(path.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(FileDelete(path.c_str()), 0);
    EXPECT_EQ(FileDelete(nullptr), 0);
}

TEST(CreateNewDirectory, CreatesMissingParentsAndAcceptsAnExistingFolder) {
    ScratchFolder folder;
    const std::string nested = folder.File("a/b/c");
    EXPECT_EQ(CreateNewDirectory(nested.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(CreateNewDirectory(nested.c_str()), 1);
    // A trailing separator must not be taken for one more, nameless folder to create.
    EXPECT_EQ(CreateNewDirectory((nested + "/").c_str()), 1);

    const std::string file = folder.Write("plain.txt", "x");
    EXPECT_EQ(CreateNewDirectory(file.c_str()), 0);
    // Here a parent exists but is a plain file, so no folder can be made below it.
    EXPECT_EQ(CreateNewDirectory((file + "/below").c_str()), 0);
    EXPECT_EQ(CreateNewDirectory(""), 0);
}

#if !defined(_WIN32)
TEST(Files, AcceptBackslashesAsSeparatorsNatively) {
    ScratchFolder folder;
    const std::string base = folder.Text() + "\\";
    ASSERT_EQ(CreateNewDirectory((base + "x\\y").c_str()), 1);
    ASSERT_EQ(FileSave((base + "x\\y\\f.txt").c_str(), "back", 4), 1);
    // Reading back with "/" proves that x and y became real folders, not parts of one file name
    // containing backslashes.
    EXPECT_EQ(folder.Read("x/y/f.txt"), "back");
    EXPECT_EQ(LoadText(base + "x\\y\\f.txt"), "back");
    EXPECT_EQ(FileDelete((base + "x\\y\\f.txt").c_str()), 1);
}
#endif

// Every name a search delivers, sorted (the order is the host's).
std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    FileFindRecord record{};
    for (int32_t found = FileFindFirst(pattern.c_str(), 0, &record); found; found = FileFindNext(&record)) {
        names.emplace_back(record.name);
    }
    // Holds whether the search ran to its end or never found a match: neither way may leave an
    // open search in the record.
    EXPECT_EQ(record.search, nullptr);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileFind, MatchesStarAndQuestionMarkWithoutCase) {
    ScratchFolder folder;
    for (const char* name : {"Alpha.PQO", "beta.pqo", "gamma.txt", "delta.pqo.bak", "noext"})
        folder.Write(name, "x");
    struct Case {
        const char* pattern;
        std::vector<std::string> want;
    };
    // The wanted names are in byte order, as FindAll sorts them: "." first, then capitals, then
    // small letters. "gamma.tx" finds nothing because a pattern must cover the whole name, and for
    // the same reason "*.pqo" leaves out "delta.pqo.bak".
    const Case cases[] = {
        {"*.PQO", {"Alpha.PQO", "beta.pqo"}},
        {"*.pqo", {"Alpha.PQO", "beta.pqo"}},
        {"?eta.*", {"beta.pqo"}},
        {"*a*", {"Alpha.PQO", "beta.pqo", "delta.pqo.bak", "gamma.txt"}},
        {"*.*",
         {".", "..", "Alpha.PQO", "beta.pqo", "delta.pqo.bak", "gamma.txt", "noext"}},  // as on Windows
        {"NOEXT", {"noext"}},
        {"gamma.tx", {}},
        {"*.BAK", {"delta.pqo.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FindAll(folder.File(c.pattern)), c.want);
    }
}

TEST(FileFind, FillsTheRecordAndMarksFolders) {
    ScratchFolder folder;
    folder.Write("five.bin", "12345");
    std::filesystem::create_directory(folder.File("sub"));
    FileFindRecord record{};
    ASSERT_EQ(FileFindFirst(folder.File("five.bin").c_str(), 0, &record), 1);
    EXPECT_STREQ(record.name, "five.bin");
    EXPECT_EQ(record.sizeBytes, 5);
    // Only the folder bit is compared, since the other attribute bits differ between hosts.
    EXPECT_EQ(record.attributes & 0x10u, 0u);
    FileFindClose(&record);
    EXPECT_EQ(record.search, nullptr);
    FileFindClose(&record);  // closing twice is harmless

    ASSERT_EQ(FileFindFirst(folder.File("s?b").c_str(), 0, &record), 1);
    EXPECT_STREQ(record.name, "sub");
    EXPECT_NE(record.attributes & 0x10u, 0u);
    EXPECT_EQ(FileFindNext(&record), 0);
    // The call before has already ended the search, so this one gets a record without any and must
    // still answer 0.
    EXPECT_EQ(FileFindNext(&record), 0);
}

TEST(FileFind, FindsNothingInAMissingFolder) {
    ScratchFolder folder;
    FileFindRecord record{};
    EXPECT_EQ(FileFindFirst(folder.File("none/*.pqo").c_str(), 0, &record), 0);
    EXPECT_EQ(record.search, nullptr);
    // Unlike the case above, the folder exists and only the match is missing; both must look the
    // same to the caller.
    EXPECT_EQ(FileFindFirst(folder.File("*.none").c_str(), 0, &record), 0);
    EXPECT_EQ(record.search, nullptr);
    EXPECT_EQ(FileFindFirst(nullptr, 0, &record), 0);
}

}  // namespace
