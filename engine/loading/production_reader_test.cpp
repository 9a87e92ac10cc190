// Productions: the version block, compressed productions, EXEGetScriptInfo
// and a script started from inside a production.
#include "engine/loading/production_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "base/testing/http_test_server.h"
#include "engine/abi/engine_exports.h"
#include "engine/abi/production.h"
#include "engine/host/host_test_support.h"
#include "internet/internet.h"
#include "manager/manager.h"

namespace engine::host {
namespace {

using testing::Console;
using testing::EngineTest;

// A version block as the packer writes it, field by field.
std::array<uint8_t, kVersionBlockBytes> VersionBytes(const char* requiredViewer, const char* scriptPath,
                                                     uint32_t flags) {
    // The zero fill ends the text fields: the copies below leave out the terminating zero, so the
    // byte after each text must already be 0. Each text therefore has to be shorter than its
    // field.
    std::array<uint8_t, kVersionBlockBytes> bytes{};
    std::memcpy(bytes.data() + offsetof(VersionBlock, requiredViewer), requiredViewer,
                std::strlen(requiredViewer));
    std::memcpy(bytes.data() + offsetof(VersionBlock, engineVersion), "4.50", 4);
    std::memcpy(bytes.data() + offsetof(VersionBlock, scriptPath), scriptPath, std::strlen(scriptPath));
    // The flags are stored lowest byte first whatever the byte order of the machine: 0x00000102
    // becomes the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes[offsetof(VersionBlock, flags) + static_cast<size_t>(i)] =
            static_cast<uint8_t>(flags >> (8 * i));
    }
    return bytes;
}

// What a test varies about the version block in WriteProduction. The tests fill it by position, so
// a change in the order of the fields silently changes their meaning there.
struct Packed {
    uint32_t versionBlockId = PQ_ID_VER2;
    int32_t versionBlockBytes = kVersionBlockBytes;  // 0: no version block
    uint32_t flags = 0;
};

// Writes a production holding inner.pqs (and intro.pqv) at name.
std::string WriteProduction(const testing::ScratchFolder& folder, const std::string& name,
                            const Packed& packed) {
    // The loose files lie under source/ while their entries get bare names, so a script found as
    // "inner.pqs" does not come from a file of that name beside the production.
    const std::string inner = folder.Write("source/inner.pqs", "// packed script\r\n");
    const std::string intro = folder.Write("source/intro.pqv", "\r\n");
    const std::string path = folder.File(name);
    PqListWriter* list = CreatePqListForm(path.c_str(), PQ_ID_LFRM);
    // The checks here are EXPECT and not ASSERT because a fatal assertion can be used only in a
    // function returning void, and this one returns the path.
    EXPECT_NE(list, nullptr);
    EXPECT_NE(CreatePqForm(list, PQ_ID_FORM), 0);
    if (packed.versionBlockBytes > 0) {
        // The block is built at full size and versionBlockBytes says how much of it is written. A
        // smaller value gives a short block; a value above kVersionBlockBytes would read past the
        // array.
        const auto block = VersionBytes("1.00", "inner.pqs", packed.flags);
        EXPECT_NE(PqListPutBlock(list, packed.versionBlockId, 0, block.data(), packed.versionBlockBytes), 0);
    }
    // The order of the two entries matters: intro.pqv goes first so that a production without a
    // version block starts a different script from one whose block names inner.pqs.
    EXPECT_NE(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "intro.pqv", intro.c_str()), 0);
    EXPECT_NE(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "inner.pqs", inner.c_str()), 0);
    EXPECT_EQ(ClosePqListForm(list), 1);
    return path;
}

// Replaces the file with its compressed block.
void Compress(const std::string& path) {
    // A failed ASSERT leaves this helper but not the test that called it, so the test then goes on
    // with the file as it was.
    const LoadedBuffer file = FileLoad(path.c_str());
    ASSERT_NE(file.data, nullptr);
    void* block = CompressBuffer(file.data, file.length);
    FreeMemory(file.data);
    ASSERT_NE(block, nullptr);
    uint32_t size = 0;
    // The four bytes at offset 11 give the size of the block counted from its first byte, which is
    // how much is saved. They are copied out because offset 11 is not aligned for a 32-bit read,
    // and taken in the machine's own byte order, so this needs a little-endian machine.
    std::memcpy(&size, static_cast<const char*>(block) + 11, 4);
    ASSERT_EQ(FileSave(path.c_str(), block, static_cast<int32_t>(size)), 1);
    FreeMemory(block);
}

using Productions = EngineTest;

// Reads flags without starting a player. Every production here carries the same flags, so the
// differing answers come from the block's identifier, its size or the compression, not from the
// value stored.
TEST_F(Productions, ScriptInfoGivesTheFlagsOfTheVersionBlock) {
    const uint32_t flags = kPqProductionForPlayer | kPqProductionShowsMenu;
    const std::string plain = folder_.Write("plain.pqs", "// just a script\r\n");
    const std::string production =
        WriteProduction(folder_, "demo.pqp", {PQ_ID_VER2, kVersionBlockBytes, flags});
    // Same content as demo.pqp until Compress rewrites it in place, so an equal answer shows that
    // the flags are read through the compression.
    const std::string compressed =
        WriteProduction(folder_, "small.pqp", {PQ_ID_VER2, kVersionBlockBytes, flags});
    Compress(compressed);
    const std::string older = WriteProduction(folder_, "old.pqp", {PQ_ID_VER1, kVersionBlockBytes, flags});
    // Four bytes short, but with the accepted identifier, so the size is the one thing that can
    // make this block count as none.
    const std::string odd = WriteProduction(folder_, "odd.pqp", {PQ_ID_VER2, kVersionBlockBytes - 4, flags});

    // A plain script and an absent file both answer 0, so a caller cannot tell the two apart by
    // this result, nor from a production whose flags are 0.
    EXPECT_EQ(EXEGetScriptInfo(plain.c_str()), 0u);
    EXPECT_EQ(EXEGetScriptInfo(folder_.File("absent.pqs").c_str()), 0u);
    EXPECT_EQ(EXEGetScriptInfo(production.c_str()), flags);
    EXPECT_EQ(EXEGetScriptInfo(compressed.c_str()), flags);
    EXPECT_EQ(EXEGetScriptInfo(older.c_str()), 0u);  // only a "VER2" block answers
    EXPECT_EQ(EXEGetScriptInfo(odd.c_str()), 0u);    // a block of another size is none
}

// Takes a production through the whole player sequence: InitPlayer, EXEStartScript, EXERun,
// EXEClosePqnet. The state is examined between start and run, when the script is chosen and loaded
// but has not run.
TEST_F(Productions, AScriptStartsFromInsideItsProduction) {
    struct Case {
        const char* name;
        Packed packed;
        bool compress;
        const char* wantScript;
        uint32_t wantFlags;
    };
    // Starting accepts more than EXEGetScriptInfo does: the "VER1" block of older.pqp gives both
    // script and flags here, though the query answers 0 for such a block. In bare.pqp the flags
    // given are 0 but kPqProductionKeepsSource is expected, which is the default when no block is
    // found.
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
        // Set again for each case, so that none depends on the folder the one before it ended in.
        std::filesystem::current_path(folder_.Path());
        const std::string path = WriteProduction(folder_, c.name, c.packed);
        // Compression comes after the container is closed, since it works on the finished file.
        if (c.compress) Compress(path);
        ASSERT_NE(InitPlayer(path), nullptr);
        ASSERT_EQ(EXEStartScript(0), kPqStartReady);
        EXPECT_STREQ(State().scriptPath, c.wantScript);
        EXPECT_EQ(State().productionFlags, c.wantFlags);
        EXPECT_NE(State().productionArchive, nullptr);
        ASSERT_NE(State().sourceText, nullptr);
        // sourceText is a block in either case; the flag decides whether it holds text. For
        // keeps.pqp its first character must not be zero, while for packed.pqp, whose flags lack
        // the bit, it must be an empty string and not a null pointer.
        const bool keepsSource = (c.wantFlags & kPqProductionKeepsSource) != 0;
        EXPECT_EQ(State().sourceText[0] != '\0', keepsSource);
        // The scripts hold no more than a comment or an empty line, so running them reaches the
        // end and gives 0.
        EXPECT_EQ(EXERun(), 0);
        EXEClosePqnet();
        // The archive stays open through the run and is given up by the close, which must also
        // reset the pointer so that the next case starts without it.
        EXPECT_EQ(State().productionArchive, nullptr);
    }
}

TEST_F(Productions, WhenItsScriptIsMissingTheErrorScriptStillRuns) {
    const std::string path = folder_.File("broken.pqp");
    // An empty error script is enough: it has to be found and started, not to do anything.
    folder_.Write("default/error.pqs", "");
    PqListWriter* list = CreatePqListForm(path.c_str(), PQ_ID_LFRM);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(CreatePqForm(list, PQ_ID_FORM), 0);
    // The block names gone.pqs, but no entry is written at all, so the container opens properly
    // and the search for its script is what fails.
    const auto block = VersionBytes("1.00", "gone.pqs", kPqProductionKeepsSource);
    ASSERT_NE(PqListPutBlock(list, PQ_ID_VER2, 0, block.data(), kVersionBlockBytes), 0);
    ASSERT_EQ(ClosePqListForm(list), 1);

    ASSERT_NE(InitPlayer(path), nullptr);
    // The start still answers ready, because the error script has taken the place of the missing
    // one. A caller learns of the failure from scriptPath and commandLine, not from this result.
    EXPECT_EQ(EXEStartScript(0), kPqStartReady);
    EXPECT_STREQ(State().scriptPath, "error.pqs");
    ASSERT_NE(State().commandLine, nullptr);
    // The line is 0 because the script was never opened and no line can be named. This is the form
    // FileNotFoundCommandLine builds.
    EXPECT_STREQ(State().commandLine, "err:File not found, line:0 file:gone.pqs,");
}

// A production packed by the packer, then damaged in one way.
TEST_F(Productions, ADamagedProductionIsRefusedWithAClearError) {
    // Gives the last case its "File not found" text. Without a row for the code the report would
    // read "Internal Error : " and the number instead.
    testing::WriteErrorTable(folder_, {{"47", "File not found"}});
    folder_.Write("src/main.pq", "#include \"two.pqi\"\r\n");
    folder_.Write("src/two.pqi", "%b = 2\r\n");
    ASSERT_NE(StudioInitPqnet(), nullptr);
    // The script is passed to the packer by its bare name, so src has to be the current folder.
    std::filesystem::current_path(folder_.File("src"));
    char report[256] = {};
    ASSERT_EQ(StudioPackProduction("main.pq", folder_.File("good.pqv").c_str(), 0, report, sizeof report), 1)
        << report;
    // The editor session ends before the cases below open player sessions of their own.
    EXEClosePqnet();
    SetPrintCallback(testing::CaptureConsole);  // the editor's start took the console over
    const std::string packed = folder_.Read("good.pqv");
    void* inflated = UnCompressBuffer(packed.data(), static_cast<int32_t>(packed.size()));
    ASSERT_NE(inflated, nullptr);
    std::string container;
    {
        uint32_t length = 0;
        // The four bytes at offset 16 give the length of the inflated data, lowest byte first. The
        // cast to uint8_t keeps a byte such as 0x80 from being widened to 0xFFFFFF80, which would
        // spoil the higher bytes of the result.
        for (int i = 0; i < 4; ++i)
            length |= uint32_t{static_cast<uint8_t>(packed[16 + static_cast<size_t>(i)])} << (8 * i);
        container.assign(static_cast<const char*>(inflated), length);
    }
    FreeMemory(inflated);
    // Wraps a damaged container in a sound compressed block, so that the damage is met when the
    // container is read and not while inflating.
    const auto compress = [](const std::string& bytes) {
        void* block = CompressBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i) size |= uint32_t{static_cast<const uint8_t*>(block)[11 + i]} << (8 * i);
        std::string out(static_cast<const char*>(block), size);
        FreeMemory(block);
        return out;
    };
    // Takes the string by value, so the damage is done to a copy and packed and container stay
    // whole for the other cases.
    const auto withByte = [](std::string bytes, size_t at, int delta) {
        bytes[at] = static_cast<char>(bytes[at] + delta);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* wantReport;
    };
    // The first three cases damage the compressed block itself: half of it missing, then the
    // length word at 16, then the size word at 11. "CMOS" alone has no header left to read, and
    // the cut container is passed uncompressed, so both ways of opening a production are covered.
    const Case cases[] = {
        {"truncated block", packed.substr(0, packed.size() / 2), "Damaged production"},
        {"length word off by one", withByte(packed, 16, 1), "Damaged production"},
        {"block size beyond the data", withByte(packed, 11, 8), "Damaged production"},
        {"only the magic", "CMOS", "Damaged production"},
        {"container cut short", container.substr(0, container.size() - 3), "Damaged production"},
        {"form size wrong", compress(withByte(container, 16, 1)), "Damaged production"},
        // The container opens; the damaged entry is refused when it is read.
        {"entry data damaged", compress(withByte(container, container.size() - 2, 1)), "File not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is written again for each case, so the file of the case before is
        // replaced.
        const std::string path = folder_.Write("bad.pqv", c.bytes);
        // The good production was packed with flags 0, so for the last case, whose container still
        // opens, 0 is the right answer whether or not its block is read.
        EXPECT_EQ(EXEGetScriptInfo(path.c_str()), 0u);
        // Cleared so that a report left by an earlier case cannot satisfy the search below.
        Console().clear();
        ASSERT_NE(InitPlayer(path), nullptr);
        // Asks for a printed report in place of the error script, which is why the start must not
        // answer ready here, unlike in the test of the missing script.
        EXPECT_NE(EXEStartScript(kPqStartReportErrorsOnly), kPqStartReady);
        EXPECT_NE(Console().find(c.wantReport), std::string::npos) << Console();
        EXEClosePqnet();
    }
}

// A published bundle has no version block: its script is a packed
// production among its entries, whose own block names the script and gives
// the flags; the script's included files and the bundle's other files load
// from inside the two.
TEST_F(Productions, ABundlePlaysThePackedScriptItCarries) {
    testing::WriteErrorTable(folder_, {{"47", "File not found"}});
    // The text is printed if %b is 2, and two.pqi is what sets it, so the output proves that the
    // included file was loaded as well.
    folder_.Write("src/intro.pq",
                  "#include \"two.pqi\"\r\nif(%b == 2)\r\n<<\r\nfrom the bundle\r\n>>\r\nendif()\r\n");
    folder_.Write("src/two.pqi", "%b = 2\r\n");
    // The content is no real bitmap; it is compared as bytes further down and never decoded.
    const std::string picture = folder_.Write("src/pictures/a.bmp", "not read");
    ASSERT_NE(StudioInitPqnet(), nullptr);
    std::filesystem::current_path(folder_.File("src"));
    char report[256] = {};
    ASSERT_EQ(StudioPackProduction("intro.pq", folder_.File("intro.pqv").c_str(), kPqProductionShowsMenu, report,
                                   sizeof report),
              1)
        << report;
    EXEClosePqnet();
    SetPrintCallback(testing::CaptureConsole);  // the editor's start took the console over

    const std::string bundle = folder_.File("intro.pqd");
    PqListWriter* list = CreatePqListForm(bundle.c_str(), PQ_ID_LFRM);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(CreatePqForm(list, PQ_ID_FORM), 0);
    // No version block is put before the entries, so the script is chosen as in bare.pqp: the
    // first script entry, here a production itself.
    ASSERT_NE(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "intro.pqv", folder_.File("intro.pqv").c_str()), 0);
    // The entry name uses a backslash, and the load below asks for it in the same spelling.
    ASSERT_NE(PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, 4, "pictures\\a.bmp", picture.c_str()), 0);
    ASSERT_EQ(ClosePqListForm(list), 1);
    // The test leaves src before deleting it, since the current folder cannot be removed on every
    // platform.
    std::filesystem::current_path(folder_.Path());
    // With the sources and the separate intro.pqv gone, whatever loads from here on has to come
    // out of the bundle.
    std::filesystem::remove_all(folder_.File("src"));
    std::filesystem::remove(folder_.File("intro.pqv"));

    ASSERT_NE(InitPlayer(bundle), nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady) << Console();
    // The name comes from the inner production's own block, "intro.pq", and not from the entry
    // that carries it, "intro.pqv".
    EXPECT_STREQ(State().scriptPath, "intro.pq");
    EXPECT_EQ(State().productionFlags, kPqProductionShowsMenu);
    // Two archives are open at once, one inside the other, and both must last until the close
    // because files are still loaded after the start.
    EXPECT_NE(State().productionArchive, nullptr);
    EXPECT_NE(State().scriptFormArchive, nullptr);
    const LoadedBuffer carried = CacheFileLoad("pictures\\a.bmp");
    ASSERT_NE(carried.data, nullptr);
    // The string is built with the loaded length, so the check does not depend on a zero after the
    // data. The buffer belongs to the caller, who frees it.
    EXPECT_EQ(std::string(static_cast<const char*>(carried.data), static_cast<size_t>(carried.length)), "not read");
    FreeMemory(carried.data);
    Console().clear();
    EXPECT_EQ(EXERun(), 0);
    EXPECT_EQ(Console(), "from the bundle\r\n");
    EXEClosePqnet();
    EXPECT_EQ(State().scriptFormArchive, nullptr);
    EXPECT_EQ(State().productionArchive, nullptr);
}

// A production on a server is fetched whole; its included files come from
// inside it, and its folder becomes the base address.
TEST_F(Productions, AProductionPlaysFromAServer) {
    testing::WriteErrorTable(folder_, {{"47", "File not found"}});
    // The condition holds only with both included files loaded: 1 from lib/one.pqi and 2 from
    // two.pqi add up to 3. One of them lies in a subfolder, so a name with a folder is tried too.
    folder_.Write("main.pq",
                  "#include \"lib/one.pqi\"\r\n#include \"two.pqi\"\r\n"
                  "if(%a + %b == 3)\r\n<<\r\nfrom the server\r\n>>\r\nendif()\r\n");
    folder_.Write("lib/one.pqi", "%a = 1\r\n");
    folder_.Write("two.pqi", "%b = 2\r\n");
    ASSERT_NE(StudioInitPqnet(), nullptr);
    char report[256] = {};
    ASSERT_EQ(StudioPackProduction("main.pq", folder_.File("main.pqv").c_str(), kPqProductionForPlayer,
                                   report, sizeof report),
              1)
        << report;
    EXEClosePqnet();
    SetPrintCallback(testing::CaptureConsole);  // the editor's start took the console over
    const std::string packed = folder_.Read("main.pqv");
    std::string container;
    {
        void* inflated = UnCompressBuffer(packed.data(), static_cast<int32_t>(packed.size()));
        ASSERT_NE(inflated, nullptr);
        uint32_t length = 0;
        // The length word at offset 16, copied in the machine's byte order, says how much of the
        // inflated data is the container.
        std::memcpy(&length, packed.data() + 16, 4);
        container.assign(static_cast<const char*>(inflated), length);
        FreeMemory(inflated);
    }
    // With the local copies deleted, the included files can no longer be found beside the test and
    // must come from the fetched production.
    for (const char* source : {"main.pq", "main.pqv", "lib/one.pqi", "two.pqi"})
        std::filesystem::remove(folder_.File(source));

    // The server offers the production compressed and as a bare container, and a shortened form of
    // either. absent.pqv is left out on purpose, so that asking for it fails.
    base::testing::HttpTestServer server({{"/site/main.pqv", packed},
                                          {"/site/whole.pqv", container},
                                          {"/site/cut.pqv", packed.substr(0, packed.size() / 2)},
                                          {"/site/cut-container.pqv", container.substr(0, 40)}});
    ASSERT_TRUE(server.IsListening());
    for (const char* name : {"main.pqv", "whole.pqv"}) {
        SCOPED_TRACE(name);
        const std::string url = server.Url("/site/" + std::string(name));
        // The query takes an address as well as a path and needs no player session before it.
        EXPECT_EQ(EXEGetScriptInfo(url.c_str()), kPqProductionForPlayer);
        ASSERT_NE(InitPlayer(url), nullptr);
        ASSERT_EQ(EXEStartScript(0), kPqStartReady) << Console();
        EXPECT_STREQ(State().scriptPath, "main.pq");
        EXPECT_NE(State().productionArchive, nullptr);
        // The base address keeps the closing slash: for /site/main.pqv it ends in /site/, ready
        // for a relative name to be added.
        EXPECT_EQ(std::string(NetworkGetBaseAddress()), server.Url("/site/"));
        Console().clear();
        EXPECT_EQ(EXERun(), 0);
        EXPECT_EQ(Console(), "from the server\r\n");
        EXEClosePqnet();
    }
    struct Refused {
        const char* name;
        const char* wantReport;
    };
    const Refused refused[] = {
        {"cut.pqv", "Damaged production"},
        {"cut-container.pqv", "Damaged production"},
        {"absent.pqv", "File not found"},
    };
    // A missing script is handed to the error script when the search places
    // hold one (a prefix where a viewer is installed), which reports it its
    // own way.
    const bool errorScriptElsewhere = GetFullAVOPathName("default\\error.pqs", nullptr) != nullptr;
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        // Skips just the absent.pqv row: the damaged productions are expected to be reported
        // directly even where an error script exists.
        if (errorScriptElsewhere && std::string_view(c.wantReport) == "File not found") continue;
        Console().clear();
        ASSERT_NE(InitPlayer(server.Url("/site/" + std::string(c.name))), nullptr);
        EXPECT_NE(EXEStartScript(kPqStartReportErrorsOnly), kPqStartReady);
        EXPECT_NE(Console().find(c.wantReport), std::string::npos) << Console();
        EXEClosePqnet();
    }
}

// A program counts as the installed one if it lies directly in the system folder of the install
// path. A deeper folder, a missing system folder or /opt/viewer2, which merely begins with the
// same letters, does not match. An empty install path matches nothing, although joining it with
// "/system" would give the folder of the last case.
TEST(IsInstalledViewerProgram, ComparesFoldersWithoutCaseAndWithEitherSeparator) {
    struct Case {
        const char* installPath;
        const char* programPath;
        bool want;
    };
    const Case cases[] = {
        {"C:\\Orbelin Viewer", "c:\\orbelin viewer\\SYSTEM\\orbelin.exe", true},
        {"C:\\Orbelin Viewer\\", "C:\\Orbelin Viewer\\system\\orbelin.exe", true},
        {"/opt/viewer", "/opt/viewer/system/orbelin", true},
        {"/opt/viewer", "/opt/viewer/system/tools/orbelin", false},
        {"/opt/viewer", "/opt/viewer/orbelin", false},
        {"/opt/viewer", "/opt/viewer2/system/orbelin", false},
        {"", "/system/orbelin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programPath);
        EXPECT_EQ(IsInstalledViewerProgram(c.installPath, c.programPath), c.want);
    }
}

#if !defined(_WIN32)
// Natively the configuration is the test's own ini file; the updater is a
// small script that records how it was started.
TEST_F(Productions, TheVersionCheckStartsTheUpdaterOnlyWhenAskedAndNeeded) {
    const std::string install = folder_.File("viewer");
    const std::string record = folder_.File("record.txt");
    // The script is started without arguments, so "$0 $*" leaves a blank after the path. The
    // expected record therefore has a space before the bar.
    folder_.Write("viewer/system/Vantry.exe", "#!/bin/sh\necho \"$0 $*|$(pwd)\" > \"$VANTRY_TEST_RECORD\"\n");
    // The file needs execute permission before the system will start it as a program.
    std::filesystem::permissions(folder_.File("viewer/system/Vantry.exe"), std::filesystem::perms::owner_all);
    // The script learns where to write from its environment, which it inherits from this process.
    testing::SetEnvironment("VANTRY_TEST_RECORD", record);
    ASSERT_EQ(
        SetConfigurationString(nullptr, "InstallPath", install.c_str(), static_cast<int32_t>(install.size())),
        1);
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "1.71", 4), 1);
    const std::string player = install + "/system/orbelin";

    struct Case {
        const char* name;
        std::string programPath;
        const char* required;
        bool answer;
        bool wantAsked;
        bool wantStarted;
    };
    // With 1.71 installed, "1.701" is not newer: at the fourth character '0' sorts before '1',
    // whereas comparing 701 with 71 as numbers would have asked. In the last row even 9.99 asks
    // nothing, because the player is outside the install folder.
    const Case cases[] = {
        {"newer, yes", player, "1.80", true, true, true},
        {"newer, no", player, "1.80", false, true, false},
        {"compared as text", player, "1.701", true, false, false},
        {"same", player, "1.71", true, false, false},
        {"player elsewhere", folder_.File("orbelin"), "9.99", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record left by an earlier case would otherwise pass for a new start.
        std::filesystem::remove(record);
        std::filesystem::current_path(folder_.Path());
        std::string asked;
        // -1 means that the exit callback was not called; a started updater asks for exit with 0,
        // so the two cannot be confused.
        int exitCode = -1;
        // The callbacks capture local variables by reference, so the host must not be used after
        // this round of the loop.
        const ViewerCheckHost host{c.programPath,
                                   [&](const std::string& question) {
                                       asked = question;
                                       return c.answer;
                                   },
                                   [&](int32_t code) { exitCode = code; }};
        CheckViewerVersion(c.required, host);
        EXPECT_EQ(!asked.empty(), c.wantAsked);
        EXPECT_EQ(exitCode, c.wantStarted ? 0 : -1);
        if (c.wantStarted) {
            // The updater runs as its own process and may write after CheckViewerVersion returns,
            // so the test waits up to 500 times 10 ms, about 5 seconds, for the record.
            for (int i = 0; i < 500 && folder_.Read("record.txt").empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The updater must run in the system folder. canonical resolves links in the scratch
            // path, so that it can be compared with the folder the shell prints.
            EXPECT_EQ(folder_.Read("record.txt"),
                      install + "/system/Vantry.exe |" +
                          std::filesystem::canonical(install + "/system").string() + "\n");
        } else {
            EXPECT_EQ(std::filesystem::current_path(), folder_.Path());
        }
    }
    // Yes, but no updater to start: loading goes on where it was.
    std::filesystem::remove(folder_.File("viewer/system/Vantry.exe"));
    std::filesystem::current_path(folder_.Path());
    int exitCode = -1;
    CheckViewerVersion(
        "1.80", {player, [](const std::string&) { return true; }, [&](int32_t code) { exitCode = code; }});
    // A yes alone does not end the program: exit is requested once the updater has started, and
    // after a failed start the current folder must be the one from before the check.
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(std::filesystem::current_path(), folder_.Path());
}
#endif

// The required version comes first and the installed one second; both are plain text, so swapping
// the arguments would compile and mislead the user. The blanks before the line breaks are part of
// the expected text.
TEST(ViewerUpdateQuestion, NamesBothVersions) {
    EXPECT_EQ(
        ViewerUpdateQuestion("1.80", "1.71"),
        "This production requires Orbelin Viewer version : 1.80. \nYour version of Orbelin Viewer is : 1.71. "
        "\nWould you like to download the latest version ?");
}

}  // namespace
}  // namespace engine::host
