// The editor program's main block: the single-instance test, the hand-over
// of a second instance's command line to the running editor, the splash
// window, the main window's start and the message loop.
#ifndef ORBELIN_EDITOR_SHELL_EDITOR_MAIN_WIN_H
#define ORBELIN_EDITOR_SHELL_EDITOR_MAIN_WIN_H

#include <string>
#include <vector>

namespace shell {

// How long a second instance looks for the running editor's window (it may
// still be starting) and how long it waits for the window to take the
// hand-over.
constexpr int kFindWindowMs = 5000;
constexpr int kHandOverTimeoutMs = 30000;

// Gives the arguments to the running editor: "MIPARAMS", then
// WM_OPENPARAMS. False when no editor window turned up or it did not answer.
bool HandOverToRunningEditor(const std::vector<std::string>& arguments);

// Runs the editor with the command line's arguments 1 to n; the process's
// exit code.
int RunEditor(const std::vector<std::string>& arguments);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_EDITOR_MAIN_WIN_H
