// Starts a program and times it to its idle message loop.
#include "editor/shell/testing/program_launch_win.h"

#include <chrono>

namespace shell::testing {
namespace {

// Carries the search terms into the EnumWindows callback and the result back out through its
// single LPARAM. className is borrowed from the caller, which outlives the enumeration.
struct Search {
    DWORD processId;
    const std::string* className;
    bool visibleOnly;
    HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first match is the one
// kept.
BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    char name[128] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (owner != search.processId || *search.className != name) return TRUE;
    if (search.visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
    search.found = hwnd;
    return FALSE;
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  PROCESS_INFORMATION& process) {
    // Quotes keep a path or argument with blanks in one piece: C:\a b\e.exe with x y becomes "C:\a
    // b\e.exe" "x y". With no separate application name passed, Windows takes the program from the
    // first quoted part.
    std::string command = "\"" + program + "\"";
    for (const std::string& argument : arguments) {
        command += " \"";
        command += argument;
        command += '"';
    }
    // C:\bin\editor.exe gives the folder C:\bin; a bare file name gives ".", the caller's current
    // folder.
    const size_t slash = program.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process) != 0;
}

HWND FindProcessWindow(DWORD processId, const std::string& className, bool visibleOnly) {
    Search search{processId, &className, visibleOnly, nullptr};
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Launched LaunchUntilIdle(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& className, DWORD timeoutMs) {
    Launched launched;
    // Taken before the process is created, so idleMs includes the cost of creating it.
    const auto start = std::chrono::steady_clock::now();
    if (!StartProgram(program, arguments, launched.process)) {
        launched.error = "cannot start " + program;
        return launched;
    }
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const DWORD waited = WaitForInputIdle(launched.process.hProcess, 50);
        // Checked before the wait result is looked at, so that a program that has died is reported
        // at once and not polled until the deadline.
        if (WaitForSingleObject(launched.process.hProcess, 0) == WAIT_OBJECT_0) {
            launched.error = program + " ended during its start";
            return launched;
        }
        if (waited != 0) continue;
        launched.window = FindProcessWindow(launched.process.dwProcessId, className);
        // The loop can be idle before the window is shown, and from then on WaitForInputIdle
        // returns at once; the short sleep keeps this from spinning.
        if (launched.window == nullptr) {
            Sleep(5);
            continue;
        }
        launched.idleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return launched;
    }
    // The process is still running here, so the caller has to pass the result to CloseAndWait even
    // after this error.
    launched.error = "no window of the class " + className + " in time";
    return launched;
}

DWORD CloseAndWait(Launched& launched, DWORD timeoutMs) {
    if (launched.process.hProcess == nullptr) return 1;
    // Posted, not sent, so a program that hangs cannot block the caller beyond timeoutMs.
    if (launched.window != nullptr) PostMessageA(launched.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(launched.process.hProcess, timeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(launched.process.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(launched.process.hProcess, &code);
    CloseHandle(launched.process.hThread);
    CloseHandle(launched.process.hProcess);
    // With the handles cleared, a second call returns 1 at the top and does not close them twice.
    launched.process = {};
    return code;
}

}  // namespace shell::testing
