/*
 * Asks the dynamic loader which file holds this function's own address and cuts that path after
 * its last slash.
 */
#include <dlfcn.h>

#include "runtime/tarnwick/own_folder.h"

namespace tarnwick {

std::string OwnModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnModuleFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string folder = info.dli_fname;
    const size_t cut = folder.find_last_of('/');
    if (cut == std::string::npos) return {};
    folder.resize(cut + 1);
    return folder;
}

}  // namespace tarnwick
