// Sprigmoor.exe: the viewer's "Edit With Orbelin Editor" starts it with the
// script to open; it starts the editor, installing it first when missing.
#include <windows.h>

#include "bootstrap/common/bootstrap_main_win.h"
#include "bootstrap/sprigmoor/sprigmoor_flow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    constexpr bootstrap::DialogLook kLook{4, 180, 60, 60, true};
    return bootstrap::RunBootstrap(instance, kLook, THREAD_PRIORITY_ABOVE_NORMAL, bootstrap::RunSprigmoor);
}
