// The plug-in's Windows entry point: on process attach it picks this
// module's memory-copy loop once; it accepts every reason.
#include <windows.h>

#include "engine/support/support.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) support::ProbeProcessorFeatures();
    return TRUE;
}
