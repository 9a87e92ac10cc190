#include "engine/viewer/viewer_network.h"

#include <memory>

#include "internet/internet.h"
#include "system/system.h"

namespace viewer {

std::string ServerBaseAddress() {
    const char* base = NetworkGetBaseAddress();
    return base != nullptr ? base : "";
}

bool LoadFromServer(const char* name, std::string& bytes) {
    const LoadedBuffer loaded = NetworkFileLoad(name);
    if (loaded.data == nullptr) return false;
    const std::unique_ptr<void, void (*)(void*)> release(loaded.data, FreeMemory);
    bytes.assign(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    return true;
}

}  // namespace viewer
