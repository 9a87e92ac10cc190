// The engine's own module natively: the shared library (or test program)
// that holds this very function.
#include <dlfcn.h>

#include "engine/core/outside_libraries.h"

namespace engine {

std::string EngineModuleFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&EngineModuleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace engine
