/*
 * Starts Notepad on a file and polls it from outside until its edit control reports enough text,
 * then takes the time. The window is found through the process id, so another Notepad already open
 * is not measured. Success and timeout share one way out, which ends the process and closes both
 * handles.
 */
#include "ui/harness/notepad_reference_win.h"

#include <windows.h>

#include <chrono>

namespace ui::harness {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeoutMs = 180000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct FoundWindow {
    DWORD processId;
    HWND hwnd;
};

HWND VisibleWindowOf(DWORD processId) {
    FoundWindow found{processId, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& f = *reinterpret_cast<FoundWindow*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            // TRUE goes on to the next window; only a visible one of the wanted process ends the
            // search.
            if (owner != f.processId || !IsWindowVisible(hwnd)) return TRUE;
            f.hwnd = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.hwnd;
}

}  // namespace

double TimeNotepadOpen(const std::string& path, size_t textLength, NotepadView view) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string command("\"");
    // Both paths are quoted, so a space in either does not split the command line.
    command.append(windows).append("\\system32\\notepad.exe\" \"").append(path).append("\"");
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Taken before the process is created, so its start-up is part of the figure.
    const Clock::time_point start = Clock::now();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    double ms = -1;
    HWND edit = nullptr;
    while (MsSince(start) < kTimeoutMs) {
        WaitForInputIdle(process.hProcess, 100);
        if (HWND main = VisibleWindowOf(process.dwProcessId); main != nullptr)
            edit = FindWindowExA(main, nullptr, "Edit", nullptr);
        if (edit != nullptr) {
            // The count may stop short of the file's by a final line end.
            const LRESULT length = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
            // Two characters cover a final CR LF: for a textLength of 1000, a count of 998 is
            // enough.
            if (static_cast<size_t>(length) + 2 >= textLength) {
                if (view == NotepadView::kEnd) {
                    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
                    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
                }
                // The paint is asked for before the clock is read, so that it counts too.
                UpdateWindow(edit);
                ms = MsSince(start);
                break;
            }
        }
        Sleep(1);
    }
    // The process is the one started above, ended by its own handle.
    TerminateProcess(process.hProcess, 0);
    // TerminateProcess only starts the ending; this waits up to five seconds for it.
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ms;
}

}  // namespace ui::harness
