// The player is a window program, so started from the desktop or from a
// command prompt it has no standard output; -s gives it one.
#include <windows.h>

#include <cstdio>

#include "player/player_console.h"

namespace player {
namespace {

bool LeadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ShowOutput() {
    if (LeadsSomewhere(STD_OUTPUT_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && !AllocConsole()) return;
    // The C runtime's streams were opened on no handle; the console's own
    // output device gives them one; where that fails they stay unwritable,
    // as they were.
    static_cast<void>(std::freopen("CONOUT$", "w", stdout));
    static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

}  // namespace player
