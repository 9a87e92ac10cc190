/*
 * Writes containers through the public writer calls, opens them again from disk or memory, and
 * compares blocks and entries with what went in. Entries are read by name through the cache, which
 * sees the archives open at that moment, so the tests close an archive before the same names are
 * looked up again. The damage tests change single words or bytes of one good container and
 * separate what refuses the whole file at opening from what fails when an entry is decoded. The
 * last test covers joining stored names to a folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "system/container_test_support.h"
#include "system/system.h"

namespace {

using base::testing::ReadBytes;
using base::testing::ScratchFolder;
using pqsys::testing::NoiseBytes;
using pqsys::testing::Numbered;
using pqsys::testing::ScriptText;

constexpr uint32_t kKeyBlock = 0xF00D;

struct Block {
    uint32_t id;
    std::string bytes;
};
// The name is the one recorded in the container and may hold folders; the bytes come from a source
// file with an unrelated name.
struct ContainerStored {
    std::string name;
    int32_t mode;
    std::string bytes;
};

// Writes a container of one form "FORM": the blocks, then the files (each
// from a source file of its own in the folder). Returns the close's result.
int32_t WriteContainer(const ScratchFolder& folder, const std::string& target,
                       const std::vector<Block>& blocks, const std::vector<ContainerStored>& files) {
    // Nothing can be put into the list until a form is open, so the form is created here before
    // the blocks and files.
    PqListWriter* list = CreatePqListForm(target.c_str(), PQ_ID_LFRM);
    if (list == nullptr || !CreatePqForm(list, PQ_ID_FORM)) return 0;
    for (const Block& b : blocks)
        if (!PqListPutBlock(list, b.id, 0, b.bytes.data(), static_cast<int32_t>(b.bytes.size()))) return 0;
    // The running number gives each source file its own name, even when two stored names differ
    // only in their folders.
    size_t n = 0;
    for (const ContainerStored& f : files) {
        const std::string source = folder.Write(Numbered("source", n++), f.bytes);
        if (!PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, f.mode, f.name.c_str(), source.c_str())) return 0;
    }
    return ClosePqListForm(list);
}

// The whole entry read back through the cache, or nullopt when it cannot be
// read; checks the zero byte the loaded buffer keeps past the data.
std::optional<std::string> LoadEntry(const std::string& name) {
    // The cache looks in the open archives, so the container under test must still be open here.
    // The names used are ones unlikely to exist as local files, which could otherwise answer in
    // place of the archive.
    const LoadedBuffer loaded = CacheFileLoadEx(name.c_str(), kCacheOpenUnrecorded);
    if (loaded.data == nullptr) return std::nullopt;
    std::string bytes(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    // The length does not count the extra zero byte, so indexing with it reads one past the data
    // but still inside the buffer.
    EXPECT_EQ(static_cast<const char*>(loaded.data)[loaded.length], '\0');
    FreeMemory(loaded.data);
    return bytes;
}

// Passing 0 for ownsData makes the reader keep a copy, so the caller's string may change or go
// away while the archive is open.
PqArchive* OpenFromMemory(const std::string& bytes) {
    const MemorySource source{0, static_cast<int32_t>(sizeof(MemorySource)), bytes.data(),
                              static_cast<int32_t>(bytes.size())};
    return OpenPQDFileEx(&source, 0);
}

// The offset need not be aligned, since the word is put together byte by byte. The top byte is
// widened first because shifting a promoted int left by 24 would run into its sign bit for values
// from 0x80 up.
uint32_t WordIn(const void* bytes, size_t offset) {
    const auto* p = static_cast<const uint8_t*>(bytes) + offset;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Builds the 280-byte block: two short texts at 0 and 8, the script path at 16 and the flags as a
// little-endian word at 276. The zero fill ends each text, so the path may take at most 259 of the
// 260 bytes between 16 and 276.
std::string VersionBlock(const std::string& scriptPath, uint32_t flags) {
    std::string block(280, '\0');
    std::memcpy(block.data(), "1.00", 4);
    std::memcpy(block.data() + 8, "4.50", 4);
    std::memcpy(block.data() + 16, scriptPath.data(), scriptPath.size());
    for (int i = 0; i < 4; ++i) block[276 + static_cast<size_t>(i)] = static_cast<char>(flags >> (8 * i));
    return block;
}

// Five modes times three contents make fifteen entries. The noise hardly compresses and the empty
// file has a length of 0, so both ends of the length checks are passed in each mode.
TEST(Container, StoresFilesInEveryModeAndReadsThemBackInOrder) {
    ScratchFolder folder;
    const std::string contents[] = {ScriptText(150), NoiseBytes(3000, 11), ""};
    std::vector<ContainerStored> files;
    for (int32_t mode = 0; mode <= 4; ++mode)
        for (size_t i = 0; i < std::size(contents); ++i)
            files.push_back(
                {Numbered("arch-m", static_cast<size_t>(mode)) + Numbered("\\f", i), mode, contents[i]});
    const std::string key = NoiseBytes(64, 3);
    const std::string target = folder.File("all.dat");
    ASSERT_EQ(WriteContainer(folder, target, {{kKeyBlock, key}}, files), 1);

    PqArchive* archive = OpenPQDFile(target.c_str());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(PQDFileGetEntryCount(archive), static_cast<int32_t>(files.size()));
    // The index of an entry is its position in the order of writing, so names and contents can be
    // compared by the same i.
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_STREQ(PQDFileGetEntryName(archive, static_cast<int32_t>(i)), files[i].name.c_str());
        EXPECT_EQ(LoadEntry(files[i].name), files[i].bytes);
    }
    EXPECT_EQ(PQDFileGetEntryName(archive, static_cast<int32_t>(files.size())), nullptr);
    EXPECT_EQ(PQDFileGetEntryName(archive, -1), nullptr);

    // The list is a part of the archive and ends with it; there is no separate call to release it.
    PqList* list = PQDFileGetList(archive);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(PqListGetBlockSize(list, PQ_ID_FORM, kKeyBlock), 64);
    std::string read(64, '\0');
    EXPECT_EQ(PqListGetBlock(list, PQ_ID_FORM, kKeyBlock, read.data(), 64), 64);
    EXPECT_EQ(read, key);
    EXPECT_EQ(PqListGetBlock(list, PQ_ID_FORM, kKeyBlock, read.data(), 10), 10);  // at most size bytes
    // A missing block and a missing form both give -1, which keeps them apart from a stored block
    // of size 0. PqListGetBlock has no such distinction and returns 0 bytes copied.
    EXPECT_EQ(PqListGetBlockSize(list, PQ_ID_FORM, PQ_ID_VER2), -1);
    EXPECT_EQ(PqListGetBlockSize(list, PQ_ID('F', 'O', 'R', 'X'), kKeyBlock), -1);
    EXPECT_EQ(PqListGetBlock(list, PQ_ID_FORM, PQ_ID_VER2, read.data(), 64), 0);
    ClosePQDFile(archive);
    // Closing takes the archive out of the lookup, so the same name that loaded above is no longer
    // found.
    EXPECT_EQ(LoadEntry(files[0].name), std::nullopt);
}

TEST(Container, CompressedModesShrinkTextAndModeZeroKeepsIt) {
    ScratchFolder folder;
    const std::string text = ScriptText(3000);
    for (int32_t mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        const std::string target = folder.File(Numbered("m", static_cast<size_t>(mode)) + ".dat");
        ASSERT_EQ(WriteContainer(folder, target, {}, {{"text.pq", mode, text}}), 1);
        // The size includes the headers: 12 for the list, 8 for the form, 12 for the item, 16 for
        // the entry words and 7 for the name. Mode 0 is therefore 55 bytes longer than the text,
        // while the repetitive script text must shrink to under a quarter even with them.
        const size_t size = std::filesystem::file_size(target);
        if (mode == 0) {
            EXPECT_GT(size, text.size());
        } else {
            EXPECT_LT(size, text.size() / 4);
        }
    }
}

// Modes 3 and 4 store the same text under the same name, so the two files can be compared byte for
// byte and differ in the mode word and the stored data.
TEST(Container, ProtectedModeShowsNeitherTheTextNorAPlainStream) {
    ScratchFolder folder;
    const std::string text = "secret script text, " + ScriptText(40);
    const std::string plain = folder.File("plain.dat");
    const std::string hidden = folder.File("hidden.dat");
    ASSERT_EQ(WriteContainer(folder, plain, {}, {{"a.pq", 3, text}}), 1);
    ASSERT_EQ(WriteContainer(folder, hidden, {}, {{"a.pq", 4, text}}), 1);
    const std::string plainBytes = ReadBytes(plain);
    const std::string hiddenBytes = ReadBytes(hidden);
    EXPECT_EQ(hiddenBytes.find("secret"), std::string::npos);
    // The stored data follows the list, form, item and entry headers and the
    // four-byte name; a zlib stream starts with 0x78.
    const size_t dataAt = 12 + 8 + 12 + 16 + 4;
    ASSERT_GT(plainBytes.size(), dataAt);
    // The scramble changes bytes in place and adds none, so equal sizes show that both entries
    // hold a stream of the same length.
    ASSERT_EQ(hiddenBytes.size(), plainBytes.size());
    EXPECT_EQ(static_cast<uint8_t>(plainBytes[dataAt]), 0x78);
    // The comparison starts at the data because the mode word in the header differs anyway and
    // would let the check pass without a scramble.
    EXPECT_NE(hiddenBytes.substr(dataAt), plainBytes.substr(dataAt));
}

// Follows a script from packing to loading: container, compressed block, uncompressed memory,
// archive, and then entries by name.
TEST(Container, ProductionRoundTripThroughACompressedBlock) {
    ScratchFolder folder;
    const std::string script = "#include \"..\\lib\\tools.pqi\"\r\nstart:\r\nprint \"hi\"\r\n";
    const std::string tools = "procedure tool\r\nendprocedure\r\n";
    const std::string picture = NoiseBytes(2000, 5);
    const std::string target = folder.File("intro.pq.tmp");
    ASSERT_EQ(WriteContainer(folder, target, {{PQ_ID_VER2, VersionBlock("arch-prod\\intro.pq", 0x50000)}},
                             {{"arch-prod\\intro.pq", 4, script},
                              {"..\\lib\\tools.pqi", 4, tools},
                              {"arch-prod\\gfx\\logo.bmp", 4, picture}}),
              1);

    // The packer compresses the container whole; the loader uncompresses it
    // and opens it from memory, handing the block over to the archive.
    const std::string container = ReadBytes(target);
    // The block begins with the mark CMOS, holds its own total size in the word at 11 and the
    // uncompressed length in the word at 16. Both are read before the block is freed, since the
    // returned data pointer carries no length.
    void* block = CompressBuffer(container.data(), static_cast<int32_t>(container.size()));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(std::memcmp(block, "CMOS", 4), 0);
    const int32_t blockSize = static_cast<int32_t>(WordIn(block, 11));
    const int32_t length = static_cast<int32_t>(WordIn(block, 16));
    void* data = UnCompressBuffer(block, blockSize);
    FreeMemory(block);
    ASSERT_NE(data, nullptr);
    // With ownsData set to 1 the archive takes over the data and frees it, also when opening
    // fails, so the test must not free it itself.
    const MemorySource source{0, static_cast<int32_t>(sizeof(MemorySource)), data, length};
    PqArchive* archive = OpenPQDFileEx(&source, 1);
    ASSERT_NE(archive, nullptr);

    PqList* list = PQDFileGetList(archive);
    ASSERT_EQ(PqListGetBlockSize(list, PQ_ID_FORM, PQ_ID_VER2), 280);
    char version[280];
    ASSERT_EQ(PqListGetBlock(list, PQ_ID_FORM, PQ_ID_VER2, version, 280), 280);
    EXPECT_STREQ(version, "1.00");
    EXPECT_STREQ(version + 8, "4.50");
    // The path is read up to the first zero byte of the block's fill and then used as the entry
    // name, the way the block leads to its script.
    const std::string scriptPath = version + 16;
    EXPECT_EQ(scriptPath, "arch-prod\\intro.pq");
    EXPECT_EQ(WordIn(version, 276), 0x50000u);

    EXPECT_EQ(LoadEntry(scriptPath), script);
    // Name matching ignores case and treats both slashes alike. The keystream is seeded from the
    // name kept in the entry and not from this spelling, so the mode 4 data still decodes.
    EXPECT_EQ(LoadEntry("../LIB/Tools.PQI"), tools);  // the include as another file may spell it
    EXPECT_EQ(LoadEntry("arch-prod/gfx/logo.bmp"), picture);
    ClosePQDFile(archive);
}

// A refused call must leave the writer usable and add nothing. The same list therefore goes
// through all the refusals before it accepts one file and closes well.
TEST(Container, WriterRefusesBadCallsAndStoresOnlyWhatItAccepted) {
    ScratchFolder folder;
    const std::string source = folder.Write("a.txt", "alpha");
    const std::string target = folder.File("out.dat");
    EXPECT_EQ(CreatePqListForm(nullptr, PQ_ID_LFRM), nullptr);
    EXPECT_EQ(CreatePqListForm("", PQ_ID_LFRM), nullptr);
    EXPECT_EQ(CreatePqForm(nullptr, PQ_ID_FORM), 0);
    EXPECT_EQ(ClosePqListForm(nullptr), 0);

    PqListWriter* list = CreatePqListForm(target.c_str(), PQ_ID_LFRM);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PqListPutBlock(list, PQ_ID_VER2, 0, "v", 1), 0) << "a block needs a form";
    EXPECT_EQ(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 0, "a.txt", source.c_str()), 0)
        << "so does a file";
    ASSERT_EQ(CreatePqForm(list, PQ_ID_FORM), 1);

    // One character more than the 259 bytes a stored name may have.
    const std::string longName(260, 'n');
    const std::string missing = folder.File("missing.txt");
    const std::string folderPath = folder.Path().string();
    struct Case {
        const char* what;
        int32_t mode;
        const char* name;
        const char* path;
    };
    // The table keeps raw pointers into the strings above, which is why these are named locals and
    // not temporaries.
    const Case refused[] = {
        {"mode below 0", -1, "a.txt", source.c_str()},
        {"mode above 4", 5, "a.txt", source.c_str()},
        {"empty name", 0, "", source.c_str()},
        {"no name", 0, nullptr, source.c_str()},
        {"name of 260 characters", 0, longName.c_str(), source.c_str()},
        {"missing source", 2, "missing.txt", missing.c_str()},
        {"source is a folder", 2, "folder", folderPath.c_str()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, c.mode, c.name, c.path), 0);
    }
    EXPECT_EQ(PqListPutBlock(list, PQ_ID_VER2, 0, nullptr, 4), 0);
    EXPECT_EQ(PqListPutBlock(list, PQ_ID_VER2, 0, "v", -1), 0);
    ASSERT_EQ(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 2, "a.txt", source.c_str()), 1);
    ASSERT_EQ(ClosePqListForm(list), 1);

    // Reading the file back shows that the refused puts left no trace: one entry, and no block
    // under the id that was tried three times.
    PqArchive* archive = OpenPQDFile(target.c_str());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(PQDFileGetEntryCount(archive), 1);
    EXPECT_STREQ(PQDFileGetEntryName(archive, 0), "a.txt");
    EXPECT_EQ(PqListGetBlockSize(PQDFileGetList(archive), PQ_ID_FORM, PQ_ID_VER2), -1);
    ClosePQDFile(archive);
}

// The writer holds its work back until the close, so an existing file keeps its contents while a
// new one is being prepared.
TEST(Container, NothingReachesThePathBeforeAGoodClose) {
    ScratchFolder folder;
    const std::string source = folder.Write("a.txt", "new entry");
    const std::string target = folder.Write("out.dat", "old contents");

    PqListWriter* list = CreatePqListForm(target.c_str(), PQ_ID_LFRM);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CreatePqForm(list, PQ_ID_FORM), 1);
    ASSERT_EQ(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "a.txt", source.c_str()), 1);
    EXPECT_EQ(ReadBytes(target), "old contents");
    ASSERT_EQ(ClosePqListForm(list), 1);
    EXPECT_NE(ReadBytes(target), "old contents");
    // Only the source and the container: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);

    // Creating the list succeeds although the folder does not exist, because the path is first
    // needed at the close. That call reports the failure and does not create the folder.
    const std::string unreachable = folder.File("no-such-folder/out.dat");
    list = CreatePqListForm(unreachable.c_str(), PQ_ID_LFRM);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CreatePqForm(list, PQ_ID_FORM), 1);
    EXPECT_EQ(ClosePqListForm(list), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no-such-folder"));
}

// A list without forms is well formed: the id, a size of 4 and the version word make 12 bytes, and
// the reader's loop over forms simply does not run.
TEST(Container, AnEmptyListAndSeveralFormsReadBack) {
    ScratchFolder folder;
    const std::string empty = folder.File("empty.dat");
    PqListWriter* list = CreatePqListForm(empty.c_str(), PQ_ID_LFRM);
    ASSERT_EQ(ClosePqListForm(list), 1);
    PqArchive* archive = OpenPQDFile(empty.c_str());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(PQDFileGetEntryCount(archive), 0);
    EXPECT_EQ(PqListGetBlockSize(PQDFileGetList(archive), PQ_ID_FORM, PQ_ID_VER2), -1);
    ClosePQDFile(archive);

    const std::string two = folder.File("two.dat");
    const std::string source = folder.Write("s.txt", "second");
    list = CreatePqListForm(two.c_str(), PQ_ID_LFRM);
    ASSERT_EQ(CreatePqForm(list, PQ_ID_FORM), 1);
    // The same block id goes into both forms with different lengths, 3 and 5, so a lookup that
    // ignored the form id would return the wrong size.
    ASSERT_EQ(PqListPutBlock(list, PQ_ID_VER1, 0, "one", 3), 1);
    ASSERT_EQ(CreatePqForm(list, PQ_ID('F', 'R', 'M', '2')), 1);
    ASSERT_EQ(PqListPutBlock(list, PQ_ID_VER1, 0, "three", 5), 1);
    ASSERT_EQ(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 1, "arch-two\\s.txt", source.c_str()), 1);
    ASSERT_EQ(ClosePqListForm(list), 1);
    archive = OpenPQDFile(two.c_str());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(PqListGetBlockSize(PQDFileGetList(archive), PQ_ID_FORM, PQ_ID_VER1), 3);
    EXPECT_EQ(PqListGetBlockSize(PQDFileGetList(archive), PQ_ID('F', 'R', 'M', '2'), PQ_ID_VER1), 5);
    // Entries of all forms go into one list of the archive, so a file in the second form is found
    // by name alone.
    EXPECT_EQ(LoadEntry("arch-two/s.txt"), "second");
    ClosePQDFile(archive);
}

// A container of one form: a 280-byte block and three entries in modes 0, 2
// and 4, whose names are unlikely to exist as local files.
class BrokenContainers : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on good_ being
    // a complete container.
    void SetUp() override {
        const std::string target = folder_.File("good.dat");
        ASSERT_EQ(WriteContainer(folder_, target, {{PQ_ID_VER2, VersionBlock("arch-b\\a.pq", 0)}},
                                 {{"arch-b\\a.pq", 0, kA}, {"arch-b\\b.pq", 2, kB}, {"arch-b\\c.pq", 4, kC}}),
                  1);
        good_ = ReadBytes(target);
        ASSERT_FALSE(good_.empty());
    }

    // Offset of the item header of the entry stored under name.
    // The last occurrence: the script's name also lies in the version block.
    size_t ItemOf(const std::string& name) const { return good_.rfind(name) - 28; }

    ScratchFolder folder_;
    // The unchanged bytes; each case works on a copy, and the offsets from ItemOf stay valid for
    // that copy as long as nothing before them is inserted or removed.
    std::string good_;
    // The three texts have different lengths, so an entry returned under the wrong name does not
    // compare equal. They are built before SetUp, which stores them.
    const std::string kA = ScriptText(20);
    const std::string kB = ScriptText(60);
    const std::string kC = ScriptText(90);
};

// Overwrites four bytes in place in little-endian order; the offset must leave room for all four.
void PutWord(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

uint32_t Word(const std::string& bytes, size_t offset) {
    return WordIn(bytes.data(), offset);
}

// Cuts the file and makes the list and form sizes agree, so that the checks
// inside the form are the ones that must hold.
void CutAndFixSizes(std::string& bytes, size_t size) {
    // The list size counts what follows byte 8 and the form size what follows byte 20. A cut at
    // 100 thus gets 92 and 80. The guards keep the words from being written past a shorter file.
    // Item sizes stay as they were, so a cut item claims more than is left.
    bytes.resize(size);
    if (size >= 8) PutWord(bytes, 4, static_cast<uint32_t>(size - 8));
    if (size >= 20) PutWord(bytes, 16, static_cast<uint32_t>(size - 20));
}

TEST_F(BrokenContainers, AreRefusedWholeWhenTheirLayoutLies) {
    // From an item's start the words are: id at 0, kind at 4, size at 8, mode at 12, decoded
    // length at 16, checksum at 20 and name length at 24. The name follows at 28 and the stored
    // data right after it.
    const size_t a = ItemOf("arch-b\\a.pq");
    const size_t b = ItemOf("arch-b\\b.pq");
    const size_t c = ItemOf("arch-b\\c.pq");
    struct Case {
        std::string what;
        std::function<void(std::string&)> change;
    };
    // Fixed offsets address the outer headers: list size at 4, layout version at 8, form size at
    // 16, and at 28 the size of the first item, the version block. The length 0x7FFFFFF0 would
    // need over two million stored bytes even at 1032 to 1, far more than the entry has.
    std::vector<Case> cases = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"list size one more", [](std::string& f) { PutWord(f, 4, Word(f, 4) + 1); }},
        {"list size one less", [](std::string& f) { PutWord(f, 4, Word(f, 4) - 1); }},
        {"layout version 2", [](std::string& f) { PutWord(f, 8, 2); }},
        {"form size beyond the list", [](std::string& f) { PutWord(f, 16, Word(f, 16) + 1); }},
        {"form size cuts an item", [](std::string& f) { PutWord(f, 16, Word(f, 16) - 1); }},
        {"block size beyond the end", [](std::string& f) { PutWord(f, 28, 0xFFFFFFF0u); }},
        {"entry size beyond its form", [c](std::string& f) { PutWord(f, c + 8, Word(f, c + 8) + 1); }},
        {"entry size cuts its header", [b](std::string& f) { PutWord(f, b + 8, 10); }},
        {"item kind 3", [b](std::string& f) { PutWord(f, b + 4, 3); }},
        {"storage mode 5", [a](std::string& f) { PutWord(f, a + 12, 5); }},
        {"storage mode 0xFFFFFFFF", [b](std::string& f) { PutWord(f, b + 12, 0xFFFFFFFFu); }},
        {"name length 0", [a](std::string& f) { PutWord(f, a + 24, 0); }},
        {"name length 260", [a](std::string& f) { PutWord(f, a + 24, 260); }},
        {"name length beyond the entry", [c](std::string& f) { PutWord(f, c + 24, 0xFFFFFFFFu); }},
        {"NUL inside the name", [a](std::string& f) { f[a + 28 + 3] = '\0'; }},
        {"stored mode-0 length lies", [a](std::string& f) { PutWord(f, a + 16, Word(f, a + 16) + 1); }},
        {"compressed length beyond what deflate yields",
         [b](std::string& f) { PutWord(f, b + 16, 0x7FFFFFF0u); }},
        {"compressed length beyond a loaded buffer",
         [c](std::string& f) { PutWord(f, c + 16, 0xFFFFFFFFu); }},
    };
    // Truncated at several points (none between two items, where a cut
    // leaves a shorter, well-formed file), with the size words left as they
    // were and with them made to agree.
    const size_t cuts[] = {3, 8, 11, 14, 19, 25, 100, a + 6, a + 20, a + 30, b + 40, c - 1, good_.size() - 1};
    // The first item starts at 20 and its data ends at 312, where entry a begins. The cuts at 3, 8
    // and 11 fall in the list header, 14 and 19 in the form header, 25 in the item header and 100
    // in the block. The later ones hit entry headers, a name and stored data.
    for (const size_t cut : cuts) {
        // The cut is captured by value because the function runs after this loop has ended.
        cases.push_back({"truncated at " + std::to_string(cut), [cut](std::string& f) { f.resize(cut); }});
        cases.push_back({"truncated at " + std::to_string(cut) + " with the sizes fixed",
                         [cut](std::string& f) { CutAndFixSizes(f, cut); }});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = good_;
        k.change(bytes);
        PqArchive* archive = OpenFromMemory(bytes);
        EXPECT_EQ(archive, nullptr);
        // Closing a null handle does nothing. Should a case open after all, this keeps its entries
        // out of the lookups of later tests.
        ClosePQDFile(archive);
    }
}

// These changes leave the layout intact, so the archive opens and the fault shows when the entry
// is read. The other two entries must load unharmed.
TEST_F(BrokenContainers, RefuseOnlyTheEntryWhoseDataIsDamaged) {
    const size_t a = ItemOf("arch-b\\a.pq");
    const size_t b = ItemOf("arch-b\\b.pq");
    const size_t c = ItemOf("arch-b\\c.pq");
    // All three names have 11 characters, so the stored data begins 39 bytes after the item start
    // for each of them.
    const size_t dataAfter = 28 + std::string("arch-b\\a.pq").size();  // item header to stored data
    // The exclusive or with a nonzero value is sure to change the byte, whatever it held.
    const auto flip = [](std::string& f, size_t at) { f[at] = static_cast<char>(f[at] ^ 0x24); };
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        std::string damaged;
    };
    // A length raised by one is refused because the stream ends early. Lowered by one, the stream
    // writes into the spare byte behind the buffer and is refused for yielding too much.
    const Case cases[] = {
        {"mode-0 data changed", [&](std::string& f) { flip(f, a + dataAfter + 5); }, "arch-b\\a.pq"},
        {"mode-0 checksum wrong", [&](std::string& f) { flip(f, a + 20); }, "arch-b\\a.pq"},
        {"corrupt zlib stream", [&](std::string& f) { flip(f, b + dataAfter + 6); }, "arch-b\\b.pq"},
        {"stream shorter than the stated length",
         [&](std::string& f) { PutWord(f, b + 16, Word(f, b + 16) + 1); }, "arch-b\\b.pq"},
        {"stream longer than the stated length",
         [&](std::string& f) { PutWord(f, b + 16, Word(f, b + 16) - 1); }, "arch-b\\b.pq"},
        {"protected stream changed", [&](std::string& f) { flip(f, c + dataAfter + 9); }, "arch-b\\c.pq"},
    };
    const std::pair<std::string, std::string> entries[] = {
        {"arch-b\\a.pq", kA}, {"arch-b\\b.pq", kB}, {"arch-b\\c.pq", kC}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = good_;
        k.change(bytes);
        PqArchive* archive = OpenFromMemory(bytes);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, contents] : entries) {
            if (name == k.damaged) {
                EXPECT_EQ(LoadEntry(name), std::nullopt) << name;
                // Opening the entry must fail as well, not just loading it whole, so a caller gets
                // no handle to bytes that did not pass the checksum.
                EXPECT_EQ(CacheFileOpen(name.c_str()), nullptr) << name;
            } else {
                EXPECT_EQ(LoadEntry(name), contents) << name;
            }
        }
        // Each round stores the same three names, and an archive left open could answer for a name
        // that a later test expects to be absent.
        ClosePQDFile(archive);
    }
}

TEST_F(BrokenContainers, AProtectedEntryReadsOnlyUnderItsOwnName) {
    // The keystream comes from the name: a renamed entry no longer decodes.
    std::string bytes = good_;
    const size_t c = ItemOf("arch-b\\c.pq");
    // The name starts at 28 and its folder part takes 7 characters, so this turns the c of c.pq
    // into x and keeps the length.
    bytes[c + 28 + 7] = 'x';
    PqArchive* archive = OpenFromMemory(bytes);
    ASSERT_NE(archive, nullptr);
    // The entry is found under its new name, but the changed seed gives other bytes, which do not
    // inflate to the stated length and checksum. The old name is simply not stored any more, while
    // the mode 2 entry does not depend on its name.
    EXPECT_EQ(LoadEntry("arch-b\\x.pq"), std::nullopt);
    EXPECT_EQ(LoadEntry("arch-b\\c.pq"), std::nullopt);
    EXPECT_EQ(LoadEntry("arch-b\\b.pq"), kB);
    ClosePQDFile(archive);
}

// The script is turned away by its first 12 bytes: the word at 8 holds the letters ello and not
// layout version 1. A compressed block is refused too, as callers must uncompress it first.
TEST(OpenPQDFile, RefusesWhatIsNoContainer) {
    ScratchFolder folder;
    const std::string script = folder.Write("plain.pq", "print \"hello\"\r\n");
    const std::string emptyFile = folder.Write("empty.dat", "");
    void* block = CompressBuffer("LFRM", 4);
    const auto* header = static_cast<const uint8_t*>(block);
    const std::string compressed =
        folder.Write("block.dat", std::string(static_cast<const char*>(block), header[11]));
    FreeMemory(block);
    for (const std::string& path :
         {script, emptyFile, compressed, folder.File("missing.dat"), folder.Path().string(), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(OpenPQDFile(path.c_str()), nullptr);
    }
    EXPECT_EQ(OpenPQDFile(nullptr), nullptr);
}

TEST(OpenPQDFileEx, RefusesBadSourcesAndFreesWhatItWasGiven) {
    EXPECT_EQ(OpenPQDFileEx(nullptr, 0), nullptr);
    struct Case {
        const char* what;
        int32_t kind;
        int32_t recordSize;
        int32_t length;
    };
    // Each of the first three cases has one wrong field. The last has a valid record, but 8 bytes
    // hold just the list id and size and leave no room for the version word, so it fails whatever
    // the memory contains.
    const Case cases[] = {
        {"kind 1", 1, static_cast<int32_t>(sizeof(MemorySource)), 8},
        {"record size 8", 0, 8, 8},
        {"negative length", 0, static_cast<int32_t>(sizeof(MemorySource)), -1},
        {"no container", 0, static_cast<int32_t>(sizeof(MemorySource)), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Owned data is freed also when opening fails: the leak checker sees
        // it when it is not.
        void* data = AllocateMemory(8);
        const MemorySource source{c.kind, c.recordSize, data, c.length};
        EXPECT_EQ(OpenPQDFileEx(&source, 1), nullptr);
    }
}

// Handles are compared by address with the list of open archives and not followed, so a stale
// pointer may be passed and is answered like an unknown one.
TEST(ClosePQDFile, RefusesHandlesThatAreNotOpen) {
    ScratchFolder folder;
    const std::string target = folder.File("one.dat");
    ASSERT_EQ(WriteContainer(folder, target, {}, {{"arch-close\\a.txt", 0, "a"}}), 1);
    PqArchive* archive = OpenPQDFile(target.c_str());
    ASSERT_NE(archive, nullptr);
    // Taken while the archive is open, to have a list handle that outlives it for the check at the
    // end.
    PqList* list = PQDFileGetList(archive);
    ClosePQDFile(archive);
    ClosePQDFile(archive);  // a second close does nothing
    ClosePQDFile(nullptr);
    EXPECT_EQ(PQDFileGetEntryCount(archive), 0);
    EXPECT_EQ(PQDFileGetEntryName(archive, 0), nullptr);
    EXPECT_EQ(PQDFileGetList(archive), nullptr);
    EXPECT_EQ(PqListGetBlockSize(list, PQ_ID_FORM, PQ_ID_VER2), -1);
}

TEST(SystemJoinEntryPath, JoinsNamesThatStayInTheFolderAndRefusesTheRest) {
#if defined(_WIN32)
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    struct Case {
        const char* folder;
        const char* name;
        std::optional<std::string> want;
    };
    // Separators inside the name become the host's own, while one that already ends the folder is
    // kept and not doubled. A .. removes the part before it, so a\b\..\..\c.pq gives c.pq, but
    // climbing above the folder is refused even when a later part follows. Rooted names, colons,
    // names that end without a file and parts made of dots and spaces are refused on each host.
    const Case cases[] = {
        {"out", "a.pq", "out" + sep + "a.pq"},
        {"out/", "gfx\\logo.gif", "out/gfx" + sep + "logo.gif"},
        {"out\\", "gfx/./logo.gif", "out\\gfx" + sep + "logo.gif"},
        {"out", "gfx\\..\\a.pq", "out" + sep + "a.pq"},
        {"out", "a\\b\\..\\..\\c.pq", "out" + sep + "c.pq"},
        {"", "a.pq", "a.pq"},
        {"out", "..\\lib\\a.pqi", std::nullopt},
        {"out", "a\\..\\..\\b.pq", std::nullopt},
        {"out", "..", std::nullopt},
        {"out", "gfx\\..", std::nullopt},
        {"out", "\\windows\\a.dll", std::nullopt},
        {"out", "/etc/passwd", std::nullopt},
        {"out", "c:\\a.pq", std::nullopt},
        {"out", "c:a.pq", std::nullopt},
        {"out", "a.pq:stream", std::nullopt},
        {"out", "gfx\\", std::nullopt},
        {"out", "...\\a.pq", std::nullopt},
        {"out", ".. \\a.pq", std::nullopt},
        {"out", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        // The fill makes any write visible, so the refused cases can show that the buffer was left
        // alone.
        std::memset(buffer, '#', sizeof buffer);
        const int32_t length = SystemJoinEntryPath(c.folder, c.name, buffer, sizeof buffer);
        if (c.want) {
            // The returned length leaves out the closing NUL, which must be there for the string
            // comparison that follows.
            EXPECT_EQ(length, static_cast<int32_t>(c.want->size()));
            EXPECT_EQ(std::string(buffer), *c.want);
        } else {
            EXPECT_EQ(length, 0);
            EXPECT_EQ(buffer[0], '#') << "nothing is written for a refused name";
        }
    }
    char small[8];
    // The joined path has 14 characters and needs a NUL as well, so 8 bytes are too few and the
    // call returns 0, the same answer as for a refused name.
    EXPECT_EQ(SystemJoinEntryPath("folder", "name.pq", small, sizeof small), 0);
    EXPECT_EQ(SystemJoinEntryPath("out", nullptr, small, sizeof small), 0);
}

}  // namespace
