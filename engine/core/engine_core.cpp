#include "engine/core/engine_core.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "system/system.h"

namespace engine {

namespace {
EngineState theState;
PrintCallback printCallback = PrintString;
int32_t cacheOptions = 0;
int64_t outstandingBlocks = 0;
}  // namespace

EngineState* g_state = &theState;
ScriptNode* g_currentNode = nullptr;
int32_t g_compilerLineIndex = 0;

void RaiseError(int32_t code) { throw ScriptError(code); }

void* AllocateOrRaise(int32_t sizeBytes) {
    void* block = AllocateMemory(sizeBytes);
    if (block == nullptr) RaiseError(kErrorOutOfMemory);
    ++outstandingBlocks;
    return block;
}

// The System library's blocks come from the C runtime's heap, which both
// libraries share, so its FreeMemory releases these too.
void* AllocateUnfilledOrRaise(int32_t sizeBytes) {
    void* block = sizeBytes >= 0 ? std::malloc(static_cast<size_t>(sizeBytes) + 1) : nullptr;
    if (block == nullptr) RaiseError(kErrorOutOfMemory);
    ++outstandingBlocks;
    return block;
}

void* AllocateToWriteWholeOrRaise(int32_t sizeBytes) {
    void* const block = AllocateUnfilledOrRaise(sizeBytes);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Below this the faults saved do not pay for the call.
    constexpr int32_t kPopulatedBytes = 65536;
    if (sizeBytes >= kPopulatedBytes) {
        static const auto pageMask = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1;
        const auto start = (reinterpret_cast<uintptr_t>(block) + pageMask) & ~pageMask;
        const auto end =
            (reinterpret_cast<uintptr_t>(block) + static_cast<uintptr_t>(sizeBytes)) & ~pageMask;
        // A hint: an older kernel refuses it, and the pages then come as written.
        if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    }
#endif
    return block;
}

void FreeBlock(void* block) {
    if (block != nullptr) --outstandingBlocks;
    FreeMemory(block);
}

int64_t OutstandingBlocks() { return outstandingBlocks; }

void SetCacheOptions(int32_t options) {
    cacheOptions = options;
    CacheFileSetOption(options);
}

int32_t CacheOptions() {
    return cacheOptions;
}

void SetPrintCallback(PrintCallback callback) { printCallback = callback != nullptr ? callback : PrintString; }

void Print(const char* text) {
    if (text != nullptr) printCallback(text);
}

void CopyPath(char (&field)[kPqPathSize], std::string_view path) {
    const size_t length = std::min(path.size(), size_t{kPqPathSize - 1});
    std::copy_n(path.data(), length, field);
    field[length] = '\0';
}

}  // namespace engine
