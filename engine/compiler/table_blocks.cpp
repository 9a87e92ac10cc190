#include "engine/compiler/table_blocks.h"

#include <array>
#include <cstddef>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/core/engine_core.h"

namespace engine::compiler {

namespace {

#if defined(__linux__)
// Smaller tables stay in the heap: a block of a few pages is cleared about
// as fast as its pages are mapped and unmapped.
constexpr int32_t kMappedFromBytes = 65536;

// The mapped blocks alive. Each compile holds four, a nested run's compile
// four more; past the slots, blocks come from the heap.
struct MappedBlock {
    void* block = nullptr;
    std::size_t sizeBytes = 0;
};
std::array<MappedBlock, 16> mappedBlocks;
std::mutex mappedMutex;

void* MapBlock(int32_t sizeBytes) {
    const std::lock_guard<std::mutex> lock(mappedMutex);
    for (MappedBlock& slot : mappedBlocks) {
        if (slot.block != nullptr) continue;
        // One byte past the end, as every block of AllocateOrRaise has: a
        // table's reader may look at it.
        const auto bytes = static_cast<std::size_t>(sizeBytes) + 1;
        void* const block =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return nullptr;
        slot = {block, bytes};
        return block;
    }
    return nullptr;
}

bool UnmapBlock(void* block) {
    const std::lock_guard<std::mutex> lock(mappedMutex);
    for (MappedBlock& slot : mappedBlocks) {
        if (slot.block != block) continue;
        ::munmap(slot.block, slot.sizeBytes);
        slot = MappedBlock{};
        return true;
    }
    return false;
}
#endif

}  // namespace

void* AllocateTableBlock(int32_t sizeBytes) {
#if defined(__linux__)
    if (sizeBytes >= kMappedFromBytes) {
        if (void* const block = MapBlock(sizeBytes)) return block;
    }
#endif
    return AllocateOrRaise(sizeBytes);
}

void FreeTableBlock(void* block) {
    if (block == nullptr) return;
#if defined(__linux__)
    if (UnmapBlock(block)) return;
#endif
    FreeBlock(block);
}

}  // namespace engine::compiler
