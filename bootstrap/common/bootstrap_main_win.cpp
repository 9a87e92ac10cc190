/*
 * Builds the real services on the stack, hands them to the given flow and returns its exit code,
 * or 1 after a message box if an exception escapes.
 */
#include "bootstrap/common/bootstrap_main_win.h"

#include <commctrl.h>

#include "base/settings_store_win.h"
#include "bootstrap/common/package_file_win.h"
#include "bootstrap/common/process_host_win.h"
#include "bootstrap/common/wininet_transport_win.h"

namespace bootstrap {

int RunBootstrap(HINSTANCE instance, const DialogLook& look, int workerPriority,
                 int (*flow)(InstallServices& services)) {
    try {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);
        base::RegistrySettingsStore settings;
        WinProcessHost host;
        WinPackageFile package;
        DownloadDialog dialog(instance, look);
        WinInetTransport transport;
        DownloadOptions options;
        // DownloadSlot::Run calls this first on its own thread, so GetCurrentThread is the worker
        // and not the thread that runs the dialog.
        options.onWorkerStart = [workerPriority] {
            ::SetThreadPriority(::GetCurrentThread(), workerPriority);
        };
        // Declared after dialog and transport because its destructor cancels the workers, pumps
        // the dialog's messages and closes the transport's session, so both must outlive it.
        Downloads downloads(transport, dialog, SystemClock(), options);
        InstallServices services{
            settings,  base::RealFileSystem(), base::RealProcessRunner(), host, package, dialog,
            downloads, SystemClock()};
        return flow(services);
    } catch (...) {
        ::MessageBoxA(nullptr, "Not enough memory", "ERROR", MB_OK | MB_ICONERROR);
        return 1;
    }
}

}  // namespace bootstrap
