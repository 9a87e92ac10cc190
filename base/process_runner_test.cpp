/*
 * Tests the spelling of Windows command lines, the fake runner with its scripted children and,
 * outside Windows, real children started from /bin/sh and /bin/true. PollToTheEnd drives both
 * kinds of child through the ChildProcess interface in the same way, mixing short reads with
 * exit-code checks, so the fake and the real runner are held to the same behaviour.
 */
#include "base/process_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/fake_process_runner.h"
#include "base/testing/scratch_folder.h"

namespace base {
namespace {

using testing::FakeProcessRunner;
using testing::ScriptedChild;

TEST(QuoteArgument, SpellsEachArgumentSoTheChildParsesItBack) {
    struct Case {
        std::string_view argument, quoted;
    };
    // Read these through the C++ escapes: in the argument a\"b, one backslash and one quote, the
    // backslash is doubled and the quote gets its own, which makes three backslashes before the
    // quote. The \xE9 bytes are no reason to quote and pass through as they are.
    const Case cases[] = {
        {"-e", "-e"},
        {"", "\"\""},
        {"c:\\my scripts\\a.pq", "\"c:\\my scripts\\a.pq\""},
        {"c:\\scripts\\", "c:\\scripts\\"},              // no blank: backslashes stay as they are
        {"c:\\my scripts\\", "\"c:\\my scripts\\\\\""},  // doubled before the closing quote
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},  // a backslash before a quote
        {"a\\\\b c", "\"a\\\\b c\""},  // backslashes not before a quote
        {"\xE9t\xE9", "\xE9t\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(QuoteArgument(c.argument), c.quoted);
    }
    EXPECT_EQ(BuildCommandLine("c:\\viewer\\system\\orbelin.exe", {"-s", "-e", "c:\\my scripts\\a.pq"}),
              "\"c:\\viewer\\system\\orbelin.exe\" -s -e \"c:\\my scripts\\a.pq\"");
}

// The editor's way with a running player: poll, read a little, stop when
// the child has ended and the pipe is drained.
struct RunOutcome {
    std::string output;
    uint32_t exitCode;
    int polls;
};
// Reads until the pipe is closed, or until the child has ended and a read came back empty. The
// second case matters when another process still holds the write end, as the pipe would then not
// report its end.
RunOutcome PollToTheEnd(ChildProcess& child, size_t bytesPerRead) {
    RunOutcome outcome{{}, kStillActive, 0};
    for (;;) {
        ++outcome.polls;
        const OutputChunk chunk = child.ReadAvailable(bytesPerRead);
        outcome.output += chunk.bytes;
        // The child may write and end between the read above and this call. An empty read
        // therefore does not prove the pipe empty once the code is known, hence the drain.
        const uint32_t code = child.ExitCode();
        if (chunk.ended || (code != kStillActive && chunk.bytes.empty())) {
            // Drain what the child left in the pipe.
            for (OutputChunk rest = child.ReadAvailable(bytesPerRead); !rest.bytes.empty();
                 rest = child.ReadAvailable(bytesPerRead)) {
                outcome.output += rest.bytes;
            }
            // The pipe can close a moment before the child is reaped.
            child.Wait(kWaitForever);
            outcome.exitCode = child.ExitCode();
            return outcome;
        }
    }
}

TEST(FakeProcessRunner, PlaysTheScriptedOutputInItsPieces) {
    FakeProcessRunner runner;
    runner.Script({.pieces = {"Hello\r\n", "**Error** a.pq(20) Unknown instruction\r\n"}, .exitCode = 8});
    Result<std::unique_ptr<ChildProcess>> child = runner.Start({.program = "c:\\v\\orbelin.exe",
                                                                .arguments = {"-s", "-e", "c:\\my s\\a.pq"},
                                                                .currentFolder = "c:\\my s",
                                                                .captureOutput = true});
    ASSERT_TRUE(child) << child.Message();

    // Four bytes of a seven-byte piece come first; the next read stops at the end of the piece
    // though it asks for 64.
    EXPECT_EQ((*child)->ReadAvailable(4).bytes, "Hell");
    EXPECT_EQ((*child)->ExitCode(), kStillActive);
    EXPECT_EQ((*child)->ReadAvailable(64).bytes, "o\r\n");
    const OutputChunk between = (*child)->ReadAvailable(64);  // the child is still at work
    EXPECT_TRUE(between.bytes.empty());
    EXPECT_FALSE(between.ended);
    const RunOutcome rest = PollToTheEnd(**child, 64);
    EXPECT_EQ(rest.output, "**Error** a.pq(20) Unknown instruction\r\n");
    EXPECT_EQ(rest.exitCode, 8u);

    ASSERT_EQ(runner.Starts().size(), 1u);
    EXPECT_EQ(runner.Starts()[0].commandLine, "\"c:\\v\\orbelin.exe\" -s -e \"c:\\my s\\a.pq\"");
    EXPECT_EQ(runner.Starts()[0].args.currentFolder, "c:\\my s");
}

TEST(FakeProcessRunner, FailsToStartHangsAndIsKilled) {
    FakeProcessRunner runner;
    // Scripts are played in the order given: the first start fails, the second gets the hanging
    // child.
    runner.Script({.failsToStart = true});
    runner.Script({.pieces = {"working"}, .hangs = true});
    const Result<std::unique_ptr<ChildProcess>> missing = runner.Start({.program = "MPEG1Encode.exe"});
    EXPECT_FALSE(missing);
    // rfind with position 0 can match only at the start, so the message must begin with the
    // program's name.
    EXPECT_EQ(missing.Message().rfind("MPEG1Encode.exe: ", 0), 0u) << missing.Message();

    Result<std::unique_ptr<ChildProcess>> child =
        runner.Start({.program = "orbelin.exe", .captureOutput = true});
    ASSERT_TRUE(child);
    EXPECT_EQ((*child)->ReadAvailable(64).bytes, "working");
    EXPECT_FALSE((*child)->ReadAvailable(64).ended);
    EXPECT_FALSE((*child)->Wait(20));
    EXPECT_EQ((*child)->ExitCode(), kStillActive);
    // Starts are counted from 0 and the failed one counts too, so the hanging child is number 1.
    EXPECT_FALSE(runner.WasKilled(1));
    ASSERT_TRUE((*child)->Kill());
    EXPECT_TRUE(runner.WasKilled(1));
    EXPECT_NE((*child)->ExitCode(), kStillActive);
    EXPECT_TRUE((*child)->ReadAvailable(64).ended);

    EXPECT_FALSE(runner.Start({.program = "unscripted.exe"}));  // nothing scripted for it
    EXPECT_EQ(runner.Starts().size(), 3u);
}

TEST(FakeProcessRunner, LeavesOutputInThePipeOfAChildThatEnded) {
    FakeProcessRunner runner;
    runner.Script({.pieces = {"a", "b"}, .exitCode = testing::kCrashExitCode});
    Result<std::unique_ptr<ChildProcess>> child = runner.Start({.program = "p", .captureOutput = true});
    ASSERT_TRUE(child);
    // Waiting before any read must not lose output: both pieces are still there afterwards.
    EXPECT_TRUE((*child)->Wait(kWaitForever));
    EXPECT_EQ((*child)->ExitCode(), testing::kCrashExitCode);
    EXPECT_EQ(PollToTheEnd(**child, 64).output, "ab");
}

#ifndef _WIN32
// The shell takes "sh" as $0 and "two words" as $1, so the blank must survive inside one argument.
// Reads of 5 bytes split the output into many pieces, and pwd shows that the child started in the
// folder asked for.
TEST(RealProcessRunner, CapturesBothStreamsInOnePipe) {
    base::testing::ScratchFolder scratch;
    Result<std::unique_ptr<ChildProcess>> child = RealProcessRunner().Start(
        {.program = "/bin/sh",
         .arguments = {"-c", "printf 'out %s|' \"$1\"; printf 'err|' >&2; pwd; exit 3", "sh", "two words"},
         .currentFolder = scratch.Text(),
         .captureOutput = true});
    ASSERT_TRUE(child) << child.Message();
    const RunOutcome outcome = PollToTheEnd(**child, 5);
    EXPECT_EQ(outcome.output, "out two words|err|" + scratch.Text() + "\n");
    EXPECT_EQ(outcome.exitCode, 3u);
}

TEST(RealProcessRunner, WaitsKillsAndReportsWhatCannotStart) {
    // exec puts sleep in the shell's own process, so Kill ends the sleeper itself and no
    // grandchild is left holding the pipe open.
    Result<std::unique_ptr<ChildProcess>> child = RealProcessRunner().Start(
        {.program = "/bin/sh", .arguments = {"-c", "exec sleep 30"}, .captureOutput = true});
    ASSERT_TRUE(child) << child.Message();
    EXPECT_FALSE((*child)->Wait(10));
    EXPECT_EQ((*child)->ExitCode(), kStillActive);
    EXPECT_TRUE((*child)->ReadAvailable(64).bytes.empty());
    ASSERT_TRUE((*child)->Kill());
    EXPECT_TRUE((*child)->Wait(kWaitForever));
    // 9 is SIGKILL, the signal Kill sends, so the code is 137.
    EXPECT_EQ((*child)->ExitCode(), 128u + 9u);
    EXPECT_TRUE(PollToTheEnd(**child, 64).output.empty());

    Result<std::unique_ptr<ChildProcess>> quiet = RealProcessRunner().Start({.program = "/bin/true"});
    ASSERT_TRUE(quiet);
    EXPECT_TRUE((*quiet)->Wait(kWaitForever));
    EXPECT_EQ((*quiet)->ExitCode(), 0u);
    EXPECT_TRUE((*quiet)->ReadAvailable(64).ended);  // nothing was captured

    const Result<std::unique_ptr<ChildProcess>> missing =
        RealProcessRunner().Start({.program = "/no/such/program"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Message().rfind("/no/such/program: cannot start the program: ", 0), 0u)
        << missing.Message();
}
#endif

}  // namespace
}  // namespace base
