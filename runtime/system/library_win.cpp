// Libraries and processes on Windows, on the "A" functions.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "system/system.h"

extern "C" {

PQSYS_API void* SystemLoadLibrary(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    return ::LoadLibraryA(path);
}

PQSYS_API void* SystemGetLibraryProcedure(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

PQSYS_API void SystemFreeLibrary(void* library) {
    if (library != nullptr) ::FreeLibrary(static_cast<HMODULE>(library));
}

PQSYS_API int32_t SystemShellExecute(const char* program, const char* arguments, const char* folder) {
    if (program == nullptr || program[0] == '\0') return 0;
    const HINSTANCE result = ::ShellExecuteA(nullptr, "open", program, arguments, folder, SW_SHOWNORMAL);
    // Values above 32 mean success; anything else is an error code.
    return reinterpret_cast<INT_PTR>(result) > 32 ? 1 : 0;
}

PQSYS_API void SystemExitApplication(int32_t code) {
    std::fflush(nullptr);
    std::exit(code);
}

}  // extern "C"
