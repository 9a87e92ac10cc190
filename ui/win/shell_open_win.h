// Opening a document or an address the way the shell would on a double
// click: the program the system associates with it starts on it. The
// editor hands over files of types it does not edit and web addresses.
#ifndef ORBELIN_UI_WIN_SHELL_OPEN_WIN_H
#define ORBELIN_UI_WIN_SHELL_OPEN_WIN_H

#include <windows.h>

#include <string>
#include <string_view>

#include "base/status.h"

namespace ui {

// The shell's "open" verb on a path or an address, with no parameters and
// no working folder. owner (may be null) parents any message the shell
// shows; showCommand is how the started program's window shows (SW_*).
// A failure names the target and the system's reason; a missing file or
// folder is kNotFound.
base::Status ShellOpen(HWND owner, std::string_view target, int showCommand = SW_SHOWNORMAL);

// The words for a result of ShellExecute of 32 or below.
std::string ShellErrorText(INT_PTR code);

}  // namespace ui

#endif
