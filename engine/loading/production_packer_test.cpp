// Packing productions: what goes in, how it runs, how failures are told,
// and that the packer's temporary file never costs a user a file.
#include "engine/loading/production_packer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/abi/production.h"
#include "engine/host/host_test_support.h"
#include "engine/loading/production_reader.h"

namespace engine::host {
namespace {

using testing::Console;
using testing::EngineTest;

// The condition holds only when lib/one.pqi, two.pqi and ext.pqi have all been loaded: 1 + 2 + 3
// == 6. The text in the block is therefore printed only if both included files and the external
// one were found. MyOrbelin.pqi sets %d, which the condition leaves out, so its presence is
// checked through the entry list instead.
constexpr char kScript[] =
    "#include \"lib/one.pqi\"\r\n"
    "#include \"two.pqi\"\r\n"
    "#include \"MyOrbelin.pqi\"\r\n"
    "#external \"ext.pqi\"\r\n"
    "if(%a + %b + %c == 6)\r\n<<\r\npacked and whole\r\n>>\r\nendif()\r\n";

// What a packed production holds, read back with the System library.
struct Contents {
    // Kept in archive order, because the test compares order as well as names.
    std::vector<std::string> entries;
    // Stays all zero when ReadBack gives up early, so a later comparison fails rather than reading
    // indeterminate bytes.
    std::array<uint8_t, kVersionBlockBytes> versionBlock{};
};

// Undoes the packing in reverse: checks the "CMOS" mark, uncompresses, opens the result as an
// archive in memory, then copies out the names and the version block. It accepts only a compressed
// production, not a bare container. The production itself still belongs to the caller, who frees
// it after this returns.
Contents ReadBack(const LoadedBuffer& production) {
    Contents contents;
    EXPECT_EQ(std::memcmp(production.data, "CMOS", 4), 0);
    void* data = UnCompressBuffer(production.data, production.length);
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return contents;
    uint32_t length = 0;
    // The uncompressed length is a little-endian word at bytes 16 to 19 of the block. Bytes 2C 01
    // 00 00, for example, give 0x2C + (0x01 << 8) = 300.
    for (int i = 0; i < 4; ++i)
        length |= uint32_t{static_cast<const uint8_t*>(production.data)[16 + i]} << (8 * i);
    const MemorySource source = {0, static_cast<int32_t>(sizeof(MemorySource)), data,
                                 static_cast<int32_t>(length)};
    // The archive owns data from this call on, even when opening fails, so neither the early
    // return below nor the end of the function frees it.
    PqArchive* archive = OpenPQDFileEx(&source, 1);
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr) return contents;
    for (int32_t i = 0; i < PQDFileGetEntryCount(archive); ++i)
        contents.entries.push_back(PQDFileGetEntryName(archive, i));
    PqList* list = PQDFileGetList(archive);
    EXPECT_EQ(PqListGetBlockSize(list, PQ_ID_FORM, PQ_ID_VER2), kVersionBlockBytes);
    PqListGetBlock(list, PQ_ID_FORM, PQ_ID_VER2, contents.versionBlock.data(), kVersionBlockBytes);
    ClosePQDFile(archive);
    return contents;
}

class Packer : public EngineTest {
protected:
    // The files are written under relative names, and include names resolve from the current
    // directory, so the tests depend on the scratch folder being that directory.
    void SetUp() override {
        EngineTest::SetUp();
        script_ = folder_.Write("main.pq", kScript);
        folder_.Write("lib/one.pqi", "%a = 1\r\n");
        folder_.Write("two.pqi", "%b = 2\r\n");
        folder_.Write("MyOrbelin.pqi", "%d = 4\r\n");  // the user's, named like the standard include
        folder_.Write("ext.pqi", "%c = 3\r\n");
        // Gives error 47 its text; the failure reports expected further down end with exactly
        // these words.
        testing::WriteErrorTable(folder_, {{"47", "File not found"}});
        ASSERT_NE(StudioInitPqnet(), nullptr);
    }

    std::string script_;
};

TEST_F(Packer, HoldsTheVersionBlockAndExactlyTheIncludedFiles) {
#if !defined(_WIN32)
    // Natively the configuration is this test's own file; on Windows it is
    // the prefix's registry, which this test leaves alone.
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "2.10beta7", 9), 1);
#endif
    const uint32_t flags = kPqProductionKeepsSource | kPqProductionShowsMenu;
    const LoadedBuffer production = PackProduction(script_.c_str(), flags);
    ASSERT_NE(production.data, nullptr) << PackerErrorText();
    EXPECT_EQ(PackerErrorText(), "");
    const Contents contents = ReadBack(production);
    FreeMemory(production.data);

    // The script comes first, under the path it was given, and the included files follow in the
    // order the script names them, spelled as in its #include lines. ext.pqi must be absent.
    EXPECT_EQ(contents.entries,
              (std::vector<std::string>{script_, "lib/one.pqi", "two.pqi", "MyOrbelin.pqi"}));
    // Starts as zeros, so the comparison of the whole block also proves that the unused tail of
    // each field is zero.
    std::array<uint8_t, kVersionBlockBytes> want{};
#if !defined(_WIN32)
    std::memcpy(want.data(), "2.10bet", 7);  // at most 7 characters of "Version"
#else
    char version[8] = "1.00";
    GetConfigurationString(nullptr, "Version", version, 8);
    std::memcpy(want.data(), version, std::strlen(version));
#endif
    // The fields lie at fixed offsets: viewer version at 0, engine version at 8, script path at 16
    // and flags at 276. With 260 bytes of path and 4 of flags, that makes 8 + 8 + 260 + 4 = 280.
    std::memcpy(want.data() + 8, "4.50", 4);
    std::memcpy(want.data() + 16, script_.data(), script_.size());
    // The two flags together are 0x00050000, written out as bytes so that the little-endian order
    // in the file is tested too.
    const uint8_t flagBytes[4] = {0x00, 0x00, 0x05, 0x00};
    std::memcpy(want.data() + 276, flagBytes, 4);
    EXPECT_EQ(contents.versionBlock, want);
    // Everything the compile built is released again.
    EXPECT_EQ(State().sourceText, nullptr);
    EXPECT_EQ(State().includedFiles, nullptr);
}

#if !defined(_WIN32)
TEST_F(Packer, RequiresViewer100WithoutAVersionValue) {
    const LoadedBuffer production = PackProduction(script_.c_str(), kPqPlainScriptFlags);
    ASSERT_NE(production.data, nullptr) << PackerErrorText();
    const Contents contents = ReadBack(production);
    FreeMemory(production.data);
    // The string ends at the field's first NUL. "1.00" is also the version the reader assumes
    // before it has found a version block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.versionBlock.data())), "1.00");
}
#endif

TEST_F(Packer, TheProductionRunsAsTheScriptDoesWithoutItsSources) {
    ASSERT_NE(EXEInitPqnetEx(kPqInitNoPlugins | kPqInitQuiet), nullptr);
    CopyPath(State().scriptPath, script_);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(EXERun(), 0);
    const std::string fromScript = ::testing::internal::GetCapturedStdout();
    // Without this check, two runs that both printed nothing would count as equal below.
    ASSERT_NE(fromScript.find("packed and whole"), std::string::npos) << fromScript;
    EXEClosePqnet();

    ASSERT_NE(StudioInitPqnet(), nullptr);
    const std::string production = folder_.File("out/main.pqv");
    // The folder has to exist before packing; a missing output folder makes packing fail, as the
    // failure cases show.
    std::filesystem::create_directories(folder_.File("out"));
    // Filled beforehand so that the empty report after a success proves the call wrote to the
    // buffer.
    char report[256] = "untouched";
    ASSERT_EQ(StudioPackProduction("main.pq", production.c_str(), kPqPlainScriptFlags, report, sizeof report),
              1)
        << report;
    EXPECT_STREQ(report, "");
    EXEClosePqnet();
    // The packed files now come from the production only; an #external
    // file stays a file beside it.
    for (const char* source : {"main.pq", "lib/one.pqi", "two.pqi"})
        std::filesystem::remove(folder_.File(source));
    std::filesystem::rename(folder_.File("ext.pqi"), folder_.File("out/ext.pqi"));

    ASSERT_NE(EXEInitPqnetEx(kPqInitNoPlugins | kPqInitQuiet), nullptr);
    CopyPath(State().scriptPath, production);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady) << Console();
    // Starting replaced the production's path with the one in its version block, which is the
    // relative name given to the packer.
    EXPECT_STREQ(State().scriptPath, "main.pq");
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(EXERun(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), fromScript);
    EXPECT_EQ(Console(), "");
}

TEST_F(Packer, ReportsWhyItFailedAndLeavesNothingBehind) {
    folder_.Write("bad.pq", "%x = 1\r\n\r\nthis is no statement\r\n");
    folder_.Write("lost.pq", "#include \"gone.pqi\"\r\n");
    // More included files than the file lists hold: packing fails rather
    // than leave the files past the limit out of the production.
    std::string many;
    for (int i = 0; i < 200; ++i) {
        // Each name has 35 to 37 characters, about 7,290 over the 200 files, and each file holds
        // just an empty line, so compiling their contents cannot be what fails.
        const std::string name = "a_long_name_for_included_file_" + std::to_string(i) + ".pqi";
        folder_.Write(name, "\r\n");
        many += "#include \"" + name + "\"\r\n";
    }
    folder_.Write("many.pq", many);
    struct Case {
        const char* script;
        const char* output;
        std::string wantReportStart;
        std::string wantReportEnd;
    };
    // The number in parentheses is the script line: 3 for the bad statement after an empty line, 0
    // where no line is to blame, as with a missing script or an output that cannot be created.
    // Start and end are matched separately, so the test does not fix which of the many files
    // passes the limit.
    const Case cases[] = {
        {"absent.pq", "absent.pqv", "**Error** absent.pq(0) ", "File not found\r\n"},
        {"bad.pq", "bad.pqv", "**Error** bad.pq(3) ", "\r\n"},
        {"lost.pq", "lost.pqv", "**Error** ", "File not found\r\n"},
        {"main.pq", "no/such/folder/main.pqv", "**Error** no/such/folder/main.pqv(0) ", "File not found\r\n"},
        {"many.pq", "many.pqv", "**Error** a_long_name_for_included_file_",
         "Too many files for the file lists\r\n"},
    };
    // Taken after all inputs are written, so a leftover output or temporary file shows up as a
    // difference after each case.
    const std::vector<std::string> namesBefore = folder_.Names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        char report[256] = {};
        EXPECT_EQ(StudioPackProduction(c.script, c.output, 0, report, sizeof report), 0);
        const std::string text = report;
        EXPECT_EQ(text.rfind(c.wantReportStart, 0), 0u) << text;
        EXPECT_TRUE(text.ends_with(c.wantReportEnd)) << text;
        EXPECT_EQ(text, PackerErrorText());
        EXPECT_EQ(folder_.Names(), namesBefore);
        EXPECT_EQ(State().sourceText, nullptr);
    }
    // A report longer than the caller's buffer is cut, never overrun.
    char small[8];
    std::memset(small, 'x', sizeof small);
    // The size passed is 6 although the array has 8 bytes: five characters and the NUL fit, giving
    // "**Err", and the last byte must keep its 'x'.
    EXPECT_EQ(StudioPackProduction("absent.pq", "absent.pqv", 0, small, 6), 0);
    EXPECT_STREQ(small, "**Err");
    EXPECT_EQ(small[7], 'x');
}

TEST_F(Packer, NeverTouchesAUsersFileNamedLikeItsTemporaryFile) {
    folder_.Write("main.pq.tmp", "precious");
    folder_.Write("main.pq.1.tmp", "also precious");
    const std::string output = folder_.File("main.pqv");
    // Writing the old production before the names are listed lets the list stay equal when the
    // file is replaced.
    folder_.Write("main.pqv", "the old production");
    const std::vector<std::string> namesBefore = folder_.Names();
    char report[256] = {};
    ASSERT_EQ(StudioPackProduction(script_.c_str(), output.c_str(), 0, report, sizeof report), 1) << report;
    EXPECT_EQ(folder_.Read("main.pq.tmp"), "precious");
    EXPECT_EQ(folder_.Read("main.pq.1.tmp"), "also precious");
    EXPECT_EQ(folder_.Read("main.pqv").substr(0, 4), "CMOS");
    EXPECT_EQ(folder_.Names(), namesBefore);
}

TEST(CreateUniqueTemporaryFile, TakesTheFirstFreeName) {
    base::testing::ScratchFolder folder;
    const std::string path = folder.File("a.pq");
    folder.Write("a.pq.tmp", "x");
    EXPECT_EQ(CreateUniqueTemporaryFile(path), path + ".1.tmp");
    // The first call left its file in place, so ".1.tmp" is now taken as well and the number moves
    // on to 2.
    EXPECT_EQ(CreateUniqueTemporaryFile(path), path + ".2.tmp");
    EXPECT_EQ(folder.Read("a.pq.tmp"), "x");
    EXPECT_EQ(folder.Read("a.pq.1.tmp"), "");
}

}  // namespace
}  // namespace engine::host
