// Other programs started by ours: the player run from the editor, the
// encoder run by the publishing wizard, installers run by the bootstraps.
// A ProcessRunner starts a ChildProcess; the child's standard output and
// standard error can come back through one pipe, read a little at a time
// without blocking, while the caller polls the exit code.
//
// Programs pass RealProcessRunner(); tests of the code that starts programs
// pass base/testing/fake_process_runner.h, which plays scripted children.
#ifndef ORBELIN_BASE_PROCESS_RUNNER_H
#define ORBELIN_BASE_PROCESS_RUNNER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace base {

// The exit code a child reports while it runs (a child that really exits
// with this code looks alive until it is waited for).
constexpr uint32_t kStillActive = 259;
constexpr uint32_t kWaitForever = 0xFFFFFFFF;

struct StartArgs {
    std::string program{};                 // the program's path; no search of PATH
    std::vector<std::string> arguments{};  // each reaches the child's argv as it is
    std::string currentFolder{};           // empty: ours
    bool hidden = false;                 // its windows start hidden
    bool captureOutput = false;          // standard output and error into one pipe
};

// The bytes a read took out of the pipe. ended: the pipe is closed and
// drained (every holder of its write end has gone), so no more will come.
struct OutputChunk {
    std::string bytes;
    bool ended = false;
};

class ChildProcess {
public:
    // Lets the child run on; it is not killed.
    virtual ~ChildProcess() = default;

    // What the pipe holds now, at most maxBytes, without waiting. Without
    // captured output, always ended.
    virtual OutputChunk ReadAvailable(size_t maxBytes) = 0;
    // kStillActive while the child runs, then its exit code. A child ended
    // by a signal (POSIX) reports 128 plus the signal's number.
    virtual uint32_t ExitCode() = 0;
    // True when the child has ended within timeoutMs (kWaitForever: no
    // limit). Does not read the pipe: a child that writes more than the
    // pipe holds waits for its reader.
    virtual bool Wait(uint32_t timeoutMs) = 0;
    // Ends the child now; success when it has ended already.
    virtual Status Kill() = 0;
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // An error naming the program when it cannot be started.
    virtual Result<std::unique_ptr<ChildProcess>> Start(const StartArgs& args) = 0;
};

// One argument as a Windows command line spells it, so the C runtime's and
// CommandLineToArgvW's parsing give it back unchanged: quoted when empty or
// when it holds a blank, a tab or a quote; a quote escaped by a backslash;
// backslashes doubled where a quote follows them.
std::string QuoteArgument(std::string_view argument);
// The program, quoted, then each argument after one blank.
std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& arguments);

// The machine's processes: CreateProcessA with an anonymous pipe on
// Windows, posix_spawn with a pipe elsewhere. Shared and stateless.
ProcessRunner& RealProcessRunner();

}  // namespace base

#endif
