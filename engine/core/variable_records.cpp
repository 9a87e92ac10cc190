#include "engine/core/variable_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/core/engine_core.h"

namespace engine {

namespace {

// Every procedure with a parameter or a local gets a block of its own, 9 KB
// of which a few records are ever written. As blocks of their own on the
// heap, each brought in one or two fresh pages: on a long script that was a
// fault for every procedure, and on a virtual machine a fresh page costs far
// more than the compile's own work on it. So the blocks are carved one after
// another from larger chunks. The first chunk is small, for the many scripts
// with a few procedures; the later ones natively lie in one huge page each,
// which comes into memory with a single fault.
constexpr std::ptrdiff_t kBlockBytes = std::ptrdiff_t{kVariablesPerBlock} * std::ptrdiff_t{sizeof(VariableEntry)};
constexpr int32_t kFirstChunkBlocks = 8;
#if defined(__linux__)
constexpr std::ptrdiff_t kLargeChunkAlignment = std::ptrdiff_t{2} << 20;
#else
constexpr std::ptrdiff_t kLargeChunkAlignment = 16;
#endif
constexpr int32_t kLargeChunkBlocks =
    kLargeChunkAlignment / kBlockBytes > 32 ? static_cast<int32_t>(kLargeChunkAlignment / kBlockBytes) : 32;

// A free block keeps the next free one of its chunk in its first bytes.
struct FreeBlockLink {
    FreeBlockLink* next;
};

struct Chunk {
    Chunk* next = nullptr;
    std::byte* first = nullptr;  // the first block; the rest follow it
    int32_t capacity = 0;        // blocks
    int32_t carved = 0;          // blocks handed out at least once
    int32_t live = 0;            // blocks handed out and not released
    FreeBlockLink* released = nullptr;
};

// The chunks in use; a chunk whose blocks are all released goes back to the
// heap at once, so a released program keeps no memory here and a later
// compile's blocks come from memory as fresh as before.
std::mutex& ChunkLock() {
    static std::mutex lock;
    return lock;
}
Chunk* chunks = nullptr;
int32_t chunksMade = 0;  // while any is in use; the first of a run is the small one

std::byte* AlignUp(std::byte* at, std::ptrdiff_t alignment) {
    const auto address = reinterpret_cast<uintptr_t>(at);
    const auto mask = static_cast<uintptr_t>(alignment) - 1;
    return at + static_cast<std::ptrdiff_t>(((address + mask) & ~mask) - address);
}

Chunk* MakeChunk() {
    const bool large = chunksMade > 0;
    const int32_t capacity = large ? kLargeChunkBlocks : kFirstChunkBlocks;
    const std::ptrdiff_t alignment = large ? kLargeChunkAlignment : std::ptrdiff_t{16};
    // A large chunk's stretch is whole aligned units: a huge page is only
    // given where the hint covers all of it.
    const std::ptrdiff_t stretchBytes = (capacity * kBlockBytes + alignment - 1) / alignment * alignment;
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(sizeof(Chunk)) + alignment + stretchBytes;
    auto* const raw = static_cast<std::byte*>(AllocateUnfilledOrRaise(static_cast<int32_t>(bytes)));
    auto* const chunk = new (raw) Chunk{};
    chunk->first = AlignUp(raw + sizeof(Chunk), alignment);
    chunk->capacity = capacity;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A hint: where it is refused, the pages come one by one as before.
    if (large) ::madvise(chunk->first, static_cast<size_t>(stretchBytes), MADV_HUGEPAGE);
#endif
    chunk->next = chunks;
    chunks = chunk;
    ++chunksMade;
    return chunk;
}

Chunk* ChunkOf(const VariableEntry* block) {
    const auto* at = reinterpret_cast<const std::byte*>(block);
    for (Chunk* chunk = chunks; chunk != nullptr; chunk = chunk->next) {
        if (at >= chunk->first && at < chunk->first + chunk->capacity * kBlockBytes) return chunk;
    }
    return nullptr;
}

// Gives a block back to its chunk; false when it is no chunk's.
bool ReturnToChunk(VariableEntry* block) {
    const std::lock_guard<std::mutex> hold(ChunkLock());
    Chunk* const chunk = ChunkOf(block);
    if (chunk == nullptr) return false;
    if (--chunk->live > 0) {
        auto* link = reinterpret_cast<FreeBlockLink*>(block);
        link->next = chunk->released;
        chunk->released = link;
        return true;
    }
    Chunk** at = &chunks;
    while (*at != chunk) at = &(*at)->next;
    *at = chunk->next;
    if (chunks == nullptr) chunksMade = 0;
    chunk->~Chunk();
    FreeBlock(chunk);
    return true;
}

}  // namespace

VariableEntry* AllocateVariableBlock() {
    const std::lock_guard<std::mutex> hold(ChunkLock());
    Chunk* chunk = chunks;
    while (chunk != nullptr && chunk->released == nullptr && chunk->carved == chunk->capacity) chunk = chunk->next;
    if (chunk == nullptr) chunk = MakeChunk();
    ++chunk->live;
    if (FreeBlockLink* link = chunk->released) {
        chunk->released = link->next;
        return reinterpret_cast<VariableEntry*>(link);
    }
    return reinterpret_cast<VariableEntry*>(chunk->first + chunk->carved++ * kBlockBytes);
}

void ReleaseVariableBlock(VariableEntry* block) {
    if (block == nullptr) return;
    for (int32_t i = 0; i < kVariablesPerBlock && block[i].name[0] != '\0'; ++i) {
        VariableEntry& entry = block[i];
        if ((entry.flags & kVariableArray) != 0 && (entry.flags & kVariableString) != 0 && entry.data != nullptr) {
            const int64_t cells = int64_t{std::max(entry.dimension1, 0)} * std::max(entry.dimension2, 0);
            auto* cell = static_cast<StringCell*>(entry.data);
            for (int64_t c = 0; c < cells; ++c) FreeBlock(cell[c].text);
        }
        FreeBlock(entry.data);
    }
    if (!ReturnToChunk(block)) FreeBlock(block);
}

}  // namespace engine
