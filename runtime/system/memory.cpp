// Memory blocks for every module: zero-filled, from one heap.
#include <cstdlib>

#include "system/system.h"

extern "C" {

PQSYS_API void* AllocateMemory(int32_t sizeBytes) {
    if (sizeBytes < 0) return nullptr;
    return std::calloc(static_cast<size_t>(sizeBytes) + 1, 1);
}

PQSYS_API void FreeMemory(void* block) { std::free(block); }

}  // extern "C"
