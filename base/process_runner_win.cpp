// Child processes on Windows: CreateProcessA, with standard output and
// error sharing the write end of one anonymous pipe and standard input on
// NUL. The pipe is read only as far as PeekNamedPipe says it holds, so a
// read never blocks.
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/handle_win.h"
#include "base/process_runner.h"
#include "base/windows_error_win.h"

namespace base {
namespace {

// How long Kill waits for the ended child to go, so its exit code is final
// when Kill returns.
constexpr DWORD kKillWaitMs = 5000;


class WindowsChild : public ChildProcess {
public:
    WindowsChild(HANDLE process, HANDLE output) : process_(process), output_(output) {}

    OutputChunk ReadAvailable(size_t maxBytes) override {
        if (!output_.IsOpen()) return {{}, true};
        DWORD available = 0;
        if (!::PeekNamedPipe(output_.Get(), nullptr, 0, nullptr, &available, nullptr)) {
            output_.Close();  // broken: every writer has gone and the pipe is drained
            return {{}, true};
        }
        if (available == 0 || maxBytes == 0) return {};
        std::string bytes(std::min<size_t>({available, maxBytes, 1u << 30}), '\0');
        DWORD got = 0;
        if (!::ReadFile(output_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
            output_.Close();
            return {{}, true};
        }
        bytes.resize(got);
        return {std::move(bytes), false};
    }

    uint32_t ExitCode() override {
        DWORD code = 0;
        if (!::GetExitCodeProcess(process_.Get(), &code)) return 1;
        return code;
    }

    bool Wait(uint32_t timeoutMs) override {
        return ::WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
    }

    Status Kill() override {
        if (Wait(0)) return {};
        if (!::TerminateProcess(process_.Get(), 1)) {
            const DWORD error = ::GetLastError();
            if (Wait(0)) return {};
            return WindowsError("child process", "cannot end it", error);
        }
        (void)Wait(kKillWaitMs);
        return {};
    }

private:
    OwnedHandle process_;
    OwnedHandle output_;
};

class WindowsProcessRunner : public ProcessRunner {
public:
    Result<std::unique_ptr<ChildProcess>> Start(const StartArgs& args) override {
        if (args.program.empty()) return Status::Error("cannot start a program without a name");
        if (args.program.find_first_of(std::string_view("\"\0", 2)) != std::string::npos) {
            return Status::Error(args.program +
                                 ": cannot start the program: its name holds a quote or NUL byte");
        }
        for (const std::string& argument : args.arguments) {
            if (argument.find('\0') != std::string::npos) {
                return Status::Error(args.program +
                                     ": cannot start the program: an argument holds a NUL byte");
            }
        }
        std::string commandLine = BuildCommandLine(args.program, args.arguments);

        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        OwnedHandle readEnd, writeEnd, input;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (args.captureOutput) {
            if (!::CreatePipe(readEnd.Out(), writeEnd.Out(), &inheritable, 0) ||
                !::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0)) {
                return WindowsError(args.program, "cannot start the program", ::GetLastError());
            }
            *input.Out() = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (!input.IsOpen())
                return WindowsError(args.program, "cannot start the program", ::GetLastError());
            startup.dwFlags |= STARTF_USESTDHANDLES;
            startup.hStdInput = input.Get();
            startup.hStdOutput = writeEnd.Get();
            startup.hStdError = writeEnd.Get();
        }
        DWORD flags = 0;
        if (args.hidden) {
            startup.dwFlags |= STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_HIDE;
            flags |= CREATE_NO_WINDOW;  // a console program gets no console window
        }
        PROCESS_INFORMATION process{};
        const BOOL started = ::CreateProcessA(
            args.program.c_str(), commandLine.data(), nullptr, nullptr, args.captureOutput ? TRUE : FALSE,
            flags, nullptr, args.currentFolder.empty() ? nullptr : args.currentFolder.c_str(), &startup,
            &process);
        if (!started) return WindowsError(args.program, "cannot start the program", ::GetLastError());
        ::CloseHandle(process.hThread);
        // The child holds its own copies; ours of the write end would keep
        // the pipe from ever breaking.
        writeEnd.Close();
        return std::unique_ptr<ChildProcess>(std::make_unique<WindowsChild>(process.hProcess, readEnd.Release()));
    }
};

}  // namespace

ProcessRunner& RealProcessRunner() {
    static WindowsProcessRunner runner;
    return runner;
}

}  // namespace base
