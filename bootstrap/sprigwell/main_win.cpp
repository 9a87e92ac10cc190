// Sprigwell.exe: the editor's launcher; makes sure a recent viewer is
// installed and starts the editor file beside it.
#include <windows.h>

#include "bootstrap/common/bootstrap_main_win.h"
#include "bootstrap/sprigwell/sprigwell_flow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    constexpr bootstrap::DialogLook kLook{6, 300, 60, 30, false};
    return bootstrap::RunBootstrap(instance, kLook, THREAD_PRIORITY_IDLE, bootstrap::RunSprigwell);
}
