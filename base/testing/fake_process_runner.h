// A ProcessRunner for tests that plays scripted children: what each started
// program prints, in which pieces, how it ends, or that it cannot start. It
// records every start, so a test can check the program, the arguments, the
// command line Windows would see and the folder.
#ifndef ORBELIN_BASE_TESTING_FAKE_PROCESS_RUNNER_H
#define ORBELIN_BASE_TESTING_FAKE_PROCESS_RUNNER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/process_runner.h"

namespace base::testing {

// The exit code of a child that crashed with an access violation on Windows.
constexpr uint32_t kCrashExitCode = 0xC0000005;

struct ScriptedChild {
    // The output in the pieces it arrives in: one read returns at most one
    // piece (or part of one, when the piece is longer than the read wants),
    // and a read between pieces finds nothing, as while the child works.
    std::vector<std::string> pieces{};
    uint32_t exitCode = 0;
    bool failsToStart = false;
    // Never ends on its own: Wait times out and the exit code stays
    // kStillActive until Kill.
    bool hangs = false;
};

struct RecordedStart {
    StartArgs args;
    std::string commandLine;  // BuildCommandLine of the program and arguments
};

class FakeProcessRunner : public ProcessRunner {
public:
    // The child the next Start plays; a Start with none scripted fails.
    void Script(ScriptedChild child) { scripted_.push_back(std::move(child)); }

    const std::vector<RecordedStart>& Starts() const { return starts_; }
    // Whether the child of the startIndex-th start (0-based) was killed.
    bool WasKilled(size_t startIndex) const;

    Result<std::unique_ptr<ChildProcess>> Start(const StartArgs& args) override;

    struct State;  // one child's progress, shared by the runner and the handle

private:
    std::deque<ScriptedChild> scripted_;
    std::vector<RecordedStart> starts_;
    std::vector<std::shared_ptr<State>> children_;
};

}  // namespace base::testing

#endif
