// Starting and running scripts end to end through the exports, with the
// stand-in main pass: a text of blanks, comments, directives and
// declarations runs to its end, any statement is error 8 at its line.
#include "engine/loading/script_start.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/abi/engine_exports.h"
#include "engine/abi/production.h"
#include "engine/compiler/compiler.h"
#include "engine/core/file_lists.h"
#include "engine/host/host_test_support.h"
#include "engine/loading/nested_run.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/script_loader.h"
#include "engine/registry/registry.h"
#include "manager/manager.h"

namespace engine::host {
namespace {

using testing::Console;
using testing::EngineTest;
using testing::WriteErrorTable;

constexpr const char* kErrorLine8Main = "**Error** main.pqs(3) Unknown instruction\r\n";

// The tests share the base's folder_ and the engine's global state, so a test that starts the
// engine several times has to close it and restore the current directory itself.
class ScriptStart : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteErrorTable(folder_, {{"8", "Unknown instruction"}, {"50", "Index out of range"}});
        // The table must stay findable after the loader enters "default".
        folder_.Write("default/Orbelin.dbf", ReadFile("Orbelin.dbf"));
    }

    // Binary mode keeps line ends and other bytes as they are, so the copied table equals the
    // first one. The path is relative to the current directory, and a file that cannot be opened
    // gives an empty string.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // True when the search places outside the test's folder hold an error
    // script, which the tests of a missing one cannot take away.
    bool ErrorScriptFoundElsewhere() {
        // This is the lookup ResolveScriptName falls back on, so a hit here means LoadScript would
        // find that error script too.
        const char* found = GetFullAVOPathName("default\\error.pqs", nullptr);
        return found != nullptr;
    }

    void WriteBadMain() { folder_.Write("main.pqs", "// main\r\n\r\n  frobnicate 1\r\n"); }
};

TEST_F(ScriptStart, ABlankScriptCompilesAndRunsToItsEnd) {
    folder_.Write("blank.pqs", "  ; nothing\r\n/* a\r\n block */\r\n\t// more\r\n");
    ASSERT_NE(InitPlayer(folder_.File("blank.pqs")), nullptr);
    EXPECT_EQ(EXEStartScript(0), kPqStartReady);
    EXPECT_STREQ(State().scriptPath, "blank.pqs");
    // The player was given a full path; EnterScriptFolder cuts it at the last separator, so the
    // folder goes here and scriptPath keeps the bare file name.
    EXPECT_EQ(std::filesystem::path(State().scriptFolder), folder_.Path());
    EXPECT_EQ(State().productionFlags, uint32_t{kPqProductionKeepsSource});
    EXPECT_EQ(EXERun(), 0);
    EXPECT_EQ(Console(), "");
}

TEST_F(ScriptStart, WithReportsOnlyAnErrorIsReportedAndTheErrorScriptNeverRuns) {
    WriteBadMain();
    // With an error script in place, it is the start flag alone that keeps it from running.
    folder_.Write("default/error.pqs", "");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    EXPECT_EQ(EXEStartScript(kPqStartReportErrorsOnly), 8);
    EXPECT_EQ(Console(), kErrorLine8Main);
    // StartScript reports and returns before it builds an error script, so neither the command
    // line nor errorScriptRan is touched.
    EXPECT_EQ(State().commandLine, nullptr);
    EXPECT_FALSE(Values().errorScriptRan);
}

TEST_F(ScriptStart, ACompileErrorStartsTheErrorScriptWithItsCommandLine) {
    WriteBadMain();
    folder_.Write("default/error.pqs", "// shows the error\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    // The error is caught inside StartScript, whose second pass loads and compiles the error
    // script, so the host sees an ordinary ready start.
    EXPECT_EQ(EXEStartScript(0), kPqStartReady);
    EXPECT_STREQ(State().scriptPath, "error.pqs");
    ASSERT_NE(State().commandLine, nullptr);
    // BuildErrorScript makes this text in the catch block, before PutErrorScriptInPlace releases
    // the compiled data; that is how the failed script's line and name survive.
    EXPECT_STREQ(State().commandLine, "err:Unknown instruction, line:3 file:main.pqs,");
    EXPECT_EQ(EXERun(), 0);
    EXPECT_EQ(Console(), "");
}

TEST_F(ScriptStart, AnErrorInAnIncludedFileIsReportedWithThatFileAndLine) {
    folder_.Write("main.pqs", "; main\r\n#include \"lib.pqi\"\r\n");
    folder_.Write("lib.pqi", "function Ready()\r\nendfunction\r\n\r\n  frobnicate 1\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    EXPECT_EQ(EXEStartScript(kPqStartReportErrorsOnly), 8);
    EXPECT_EQ(Console(), "**Error** lib.pqi(4) Unknown instruction\r\n");
}

TEST_F(ScriptStart, TheErrorScriptRunsOnceAndItsOwnErrorIsReported) {
    WriteBadMain();
    folder_.Write("default/error.pqs", "\r\nbroken too\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    // The first error sets errorScriptRan, so the second one, raised while compiling the error
    // script, goes to the console and its code becomes the result.
    EXPECT_EQ(EXEStartScript(0), 8);
    EXPECT_EQ(Console(), "**Error** error.pqs(2) Unknown instruction\r\n");
}

TEST_F(ScriptStart, WithoutAnErrorScriptTheCompileErrorItselfIsReported) {
    if (ErrorScriptFoundElsewhere()) GTEST_SKIP() << "the search places hold an error script";
    WriteBadMain();
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    EXPECT_EQ(EXEStartScript(0), 8);
    // By the time the error script proves missing, the failed script has been cleared away. The
    // report still names main.pqs because PendingError carries it as finished text.
    EXPECT_EQ(Console(), kErrorLine8Main);
}

// A name as long as scriptPath holds: the messages built from it are longer
// than a path and must still come out whole.
const std::string kLongMissingName = std::string(kPqPathSize - 10, 'm') + ".pqs";

TEST_F(ScriptStart, AMissingScriptStartsTheErrorScriptWithFileNotFound) {
    folder_.Write("default/error.pqs", "");
    for (const std::string& name : {std::string("missing.pqs"), kLongMissingName}) {
        SCOPED_TRACE(name.size());
        // Starting the error script makes "default" the current directory, so the second pass has
        // to go back before it names its script.
        std::filesystem::current_path(folder_.Path());
        ASSERT_NE(InitPlayer(name), nullptr);
        EXPECT_EQ(EXEStartScript(0), kPqStartReady);
        ASSERT_NE(State().commandLine, nullptr);
        // A missing file is no ScriptError: LoadScriptOrErrorScript builds this command line
        // itself, and with nothing compiled the line is 0.
        EXPECT_EQ(std::string(State().commandLine), "err:File not found, line:0 file:" + name + ",");
        EXPECT_EQ(EXERun(), 0);
        EXEClosePqnet();
    }
}

TEST_F(ScriptStart, WhenTheErrorScriptIsMissingTooTheEngineClosesAndStartGivesZero) {
    if (ErrorScriptFoundElsewhere()) GTEST_SKIP() << "the search places hold an error script";
    for (const std::string& name : {std::string("missing.pqs"), kLongMissingName}) {
        SCOPED_TRACE(name.size());
        // The console text adds up over the passes, and the comparison below expects the output of
        // one start.
        Console().clear();
        std::filesystem::current_path(folder_.Path());
        ASSERT_NE(InitPlayer(name), nullptr);
        EXPECT_EQ(EXEStartScript(0), 0);
        EXPECT_EQ(Console(), "    - File not found : " + name + " \r\n");
        EXPECT_EQ(State().classes, nullptr);  // closed
        // The file-not-found command line had already been put in place for the error script;
        // closing the engine frees it.
        EXPECT_EQ(State().commandLine, nullptr);
        EXPECT_EQ(EXEClosePqnet(), 1);  // and closing it again is harmless
        // The closed state has no runEntry, and RunScript answers that as a script that has quit
        // instead of calling through null.
        EXPECT_EQ(EXERun(), kPqEndedByStopOrQuit);
    }
}

#if defined(_WIN32)
// "C:" alone names the drive's current folder; a script in the root of a
// drive is still found.
TEST_F(ScriptStart, AScriptInTheRootOfADriveLoads) {
    // Borrowing the test folder's name makes a clash with a file already in the root unlikely.
    const std::string name = folder_.Path().filename().string() + ".pqs";
    const std::string root = folder_.Path().root_path().string();
    {
        std::ofstream out(root + name);
        ASSERT_TRUE(out.good()) << "cannot write into " << root;
    }
    // For "C:\x.pqs" the last separator is at index 2, which leaves the folder "C:";
    // EnterScriptFolder adds the separator back and enters "C:\".
    ASSERT_NE(InitPlayer(root + name), nullptr);
    EXPECT_EQ(EXEStartScript(kPqStartReportErrorsOnly), kPqStartReady);
    EXPECT_EQ(std::string(State().scriptPath), name);
    // The start made the root the current directory; the test returns to its own folder before it
    // cleans up.
    std::filesystem::current_path(folder_.Path());
    std::error_code ignored;
    std::filesystem::remove(root + name, ignored);
}
#endif

TEST_F(ScriptStart, AHostsCommandLineReachesTheScriptAndIsFreedByTheEngine) {
    folder_.Write("main.pqs", "");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    // The engine releases the command line with FreeBlock, so a host has to hand over a block of
    // the engine, not a literal.
    State().commandLine = CopyToBlock("-level 3");
    EXPECT_EQ(EXEStartScript(0), kPqStartReady);
    EXPECT_STREQ(State().commandLine, "-level 3");
}

// This and the next four functions take the place of a compiled script's entry in runEntry, so a
// test can choose the error a run ends with. RaiseError throws, so no value is returned after it.
PqWord RaiseIndexError(ScriptNode*) {
    RaiseError(50);
}
PqWord RaiseStopRequest(ScriptNode*) {
    RaiseError(kStopRequest);
}
PqWord RaiseQuit(ScriptNode*) {
    RaiseError(kStopQuit);
}
PqWord RaiseStopOne(ScriptNode*) {
    RaiseError(-1);
}
// The error goes through the host interface a plug-in uses and brings its own text instead of a
// code from the error table.
PqWord RaiseWithText(ScriptNode*) {
    registry::Host()->RaiseScriptError(0, "Sound card busy");
    return 0;
}

TEST_F(ScriptStart, StopsEndTheRunWithoutAReportOrTheErrorScript) {
    folder_.Write("main.pqs", "");
    folder_.Write("default/error.pqs", "broken\r\n");  // would report if it ran
    for (PqRunEntryFn stop : {RaiseStopRequest, RaiseQuit, RaiseStopOne}) {
        ASSERT_NE(InitPlayer("main.pqs"), nullptr);
        ASSERT_EQ(EXEStartScript(0), kPqStartReady);
        // The entry is replaced after the start, so the script compiles normally and EXERun then
        // calls the function that raises.
        State().runEntry = stop;
        EXPECT_EQ(EXERun(), kPqEndedByStopOrQuit);
        // RunScript tests for stop codes before it marks the error script as run, so a stop leaves
        // the flag clear.
        EXPECT_FALSE(Values().errorScriptRan);
        EXPECT_EQ(Console(), "");
        EXEClosePqnet();
        // The script name is relative, so each pass has to begin in the test's folder.
        std::filesystem::current_path(folder_.Path());
    }
}

TEST_F(ScriptStart, ARunErrorRunsTheErrorScriptInItsPlace) {
    folder_.Write("main.pqs", "");
    folder_.Write("default/error.pqs", "");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    State().runEntry = RaiseIndexError;
    // Although the error script ran to its end, the result is that of a script that quit, not 0,
    // because the failed script did not finish.
    EXPECT_EQ(EXERun(), kPqEndedByStopOrQuit);
    // The flag lives in Values, outside the block a nested run puts back, so it stays set after
    // the caller's state returns.
    EXPECT_TRUE(Values().errorScriptRan);
    EXPECT_EQ(Console(), "");
    // The failed script's block is back.
    EXPECT_STREQ(State().scriptPath, "main.pqs");
    EXPECT_EQ(State().runEntry, &RaiseIndexError);
}

TEST_F(ScriptStart, AnErrorInTheErrorScriptOfARunIsReportedWithItsPlace) {
    folder_.Write("main.pqs", "");
    folder_.Write("default/error.pqs", "\r\n\r\nbad\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    State().runEntry = RaiseIndexError;
    // The result is the error script's 8, not the 50 that began it: RunScript takes over the code
    // the nested run raised and, with errorScriptRan set, reports it on the next pass.
    EXPECT_EQ(EXERun(), 8);
    EXPECT_EQ(Console(), "**Error** error.pqs(3) Unknown instruction\r\n");
}

TEST_F(ScriptStart, ARunErrorWithoutAnErrorScriptIsReported) {
    if (ErrorScriptFoundElsewhere()) GTEST_SKIP() << "the search places hold an error script";
    folder_.Write("main.pqs", "\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    State().runEntry = RaiseIndexError;
    EXPECT_EQ(EXERun(), 50);
    EXPECT_EQ(Console(), "**Error** main.pqs(2) Index out of range\r\n");
}

TEST_F(ScriptStart, APluginsTextIsReportedAndTheRunFailsWithCodeOne) {
    folder_.Write("main.pqs", "");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(EXEStartScript(kPqStartReportErrorsOnly), kPqStartReady);
    State().runEntry = RaiseWithText;
    EXPECT_EQ(EXERun(), 1);
    EXPECT_EQ(Console(), "**Error** main.pqs(1) Sound card busy\r\n");
    // The plug-in's text belongs to one error; left set, it could be taken for the text of the
    // next.
    EXPECT_EQ(State().errorText, nullptr);
}

TEST_F(ScriptStart, StartFlagsReplaceTheInitFlags) {
    folder_.Write("main.pqs", "");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    EXPECT_EQ(EXEStartScript(kPqStartEmbeddedRun | kPqInitEmbeddedEngine), kPqStartReady);
    // StartScript assigns the start flags whole, so an init flag the host still wants has to be
    // passed again here.
    EXPECT_EQ(State().initFlags, uint32_t{kPqStartEmbeddedRun | kPqInitEmbeddedEngine});
    EXPECT_EQ(Values().embeddedRun, 1);
    EXPECT_EQ(registry::GetRunFlags(), kPqRunEmbedded);
}

TEST_F(ScriptStart, ANestedRunComesBackToTheCallersBlock) {
    folder_.Write("main.pqs", "");
    folder_.Write("other.pqs", "; other\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    State().commandLine = CopyToBlock("outer");
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    char* const callerSource = State().sourceText;

    const NestedRunResult result = RunNestedScript("other.pqs", "inner");
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(result.code, 0);
    EXPECT_STREQ(State().scriptPath, "main.pqs");
    EXPECT_STREQ(State().commandLine, "outer");
    // Comparing pointers shows that the caller's own block came back, not a reloaded copy of the
    // text.
    EXPECT_EQ(State().sourceText, callerSource);
    EXPECT_NE(State().frameCallbackClasses, nullptr);  // the start callbacks ran again

    const NestedRunResult missing = RunNestedScript("nowhere.pqs", nullptr);
    EXPECT_FALSE(missing.loaded);
    // A nested script that cannot be loaded raises nothing; the caller learns of it from loaded,
    // with the quit code beside it.
    EXPECT_EQ(missing.code, kStopQuit);
    EXPECT_STREQ(State().commandLine, "outer");
}

TEST_F(ScriptStart, ANestedErrorIsRaisedInTheCallerWithTheNestedPlace) {
    folder_.Write("main.pqs", "");
    folder_.Write("other.pqs", "\r\nnot a statement\r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    try {
        RunNestedScript("other.pqs", "");
        ADD_FAILURE() << "the nested error was not raised";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.code(), 8);
    }
    // The error is caught in the caller, yet the report still names the nested file and its line,
    // so the place has to outlast the return to the caller's block.
    EXPECT_EQ(ReportError(8), "**Error** other.pqs(2) Unknown instruction\r\n");
}

TEST_F(ScriptStart, AProductionThatDropsItsSourceHasTheTextCleared) {
    folder_.Write("main.pqs", "  \r\n");
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(EXEStartScript(0), kPqStartReady);
    // A plain script keeps its source, so the start left the text alone. Dropping the flag and
    // compiling again makes CompileScriptForRun clear it.
    State().productionFlags = 0;
    CompileScriptForRun();
    // The text is four bytes long, and comparing by length checks each one; a C string comparison
    // would stop at the first NUL.
    EXPECT_EQ(std::string(State().sourceText, 4), std::string(4, '\0'));
}

TEST_F(ScriptStart, TheEditorsUpdateSwallowsErrorsAndEndReleasesEverything) {
    ASSERT_NE(StudioInitPqnet(), nullptr);
    // The statement raises an error inside the compile, but UpdateInformation catches it, so the
    // editor gets 0 and the tables remain.
    EXPECT_EQ(StudioUpdateInfoPqnet("page.pqs", "one statement\r\n", 0), 0);
    ASSERT_NE(State().fileTable, nullptr);
    EXPECT_STREQ(State().fileTable + State().currentFileOffset, "page.pqs");
    // An information compile does not go through CompileScriptForRun, so the text stays until the
    // end call releases it.
    EXPECT_STREQ(State().sourceText, "one statement\r\n");
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
    EXPECT_EQ(State().sourceText, nullptr);
    EXPECT_EQ(State().fileTable, nullptr);
    EXPECT_EQ(State().procedures, nullptr);
    EXPECT_EQ(State().stringPool, nullptr);
}

using IncludedFiles = EngineTest;

TEST_F(IncludedFiles, AreLoadedDirectlyOrFromTheObjectSearchPlaces) {
    folder_.Write("near.pqi", "near text");
    folder_.Write("AVO/far.pqi", "far text");
    // These 24 bytes fill the head buffer of StartsWithCompressedBlock, which looks at the first
    // four.
    folder_.Write("packed.pqi", std::string("CMOS") + std::string(20, '\0'));

    // LoadIncludedFile takes an array of exactly this size by reference, since it may write a
    // longer, found path back into it.
    char name[kPqPathSize] = "near.pqi";
    const compiler::IncludedText near = compiler::LoadIncludedFile(name, kFileIncluded);
    EXPECT_STREQ(near.text, "near text");
    // The length counts the text alone, without the zero padding behind it.
    EXPECT_EQ(near.length, 9);
    EXPECT_STREQ(name, "near.pqi");
    // The text was handed to the caller and not stored in sourceText, so each one is freed here.
    FreeBlock(near.text);

    CopyPath(name, "far.pqi");
    const compiler::IncludedText far = compiler::LoadIncludedFile(name, kFileExternal);
    EXPECT_STREQ(far.text, "far text");
    // The direct open fails, the search finds the file under AVO, and the caller's name is
    // rewritten to the full path.
    EXPECT_EQ(std::filesystem::path(name), folder_.Path() / "AVO" / "far.pqi");
    FreeBlock(far.text);

    CopyPath(name, "packed.pqi");
    FreeBlock(compiler::LoadIncludedFile(name, kFileIncluded).text);
    // The block's own source is no register of the loader.
    EXPECT_EQ(State().sourceText, nullptr);

    // {flag, name, NUL} per file, first flags kept.
    const std::string list(State().includedFiles, static_cast<size_t>(State().includedFilesLength));
    using std::string_literals::operator""s;
    // The last flag is 5, the included bit 1 with the compressed bit 4 added. far.pqi stands under
    // the name asked for, because the file is registered before the search rewrites the name. The
    // s suffix keeps the NUL in each literal.
    EXPECT_EQ(list, "\x01"s + "near.pqi\0"s + "\x02"s + "far.pqi\0"s + "\x05"s + "packed.pqi\0"s);

    // A name is registered before its file is opened, so this one joins the list as well; the
    // comparison above has to come first.
    CopyPath(name, "absent.pqi");
    try {
        compiler::LoadIncludedFile(name, kFileIncluded);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.code(), kErrorFileNotFound);
    }
}

}  // namespace
}  // namespace engine::host
