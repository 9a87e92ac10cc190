/*
 * Answers questions about the running process and starts other programs through the ANSI Windows
 * calls. Lookups of unknown size grow their buffer until the answer fits. Variables set with
 * SetEnvironment reach programs started later, since StartProgram gives them no separate
 * environment.
 */
#include "bootstrap/common/process_host_win.h"

#include <windows.h>

#include <vector>

#include "base/windows_error_win.h"

namespace bootstrap {

std::string WinProcessHost::CommandLine() {
    return ::GetCommandLineA();
}

std::string WinProcessHost::ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A cut path returns the full buffer size, so only a smaller length is whole. A
        // 300-character path first fills 260, the buffer doubles to 520, and the next call returns
        // 300.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Keeps the backslash, so a file name can be added directly: "C:\Apps\a.exe" gives "C:\Apps\".
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::optional<std::string> WinProcessHost::Environment(std::string_view name) {
    const std::string key(name);
    std::string value(256, '\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length =
            ::GetEnvironmentVariableA(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
        // Zero means either unset or empty; the error cleared before the call tells them apart.
        if (length == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the size needed, its terminator included
    }
}

base::Status WinProcessHost::SetEnvironment(std::string_view name, std::string_view value) {
    const std::string key(name), text(value);
    if (::SetEnvironmentVariableA(key.c_str(), text.c_str())) return {};
    return base::WindowsError(key, "cannot set the environment variable", ::GetLastError());
}

base::Status WinProcessHost::StartProgram(std::string_view program, std::string_view commandLine,
                                          std::string_view folder) {
    const std::string application(program), directory(folder);
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');  // CreateProcessA may write into the command line
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
        return base::WindowsError(application, "cannot start the program", ::GetLastError());
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Closing the two handles does not end the program; it runs on and nothing here waits for it.
    return {};
}

}  // namespace bootstrap
