// Productions: the version block, compressed productions, EXEGetScriptInfo
// and a script started from inside a production.
#include "engine/host/production_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/abi/engine_exports.h"
#include "engine/abi/production.h"
#include "engine/host/host_test_support.h"

namespace engine::host {
namespace {

using testing::EngineTest;

// A version block as the packer writes it, field by field.
std::array<uint8_t, kVersionBlockBytes> VersionBytes(const char* requiredViewer, const char* scriptPath,
                                                     uint32_t flags) {
    // The copies below leave out the terminating NUL, so the zero fill is what ends each string
    // and pads its field.
    std::array<uint8_t, kVersionBlockBytes> bytes{};
    std::memcpy(bytes.data() + offsetof(VersionBlock, requiredViewer), requiredViewer,
                std::strlen(requiredViewer));
    std::memcpy(bytes.data() + offsetof(VersionBlock, engineVersion), "4.50", 4);
    std::memcpy(bytes.data() + offsetof(VersionBlock, scriptPath), scriptPath, std::strlen(scriptPath));
    // Stores the flags lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i) {
        bytes[offsetof(VersionBlock, flags) + static_cast<size_t>(i)] =
            static_cast<uint8_t>(flags >> (8 * i));
    }
    return bytes;
}

// What WriteProduction puts in as version block. A case varies the id, the size or the flags,
// while the two packed files stay the same.
struct Packed {
    uint32_t versionBlockId = PQ_ID_VER2;
    int32_t versionBlockBytes = kVersionBlockBytes;  // 0: no version block
    uint32_t flags = 0;
};

// Writes a production holding inner.pqs (and intro.pqv) at name.
std::string WriteProduction(const testing::ScratchFolder& folder, const std::string& name,
                            const Packed& packed) {
    const std::string inner = folder.Write("source/inner.pqs", "// packed script\r\n");
    const std::string intro = folder.Write("source/intro.pqv", "\r\n");
    const std::string path = folder.File(name);
    PqListWriter* list = CreatePqListForm(path.c_str(), PQ_ID_LFRM);
    EXPECT_NE(list, nullptr);
    // The form goes inside the list before any block or file, because ReadVersionBlock looks for
    // the version block in the archive's "FORM".
    EXPECT_NE(CreatePqForm(list, PQ_ID_FORM), 0);
    // The size is passed on as given, so a case can store a cut block of 276 bytes. It must not
    // exceed kVersionBlockBytes, or the put would read past the array.
    if (packed.versionBlockBytes > 0) {
        const auto block = VersionBytes("1.00", "inner.pqs", packed.flags);
        EXPECT_NE(PqListPutBlock(list, packed.versionBlockId, 0, block.data(), packed.versionBlockBytes), 0);
    }
    // intro.pqv goes in ahead of inner.pqs on purpose. Without a version block the first script
    // entry is run, and this order makes that entry differ from the script the version block
    // names.
    EXPECT_NE(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "intro.pqv", intro.c_str()), 0);
    EXPECT_NE(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "inner.pqs", inner.c_str()), 0);
    EXPECT_EQ(ClosePqListForm(list), 1);
    return path;
}

// Replaces the file with its compressed block.
void Compress(const std::string& path) {
    // Reads the whole file first, since the result is saved over the same path. A failed ASSERT
    // here leaves only this helper, and the calling test goes on.
    const LoadedBuffer file = FileLoad(path.c_str());
    ASSERT_NE(file.data, nullptr);
    void* block = CompressBuffer(file.data, file.length);
    FreeMemory(file.data);
    ASSERT_NE(block, nullptr);
    uint32_t size = 0;
    // The block carries its own size as four bytes at offset 11. They are copied out because that
    // offset is not aligned for a uint32_t, and the size then tells FileSave how much to write.
    std::memcpy(&size, static_cast<const char*>(block) + 11, 4);
    ASSERT_EQ(FileSave(path.c_str(), block, static_cast<int32_t>(size)), 1);
    FreeMemory(block);
}

using Productions = EngineTest;

// Six paths go through one export. Both refused productions carry the same nonzero flags as the
// accepted ones, so their 0 can only come from the block's id or size.
TEST_F(Productions, ScriptInfoGivesTheFlagsOfTheVersionBlock) {
    const uint32_t flags = kPqProductionForPlayer | kPqProductionShowsMenu;
    const std::string plain = folder_.Write("plain.pqs", "// just a script\r\n");
    const std::string production =
        WriteProduction(folder_, "demo.pqp", {PQ_ID_VER2, kVersionBlockBytes, flags});
    const std::string compressed =
        WriteProduction(folder_, "small.pqp", {PQ_ID_VER2, kVersionBlockBytes, flags});
    Compress(compressed);
    const std::string older = WriteProduction(folder_, "old.pqp", {PQ_ID_VER1, kVersionBlockBytes, flags});
    // Four bytes short, 276 instead of 280, which ReadVersionBlock does not take as a version
    // block.
    const std::string odd = WriteProduction(folder_, "odd.pqp", {PQ_ID_VER2, kVersionBlockBytes - 4, flags});

    EXPECT_EQ(EXEGetScriptInfo(plain.c_str()), 0u);
    EXPECT_EQ(EXEGetScriptInfo(folder_.File("absent.pqs").c_str()), 0u);
    EXPECT_EQ(EXEGetScriptInfo(production.c_str()), flags);
    EXPECT_EQ(EXEGetScriptInfo(compressed.c_str()), flags);
    EXPECT_EQ(EXEGetScriptInfo(older.c_str()), 0u);  // only a "VER2" block answers
    EXPECT_EQ(EXEGetScriptInfo(odd.c_str()), 0u);    // a block of another size is none
}

// Each case goes through a whole run: write, InitPlayer, start, run, close. The state is checked
// between start and run, while the archive is still open.
TEST_F(Productions, AScriptStartsFromInsideItsProduction) {
    struct Case {
        const char* name;
        Packed packed;
        bool compress;
        const char* wantScript;
        uint32_t wantFlags;
    };
    const Case cases[] = {
        {"keeps.pqp",
         {PQ_ID_VER2, kVersionBlockBytes, kPqProductionKeepsSource},
         false,
         "inner.pqs",
         kPqProductionKeepsSource},
        {"packed.pqp",
         {PQ_ID_VER2, kVersionBlockBytes, kPqProductionShowsMenu},
         true,
         "inner.pqs",
         kPqProductionShowsMenu},
        {"older.pqp",
         {PQ_ID_VER1, kVersionBlockBytes, kPqProductionForPlayer},
         false,
         "inner.pqs",
         kPqProductionForPlayer},
        // Without a version block the first script entry is the script.
        {"bare.pqp", {PQ_ID_VER2, 0, 0}, false, "intro.pqv", kPqProductionKeepsSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the working directory anew for each case, so none depends on where the one before
        // it left the process.
        std::filesystem::current_path(folder_.Path());
        const std::string path = WriteProduction(folder_, c.name, c.packed);
        if (c.compress) Compress(path);
        ASSERT_NE(InitPlayer(path), nullptr);
        ASSERT_EQ(EXEStartScript(0), kPqStartReady);
        // The path is now the entry's name inside the production, no longer the path of the
        // production file.
        EXPECT_STREQ(State().scriptPath, c.wantScript);
        EXPECT_EQ(State().productionFlags, c.wantFlags);
        EXPECT_NE(State().productionArchive, nullptr);
        ASSERT_NE(State().sourceText, nullptr);
        const bool keepsSource = (c.wantFlags & kPqProductionKeepsSource) != 0;
        // The source text is never null here, but it is empty unless the flags keep the source.
        // Both packed scripts begin with a character other than NUL, so looking at the first one
        // is enough.
        EXPECT_EQ(State().sourceText[0] != '\0', keepsSource);
        EXPECT_EQ(EXERun(), 0);
        EXEClosePqnet();
        // Closing must let go of the archive, or the next case would start with the previous
        // production still open.
        EXPECT_EQ(State().productionArchive, nullptr);
    }
}

// The version block names gone.pqs, which is never packed. The start still reports ready, and the
// failure shows only in the script path and the command line.
TEST_F(Productions, WhenItsScriptIsMissingTheErrorScriptStillRuns) {
    const std::string path = folder_.File("broken.pqp");
    // An empty error script is enough, since the test checks which script was chosen and does not
    // run it.
    folder_.Write("default/error.pqs", "");
    PqListWriter* list = CreatePqListForm(path.c_str(), PQ_ID_LFRM);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(CreatePqForm(list, PQ_ID_FORM), 0);
    const auto block = VersionBytes("1.00", "gone.pqs", kPqProductionKeepsSource);
    ASSERT_NE(PqListPutBlock(list, PQ_ID_VER2, 0, block.data(), kVersionBlockBytes), 0);
    ASSERT_EQ(ClosePqListForm(list), 1);

    ASSERT_NE(InitPlayer(path), nullptr);
    EXPECT_EQ(EXEStartScript(0), kPqStartReady);
    EXPECT_STREQ(State().scriptPath, "error.pqs");
    ASSERT_NE(State().commandLine, nullptr);
    EXPECT_STREQ(State().commandLine, "err:File not found, line:0 file:gone.pqs,");
}

// The space before each line break belongs to the expected text. The required version comes first,
// the installed one second.
TEST(ViewerUpdateQuestion, NamesBothVersions) {
    EXPECT_EQ(
        ViewerUpdateQuestion("1.80", "1.71"),
        "This production requires Orbelin Viewer version : 1.80. \nYour version of Orbelin Viewer is : 1.71. "
        "\nWould you like to download the latest version ?");
}

}  // namespace
}  // namespace engine::host
