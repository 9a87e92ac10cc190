// The engine's own module on Windows: Orbelin32.dll, or the test program
// the engine is built into.
#include <windows.h>

#include <array>

#include "engine/core/outside_libraries.h"

namespace engine {

std::string EngineModuleFolder() {
    HMODULE module = nullptr;
    if (!::GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&EngineModuleFolder), &module)) {
        return {};
    }
    std::array<char, MAX_PATH> path{};
    const DWORD length = ::GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    const std::string full(path.data(), length);
    const size_t separator = full.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : full.substr(0, separator);
}

}  // namespace engine
