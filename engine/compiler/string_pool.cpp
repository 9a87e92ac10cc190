/*
 * Hands out the pool from its end by advancing one used length, which a scratch area winds back on
 * release.
 */
#include "engine/compiler/string_pool.h"

#include <cstring>

#include "engine/core/engine_core.h"

namespace engine::compiler {

char* AllocateFromPool(int32_t n) {
    EngineState& s = State();
    // Subtracting from the capacity keeps the test free of overflow: with 65000 bytes used, 535
    // fit and 536 raise.
    if (s.stringPool == nullptr || n < 0 || n > kStringPoolSizeBytes - 1 - s.stringPoolLength) {
        RaiseError(kErrorStringPoolFull);
    }
    char* at = s.stringPool + s.stringPoolLength;
    s.stringPoolLength += n;
    return at;
}

PoolScratch::PoolScratch(int32_t sizeBytes) : data_(AllocateFromPool(sizeBytes)), size_(sizeBytes) {}

PoolScratch::~PoolScratch() {
    // Cleared before the length shrinks, so the next allocation finds zero bytes here.
    std::memset(data_, 0, static_cast<size_t>(size_));
    State().stringPoolLength -= size_;
}

}  // namespace engine::compiler
