// The Windows entry point of Orbelin32.dll. The C runtime calls it after its
// own start-up on every process and thread attach and detach.
#include <windows.h>

#include <cstdint>

#include "engine/library_entry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return engine::LibraryEntry(module, static_cast<std::uint32_t>(reason), reserved) != 0 ? TRUE : FALSE;
}
