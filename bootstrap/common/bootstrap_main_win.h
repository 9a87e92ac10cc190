// What both bootstrap programs do around their flow: the common controls,
// the real services wired together, and the download worker's priority.
#ifndef ORBELIN_BOOTSTRAP_COMMON_BOOTSTRAP_MAIN_WIN_H
#define ORBELIN_BOOTSTRAP_COMMON_BOOTSTRAP_MAIN_WIN_H

#include <windows.h>

#include "bootstrap/common/download_dialog_win.h"

namespace bootstrap {

// Runs flow with the machine's services and returns its exit code.
int RunBootstrap(HINSTANCE instance, const DialogLook& look, int workerPriority,
                 int (*flow)(InstallServices& services));

}  // namespace bootstrap

#endif
