// Starting a window program and waiting until its message loop is idle,
// for the run command's screenshot and the start-up benchmark.
#ifndef ORBELIN_EDITOR_SHELL_TESTING_PROGRAM_LAUNCH_WIN_H
#define ORBELIN_EDITOR_SHELL_TESTING_PROGRAM_LAUNCH_WIN_H

#include <windows.h>

#include <string>
#include <vector>

namespace shell::testing {

// Starts program in its own folder, as a shortcut would: the caller's
// folder may hold libraries the program must not find there.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  PROCESS_INFORMATION& process);
// The first top-level window of the process with the class; visibleOnly
// passes hidden ones by.
HWND FindProcessWindow(DWORD processId, const std::string& className, bool visibleOnly = true);

struct Launched {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;  // the first visible top-level window of the class
    double idleMs = 0;      // from the start of the process to its idle message loop
    std::string error;      // empty on success
};

// Starts program (in its own folder) with the arguments, waits until its
// message loop waits for input and a visible window of className exists.
Launched LaunchUntilIdle(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& className, DWORD timeoutMs);
// Asks the window to close and waits for the process; kills it after
// timeoutMs. The process's exit code.
DWORD CloseAndWait(Launched& launched, DWORD timeoutMs);

}  // namespace shell::testing

#endif  // ORBELIN_EDITOR_SHELL_TESTING_PROGRAM_LAUNCH_WIN_H
