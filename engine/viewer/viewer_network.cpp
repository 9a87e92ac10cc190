/*
 * Wraps the engine's network calls so that callers get strings and have no buffer to free.
 */
#include "engine/viewer/viewer_network.h"

#include <memory>

#include "engine/core/outside_libraries.h"
#include "system/system.h"

namespace viewer {

std::string ServerBaseAddress() {
    return engine::NetworkGetBaseAddress();
}

bool LoadFromServer(const char* name, std::string& bytes) {
    const LoadedBuffer loaded = engine::NetworkFileLoad(name);
    if (loaded.data == nullptr) return false;
    // Frees the buffer even if the copy below throws.
    const std::unique_ptr<void, void (*)(void*)> release(loaded.data, FreeMemory);
    // Copied by length, so zero bytes survive.
    bytes.assign(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    return true;
}

}  // namespace viewer
