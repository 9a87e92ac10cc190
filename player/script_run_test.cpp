/*
 * Drives RunScript against a fake engine made of plain functions, to check what the player hands
 * over, which calls it makes and which exit code results. The export table holds bare function
 * pointers that carry no object, so the fakes find their data through the global fake, which the
 * fixture points at its own engine_ for the length of a test. A test sets the answers in engine_,
 * calls Run and then reads what the fakes noted. The command line in the state block is allocated
 * and freed with the same functions RunScript uses, since either side may replace what the other
 * stored.
 */
#include "player/script_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "system/system.h"

namespace player {
namespace {

// An engine that answers as told and notes what the player left in its
// state block when the script was started.
struct FakeEngine {
    // The fakes and RunScript free commandLine before they replace it, so it has to begin as null
    // and not as a stray pointer.
    EngineState state{};
    bool initFails = false;
    int32_t startResult = kPqStartReady;
    int32_t runResult = 0;
    const char* standInCommandLine = nullptr;     // the engine swaps in its error script at the start
    const char* runStandInCommandLine = nullptr;  // ... or when the script fails while it runs
    // This and the next field are copies, because the close at the end of a run frees the block's
    // command line before the test can look at it.
    std::string pathAtStart;
    std::optional<std::string> commandLineAtStart;
    uint32_t initFlags = 0;
    uint32_t startFlags = 0;
    // Run does not reset the two counters; a test that runs several scripts sets them back itself.
    int runs = 0;
    int closes = 0;
    // RunPQL: what it gives back (null: no memory), and what it was asked.
    const char* linkTarget = "http://example.test/intro.pq";
    std::vector<std::string> linkFilesRead;
};
// Null outside a test of the fixture, so the fake exports can be called only while a ScriptRunTest
// exists.
FakeEngine* fake = nullptr;

// Frees the old text and stores a copy of the new one; null only clears. The pointer is set to
// null straight after the free, so that clearing twice, by FakeClose and then by the fixture's
// destructor, does not free the same block again.
void ReplaceCommandLine(const char* text) {
    FreeMemory(fake->state.commandLine);
    fake->state.commandLine = nullptr;
    if (text == nullptr) return;
    const std::string copy(text);
    fake->state.commandLine = static_cast<char*>(AllocateMemory(static_cast<int32_t>(copy.size() + 1)));
    copy.copy(fake->state.commandLine, copy.size());
}

// The caller frees the block, so it has to come from AllocateMemory; handing out linkTarget itself
// would make RunScript free a literal.
char* FakeRunPql(const char* path, int32_t flag) {
    EXPECT_EQ(flag, 0) << "a link file";
    fake->linkFilesRead.push_back(path);
    if (fake->linkTarget == nullptr) return nullptr;
    // Ample for the targets used here: the longest is 20 characters of address, 260 of name and
    // the final null, 281 bytes.
    auto* block = static_cast<char*>(AllocateMemory(4096));
    std::strcpy(block, fake->linkTarget);
    return block;
}
// RunScript drops this result, so the value has no effect on a test.
uint32_t FakeGetScriptInfo(const char*) {
    return 0;
}
// The flags are noted even when the start-up is told to fail. Otherwise RunScript gets the address
// of the state inside engine_, so its writes land where the test can read them.
EngineState* FakeInit(uint32_t flags) {
    fake->initFlags = flags;
    return fake->initFails ? nullptr : &fake->state;
}
int32_t FakeStart(uint32_t flags) {
    fake->startFlags = flags;
    fake->pathAtStart = fake->state.scriptPath;
    if (fake->state.commandLine != nullptr) fake->commandLineAtStart = fake->state.commandLine;
    if (fake->standInCommandLine != nullptr) ReplaceCommandLine(fake->standInCommandLine);
    if (fake->startResult == 0) ReplaceCommandLine(nullptr);  // the engine closed itself
    return fake->startResult;
}
int32_t FakeRun() {
    ++fake->runs;
    if (fake->runStandInCommandLine != nullptr) {
        ReplaceCommandLine(fake->runStandInCommandLine);
        // Taken alone, this result means success. The run has to be judged by the command line
        // left in the state block first, or a failed script would end with 0.
        return kPqEndedByStopOrQuit;
    }
    return fake->runResult;
}
int32_t FakeClose() {
    ++fake->closes;
    ReplaceCommandLine(nullptr);
    return 1;
}

// The functions are matched to the members by position. FakeRun and FakeClose have the same type,
// so swapping them would still compile.
constexpr EngineExports kFakeExports{FakeRunPql, FakeGetScriptInfo, FakeInit, FakeStart, FakeRun, FakeClose};

// GoogleTest builds a new fixture for each test, so engine_ starts from its defaults every time.
class ScriptRunTest : public testing::Test {
protected:
    ScriptRunTest() { fake = &engine_; }
    ~ScriptRunTest() override {
        // Has to come before fake is set to null, since it reaches the state block through it.
        ReplaceCommandLine(nullptr);  // what a test left open
        fake = nullptr;
    }

    RunOutcome Run(PlayerOptions options) { return RunScript(kFakeExports, options); }

    FakeEngine engine_;
};

PlayerOptions OptionsForScript(std::string path) {
    PlayerOptions options;
    options.scriptPath = std::move(path);
    return options;
}

TEST_F(ScriptRunTest, HandsTheEngineThePathTheWordsAndTheFlags) {
    PlayerOptions options = OptionsForScript("C:\\scripts\\intro.pq");
    options.commandLine = "level 3";
    // The three options that become engine flags; RunScript makes no use of showConsole.
    options.reportErrors = options.quiet = options.noPlugins = true;
    EXPECT_EQ(Run(options).exitCode, ExitCode::kSuccess);
    EXPECT_EQ(engine_.pathAtStart, "C:\\scripts\\intro.pq");
    EXPECT_EQ(engine_.commandLineAtStart, "level 3");
    EXPECT_EQ(engine_.initFlags, uint32_t{kPqInitQuiet | kPqInitNoPlugins});
    EXPECT_EQ(engine_.startFlags, uint32_t{kPqStartReportErrorsOnly});
    EXPECT_EQ(engine_.runs, 1);
    EXPECT_EQ(engine_.closes, 1);
}

TEST_F(ScriptRunTest, LeavesTheCommandLineEmptyWithoutWords) {
    Run(OptionsForScript("intro.pq"));
    // Compared with nullopt and not with "", so storing an empty text would fail as well.
    EXPECT_EQ(engine_.commandLineAtStart, std::nullopt);
}

TEST_F(ScriptRunTest, TellsHowTheScriptEnded) {
    struct Case {
        const char* what;
        int32_t start;
        int32_t run;
        ExitCode want;
        int runs;
        int closes;
    };
    // A start result that is neither 0 nor kPqStartReady ends the run at once: 8 gives
    // kScriptError with no call of run and one close. A start result of 0 gives kScriptNotFound
    // with neither.
    const Case cases[] = {
        {"ran to its end", kPqStartReady, 0, ExitCode::kSuccess, 1, 1},
        {"stopped itself", kPqStartReady, kPqEndedByStopOrQuit, ExitCode::kSuccess, 1, 1},
        {"run error", kPqStartReady, 0x3200, ExitCode::kScriptError, 1, 1},
        {"run error with a small code", kPqStartReady, 8, ExitCode::kScriptError, 1, 1},
        {"compile error", 8, 0, ExitCode::kScriptError, 0, 1},
        {"stopped while starting", kPqEndedByStopOrQuit, 0, ExitCode::kSuccess, 0, 1},
        // The engine closed itself: a second close is not the player's to make.
        {"nothing could be loaded", 0, 0, ExitCode::kScriptNotFound, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.startResult = c.start;
        engine_.runResult = c.run;
        // All cases share one engine_, so the counts of the case before have to be cleared.
        engine_.runs = engine_.closes = 0;
        EXPECT_EQ(Run(OptionsForScript("intro.pq")).exitCode, c.want);
        EXPECT_EQ(engine_.runs, c.runs);
        EXPECT_EQ(engine_.closes, c.closes);
    }
}

// The error script shows the error itself; the player's part is the exit
// code, whether the error script stood in at the start or while the script
// ran.
TEST_F(ScriptRunTest, AnErrorScriptInTheScriptsPlaceIsAFailure) {
    // The first two fields say when the engine swaps in its error script, null meaning not at all;
    // given is the player's own command line.
    struct Case {
        const char* atStart;
        const char* whileRunning;
        std::optional<std::string> given;
        ExitCode want;
    };
    const Case cases[] = {
        {"err:File not found, line:0 file:intro.pq,", nullptr, std::nullopt, ExitCode::kScriptNotFound},
        {"err:Unknown instruction, line:3 file:intro.pq,", nullptr, std::nullopt, ExitCode::kScriptError},
        {"err:Unknown instruction, line:3 file:intro.pq,", nullptr, "level 3", ExitCode::kScriptError},
        {nullptr, "err:Division by zero, line:7 file:intro.pq,", std::nullopt, ExitCode::kScriptError},
        {nullptr, "err:Division by zero, line:7 file:intro.pq,", "level 3", ExitCode::kScriptError},
        // The player's own words that happen to look alike are no stand-in.
        {nullptr, nullptr, "err:Unknown instruction, line:3 file:intro.pq,", ExitCode::kSuccess},
        {nullptr, nullptr, "err:File not found,", ExitCode::kSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atStart != nullptr ? c.atStart : c.whileRunning != nullptr ? c.whileRunning : "none");
        engine_.standInCommandLine = c.atStart;
        engine_.runStandInCommandLine = c.whileRunning;
        engine_.runs = 0;
        PlayerOptions options = OptionsForScript("intro.pq");
        options.commandLine = c.given;
        // The error script itself runs to its end.
        const RunOutcome outcome = Run(options);
        EXPECT_EQ(outcome.exitCode, c.want);
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(engine_.runs, 1);
    }
}

// A link file is played as a viewer plays it: RunPQL names the script.
TEST_F(ScriptRunTest, PlaysTheScriptALinkFileNames) {
    // The extension is in capitals on purpose, since it is compared without regard to case.
    PlayerOptions options = OptionsForScript("C:\\links\\intro.PQL");
    options.commandLine = "level 3";
    EXPECT_EQ(Run(options).exitCode, ExitCode::kSuccess);
    EXPECT_EQ(engine_.linkFilesRead, std::vector<std::string>{"C:\\links\\intro.PQL"});
    EXPECT_EQ(engine_.pathAtStart, "http://example.test/intro.pq");
    EXPECT_EQ(engine_.commandLineAtStart, "level 3");
    EXPECT_EQ(engine_.runs, 1);

    engine_.linkFilesRead.clear();
    Run(OptionsForScript("intro.pq"));
    // Here ".pql" stands inside the name and not at its end, so the path goes to the engine
    // unread.
    Run(OptionsForScript("intro.pql.pq"));
    EXPECT_TRUE(engine_.linkFilesRead.empty()) << "only a .pql file is a link file";
}

TEST_F(ScriptRunTest, ALinkFileThatNamesNoScriptFailsAsAMissingScript) {
    engine_.linkTarget = "default\\error.pqs";
    PlayerOptions options = OptionsForScript("intro.pql");
    options.commandLine = "level 3";
    const RunOutcome outcome = Run(options);
    EXPECT_EQ(outcome.exitCode, ExitCode::kScriptNotFound);
    EXPECT_EQ(engine_.pathAtStart, "default\\error.pqs");
    EXPECT_EQ(engine_.commandLineAtStart, "err:File not found, line:0 file:intro.pql,");
    EXPECT_EQ(engine_.runs, 1) << "the error script shows it";

    // 280 characters, too long for the engine's path field. RunScript gives up before the engine
    // is initialised, so no run is counted. The fake keeps only a pointer into this string, which
    // therefore has to outlive the call.
    const std::string longAddress = "http://example.test/" + std::string(kPqPathSize, 'a');
    engine_.linkTarget = longAddress.c_str();
    engine_.runs = 0;
    EXPECT_EQ(Run(OptionsForScript("intro.pql")).exitCode, ExitCode::kScriptNotFound);
    EXPECT_EQ(engine_.runs, 0);

    // A null block means there was no memory to read the link file, which counts as an engine
    // failure and not as a missing script.
    engine_.linkTarget = nullptr;
    EXPECT_EQ(Run(OptionsForScript("intro.pql")).exitCode, ExitCode::kEngineUnavailable);
}

TEST_F(ScriptRunTest, AFailedInitialisationIsClosedAndReported) {
    engine_.initFails = true;
    const RunOutcome outcome = Run(OptionsForScript("intro.pq"));
    EXPECT_EQ(outcome.exitCode, ExitCode::kEngineUnavailable);
    EXPECT_EQ(outcome.message, "the engine could not be initialised");
    EXPECT_EQ(engine_.runs, 0);
    // One close is expected although no state block was handed out, unlike a start result of 0,
    // after which RunScript makes none.
    EXPECT_EQ(engine_.closes, 1);
}

}  // namespace
}  // namespace player
