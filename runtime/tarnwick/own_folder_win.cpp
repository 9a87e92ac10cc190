/*
 * Finds the module that holds this function's own address and keeps its path through the last
 * separator.
 */
#include <windows.h>

#include "runtime/tarnwick/own_folder.h"

namespace tarnwick {

std::string OwnModuleFolder() {
    HMODULE module = nullptr;
    // The reference count stays unchanged, so no handle needs freeing.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&OwnModuleFolder), &module)) {
        return {};
    }
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A full buffer means a truncated path.
    if (length == 0 || length >= MAX_PATH) return {};
    std::string folder(path, length);
    folder.resize(folder.find_last_of("\\/") + 1);
    return folder;
}

}  // namespace tarnwick
