// Real children on Windows: the echo program beside this test shows what
// its C runtime made of the command line the runner built.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/process_runner.h"
#include "base/testing/scratch_folder.h"

namespace base {
namespace {

std::string EchoProgram() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.resize(folder.find_last_of('\\') + 1);
    return folder + "base_echo_args.exe";
}

// Everything the child prints, read as the editor reads it: a little at a
// time while it runs, then what is left.
std::string ReadToTheEnd(ChildProcess& child) {
    std::string output;
    for (;;) {
        const OutputChunk chunk = child.ReadAvailable(64);
        output += chunk.bytes;
        if (chunk.ended) return output;
        if (chunk.bytes.empty()) ::Sleep(1);
    }
}

TEST(RealProcessRunnerWin, HandsEveryArgumentOverWhole) {
    const std::vector<std::string> arguments = {
        "-e", "", "c:\\my scripts\\a.pq", "c:\\my scripts\\", "c:\\plain\\", "say \"hi\"", "a\\\"b",
        "tab\there", "\\\\server\\share", "\"", "\xE9t\xE9"};
    base::testing::ScratchFolder scratch;
    Result<std::unique_ptr<ChildProcess>> child = RealProcessRunner().Start(
        {.program = EchoProgram(), .arguments = arguments, .currentFolder = scratch.Text(), .hidden = true,
         .captureOutput = true});
    ASSERT_TRUE(child) << child.Message();
    std::string want;
    for (const std::string& argument : arguments) want += "<" + argument + ">\r\n";
    const std::string output = ReadToTheEnd(**child);
    // Standard error shares the pipe; its line may come before or after.
    EXPECT_NE(output.find("on stderr"), std::string::npos);
    EXPECT_EQ(output.substr(0, want.size()), want);
    EXPECT_NE(output.find("folder=" + scratch.Text()), std::string::npos) << output;
    ASSERT_TRUE((*child)->Wait(kWaitForever));
    EXPECT_EQ((*child)->ExitCode(), arguments.size());
}

TEST(RealProcessRunnerWin, PollsKillsAndReportsWhatCannotStart) {
    Result<std::unique_ptr<ChildProcess>> child =
        RealProcessRunner().Start({.program = EchoProgram(), .arguments = {"--hang"}, .captureOutput = true});
    ASSERT_TRUE(child) << child.Message();
    std::string output;
    while (output.find('\n') == std::string::npos) {
        const OutputChunk chunk = (*child)->ReadAvailable(64);
        ASSERT_FALSE(chunk.ended);
        output += chunk.bytes;
    }
    EXPECT_EQ(output, "hanging\r\n");
    EXPECT_EQ((*child)->ExitCode(), kStillActive);
    EXPECT_FALSE((*child)->Wait(10));
    ASSERT_TRUE((*child)->Kill());
    EXPECT_NE((*child)->ExitCode(), kStillActive);
    EXPECT_TRUE(ReadToTheEnd(**child).empty());

    const Result<std::unique_ptr<ChildProcess>> missing =
        RealProcessRunner().Start({.program = "c:\\no\\such\\program.exe"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Message().rfind("c:\\no\\such\\program.exe: cannot start the program: ", 0), 0u)
        << missing.Message();
}

}  // namespace
}  // namespace base
