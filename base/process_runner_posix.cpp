// Child processes on a POSIX host: posix_spawn, with standard output and
// error sharing the write end of one pipe and standard input on /dev/null.
// Windows-only options (a hidden window) mean nothing here.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "base/process_runner.h"

extern char** environ;

namespace base {
namespace {

// Both codes stay below 256, so a finished child never reports kStillActive (259). A child ended
// by signal 9 gives 128 + 9 = 137.
uint32_t ExitCodeOf(int status) {
    if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return 1;
}

// Owns the read end of the pipe and the duty to reap the child. waitpid gives its result once, so
// ended_ and exitCode_ keep it; ExitCode, Wait and Kill all go through Reap, and after it has
// succeeded pid_ is not used for another system call, since the system may hand that number to a
// new process. output_ is -1 when nothing was captured or the pipe has been closed.
class PosixChild : public ChildProcess {
public:
    PosixChild(pid_t pid, int output) : pid_(pid), output_(output) {}
    PosixChild(const PosixChild&) = delete;
    PosixChild& operator=(const PosixChild&) = delete;
    ~PosixChild() override {
        if (output_ >= 0) ::close(output_);
        (void)Reap(WNOHANG);  // an ended child is reaped; a running one runs on
    }

    OutputChunk ReadAvailable(size_t maxBytes) override {
        if (output_ < 0) return {{}, true};
        std::string bytes(maxBytes, '\0');
        for (;;) {
            const ssize_t got = ::read(output_, bytes.data(), maxBytes);
            if (got > 0) {
                bytes.resize(static_cast<size_t>(got));
                return {std::move(bytes), false};
            }
            if (got < 0 && errno == EINTR) continue;
            // The pipe is empty but a writer still holds it: no bytes and not ended, so the caller
            // has to ask again later.
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {};
            // End of the pipe, or a read error, which ends it all the same.
            ::close(output_);
            output_ = -1;
            return {{}, true};
        }
    }

    uint32_t ExitCode() override {
        (void)Reap(WNOHANG);
        return ended_ ? exitCode_ : kStillActive;
    }

    bool Wait(uint32_t timeoutMs) override {
        if (timeoutMs == kWaitForever) return Reap(0);
        // No waitpid with a time limit: poll, a millisecond at a time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // The check comes before the clock, so a limit of 0 still notices a child that has
            // ended.
            if (Reap(WNOHANG)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            const timespec pause{0, 1'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }

    Status Kill() override {
        if (Reap(WNOHANG)) return {};
        // ESRCH means the process is already gone, which is what the caller wants. The Reap below
        // waits for the end, so ExitCode no longer says kStillActive once Kill has succeeded.
        if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH) {
            return Status::Error("process " + std::to_string(pid_) + ": cannot end it: " + std::strerror(errno));
        }
        (void)Reap(0);
        return {};
    }

private:
    // True once the child has ended (and been reaped).
    bool Reap(int options) {
        if (ended_) return true;
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(pid_, &status, options);
        } while (got < 0 && errno == EINTR);
        // With WNOHANG, waitpid returns 0 while the child runs; neither branch applies then and
        // ended_ stays false.
        if (got == pid_) {
            ended_ = true;
            exitCode_ = ExitCodeOf(status);
        } else if (got < 0) {
            ended_ = true;  // not ours to wait for any more
            exitCode_ = 1;
        }
        return ended_;
    }

    pid_t pid_;
    int output_;
    bool ended_ = false;
    uint32_t exitCode_ = kStillActive;
};

// Frees the spawn actions on every way out of Start. ok_ must be tested before Get is used: after
// a failed init there is nothing valid to fill or destroy.
class FileActions {
public:
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    posix_spawn_file_actions_t* Get() { return &actions_; }
    bool ok_;

private:
    posix_spawn_file_actions_t actions_;
};

class PosixProcessRunner : public ProcessRunner {
public:
    Result<std::unique_ptr<ChildProcess>> Start(const StartArgs& args) override {
        const auto fail = [&](std::string_view why) {
            return Status::Error(args.program + ": cannot start the program: " + std::string(why));
        };
        if (args.program.empty()) return Status::Error("cannot start a program without a name");
        if (args.program.find('\0') != std::string::npos) return fail("its name holds a NUL byte");
        // The child receives C strings, so a NUL would silently cut an argument short: "a\0b"
        // would arrive as "a".
        for (const std::string& argument : args.arguments) {
            if (argument.find('\0') != std::string::npos) return fail("an argument holds a NUL byte");
        }
        FileActions actions;
        if (!actions.ok_) return fail(std::strerror(ENOMEM));
        int pipe[2] = {-1, -1};
        if (args.captureOutput) {
            // O_CLOEXEC keeps the pipe's own descriptors out of the started program; the copies
            // made by dup2 lack the flag and stay open as its standard output and error.
            if (::pipe2(pipe, O_CLOEXEC) != 0) return fail(std::strerror(errno));
            ::posix_spawn_file_actions_adddup2(actions.Get(), pipe[1], STDOUT_FILENO);
            ::posix_spawn_file_actions_adddup2(actions.Get(), pipe[1], STDERR_FILENO);
            ::posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        }
        if (!args.currentFolder.empty()) {
            ::posix_spawn_file_actions_addchdir_np(actions.Get(), args.currentFolder.c_str());
        }
        // The pointers reach into args, which outlives the spawn; posix_spawn leaves the strings
        // unchanged despite the casts.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(args.program.c_str()));
        for (const std::string& argument : args.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int error = ::posix_spawn(&pid, args.program.c_str(), actions.Get(), nullptr, argv.data(), environ);
        if (args.captureOutput) ::close(pipe[1]);  // the child holds the only write end now
        if (error != 0) {
            if (pipe[0] >= 0) ::close(pipe[0]);
            return fail(std::strerror(error));
        }
        // Only the read end is switched to non-blocking; the child's writes still wait when the
        // pipe is full.
        if (pipe[0] >= 0) ::fcntl(pipe[0], F_SETFL, ::fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
        return std::unique_ptr<ChildProcess>(std::make_unique<PosixChild>(pid, pipe[0]));
    }
};

}  // namespace

ProcessRunner& RealProcessRunner() {
    static PosixProcessRunner runner;
    return runner;
}

}  // namespace base
