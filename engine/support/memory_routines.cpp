// CopyMemory and FillMemory and the loops they choose between.
//
// The fast copy works in 64-byte blocks: it prefetches the source a fixed
// distance ahead, keeps small copies in the cache, streams large ones past it,
// and reads very large ones into the cache a chunk at a time before streaming
// them out; copies under 64 bytes and the two ends of longer ones take a few
// overlapping moves instead of byte loops. On x86-64 the loops use SSE2 loads,
// streaming stores and a store fence; elsewhere the same scheme runs with
// ordinary moves. Every unaligned access goes through memcpy into a local or
// an unaligned-load intrinsic, so no access depends on the alignment of the
// caller's buffers.
#include <cstddef>
#include <cstring>

#include "engine/support/copy_variants.h"
#include "engine/support/support.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define ORBELIN_SUPPORT_SSE2 1
#endif

namespace support {
namespace {

using Byte = unsigned char;

// Streaming stores need a 16-byte aligned destination; aligning to 16 also
// gives the 8-byte alignment the ordinary-store loop wants.
constexpr std::uintptr_t kStoreAlignment = 16;

inline void Move4(Byte* destination, const Byte* source) {
    std::uint32_t word;
    std::memcpy(&word, source, sizeof word);
    std::memcpy(destination, &word, sizeof word);
}

inline void Move8(Byte* destination, const Byte* source) {
    std::uint64_t word;
    std::memcpy(&word, source, sizeof word);
    std::memcpy(destination, &word, sizeof word);
}

inline void Move16(Byte* destination, const Byte* source) {
#if ORBELIN_SUPPORT_SSE2
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
#else
    Move8(destination, source);
    Move8(destination + 8, source + 8);
#endif
}

inline void MoveBytes(Byte* destination, const Byte* source, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) destination[i] = source[i];
}

// 1 to 64 bytes in at most four moves, one from each end, which may overlap:
// writing a byte twice with the same value is cheaper than a loop over the
// pieces, and short copies are most of the engine's copies.
inline void CopyShort(Byte* destination, const Byte* source, std::size_t count) {
    if (count >= 32) {
        Move16(destination, source);
        Move16(destination + 16, source + 16);
        Move16(destination + count - 32, source + count - 32);
        Move16(destination + count - 16, source + count - 16);
    } else if (count >= 16) {
        Move16(destination, source);
        Move16(destination + count - 16, source + count - 16);
    } else if (count >= 8) {
        Move8(destination, source);
        Move8(destination + count - 8, source + count - 8);
    } else if (count >= 4) {
        Move4(destination, source);
        Move4(destination + count - 4, source + count - 4);
    } else if (count > 0) {
        destination[0] = source[0];
        destination[count / 2] = source[count / 2];
        destination[count - 1] = source[count - 1];
    }
}

// The address is formed as an integer: it may lie past the end of the source,
// which a prefetch (it never faults) may touch but pointer arithmetic may not.
inline void PrefetchAhead(const Byte* source) {
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(source) + kPrefetchDistanceBytes;
#if ORBELIN_SUPPORT_SSE2
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_NTA);
#elif defined(__GNUC__)
    __builtin_prefetch(reinterpret_cast<const void*>(ahead), 0, 0);
#else
    (void)ahead;
#endif
}

// One 64-byte block, loaded whole before it is stored, so a block that
// overlaps its source is still copied right. Streaming stores bypass the
// caches and need a 16-byte aligned destination.
template <bool Streaming>
inline void CopyBlock(Byte* destination, const Byte* source) {
#if ORBELIN_SUPPORT_SSE2
    const __m128i* from = reinterpret_cast<const __m128i*>(source);
    __m128i* to = reinterpret_cast<__m128i*>(destination);
    const __m128i block[4] = {_mm_loadu_si128(from), _mm_loadu_si128(from + 1), _mm_loadu_si128(from + 2),
                              _mm_loadu_si128(from + 3)};
    for (int i = 0; i < 4; ++i) {
        if constexpr (Streaming) {
            _mm_stream_si128(to + i, block[i]);
        } else {
            _mm_storeu_si128(to + i, block[i]);
        }
    }
#else
    std::memmove(destination, source, kCopyBlockBytes);
#endif
}

// Streaming stores are weakly ordered: the fence makes them visible before
// anything the caller writes next.
inline void FenceStreamingStores() {
#if ORBELIN_SUPPORT_SSE2
    _mm_sfence();
#endif
}

// Reads one word of every 64-byte line of the chunk, last line first, so the
// whole chunk is in the cache before it is streamed out. The sum only keeps
// the compiler from dropping the reads.
inline void TouchChunk(const Byte* source) {
    std::uint32_t sum = 0;
    for (std::int32_t block = kChunkBlocks - 1; block >= 0; --block) {
        std::uint32_t word;
        std::memcpy(&word, source + block * kCopyBlockBytes, sizeof word);
        sum += word;
    }
#if defined(__GNUC__)
    __asm__ volatile("" : : "r"(sum));
#else
    volatile std::uint32_t kept = sum;
    (void)kept;
#endif
}

void CopyBlocksStreaming(Byte* destination, const Byte* source, std::size_t blocks) {
    for (; blocks > 0; --blocks, destination += kCopyBlockBytes, source += kCopyBlockBytes) {
        PrefetchAhead(source);
        CopyBlock<true>(destination, source);
    }
}

void CopyBlocksChunked(Byte* destination, const Byte* source, std::size_t blocks) {
    constexpr std::size_t kChunkBytes = std::size_t{kChunkBlocks} * kCopyBlockBytes;
    for (; blocks >= kChunkBlocks; blocks -= kChunkBlocks) {
        TouchChunk(source);
        for (std::int32_t i = 0; i < kChunkBlocks; ++i) {
            CopyBlock<true>(destination + i * kCopyBlockBytes, source + i * kCopyBlockBytes);
        }
        destination += kChunkBytes;
        source += kChunkBytes;
    }
    CopyBlocksStreaming(destination, source, blocks);
}

}  // namespace

CopyVariant ChooseCopyVariant(std::uint8_t features, std::int32_t count) {
    if ((features & (kFeatureMultimediaExtensions | kFeatureStreamingSimd)) != 0) return CopyVariant::kFast;
    if ((features & kFeatureMultimedia) != 0 && count >= kBlockCopyMinBytes) return CopyVariant::kBlock;
    return CopyVariant::kPlain;
}

void PlainCopy(Byte* destination, const Byte* source, std::int32_t count) {
    std::size_t remaining = static_cast<std::size_t>(count);
    for (; remaining >= 4; remaining -= 4, destination += 4, source += 4) Move4(destination, source);
    MoveBytes(destination, source, remaining);
}

void BlockCopy(Byte* destination, const Byte* source, std::int32_t count) {
    std::size_t blocks = static_cast<std::size_t>(count) / kCopyBlockBytes;
    for (; blocks > 0; --blocks, destination += kCopyBlockBytes, source += kCopyBlockBytes) {
        std::uint64_t words[8];
        std::memcpy(words, source, sizeof words);
        std::memcpy(destination, words, sizeof words);
    }
    MoveBytes(destination, source, static_cast<std::size_t>(count) % kCopyBlockBytes);
}

void FastCopy(Byte* destination, const Byte* source, std::int32_t count) {
    const std::size_t total = static_cast<std::size_t>(count);
    if (total < kCopyBlockBytes) {
        CopyShort(destination, source, total);
        return;
    }
    // Below the streaming sizes the copy takes ordinary stores, and there the
    // C library's copy is the faster one (support_bench, data in cache: 64-74
    // GB/s against 40-47 GB/s for 256 B to 4 KB), so those counts go to it.
    if (total / kCopyBlockBytes < static_cast<std::size_t>(kStreamingMinBlocks)) {
        std::memcpy(destination, source, total);
        return;
    }
    Byte* const destinationEnd = destination + total;
    const Byte* const sourceEnd = source + total;
    std::size_t remaining = total;
    // Copies in (32 KB, 64 KB) keep the destination as the caller gave it.
    // An exact 64 KB copy is aligned too: it is the one count in that window
    // that reaches the streaming stores. One unaligned 16-byte move covers
    // the 0 to 15 bytes before the boundary; the first block writes the rest
    // of it again with the same bytes.
    if (count <= kUnalignedCopyMin || count >= kUnalignedCopyMax) {
        const std::size_t lead = (0 - reinterpret_cast<std::uintptr_t>(destination)) & (kStoreAlignment - 1);
        Move16(destination, source);
        destination += lead;
        source += lead;
        remaining -= lead;
    }
    const std::size_t blocks = remaining / kCopyBlockBytes;
    bool streamed = false;
    if (blocks < kStreamingMinBlocks) {
        // Only the alignment can bring a count just above the threshold here.
        std::memcpy(destination, source, blocks * kCopyBlockBytes);
    } else {
        streamed = true;
        if (blocks < kChunkedMinBlocks) {
            CopyBlocksStreaming(destination, source, blocks);
        } else {
            CopyBlocksChunked(destination, source, blocks);
        }
    }
    // The last 0 to 63 bytes: one 64-byte move that ends at the last byte,
    // writing some bytes of the last block again with the same values.
    if (remaining % kCopyBlockBytes != 0) {
        CopyBlock<false>(destinationEnd - kCopyBlockBytes, sourceEnd - kCopyBlockBytes);
    }
    if (streamed) FenceStreamingStores();
}

void PlainFill(Byte* destination, Byte value, std::int32_t count) {
    const std::uint32_t pattern = value * 0x01010101u;
    std::size_t remaining = static_cast<std::size_t>(count);
    for (; remaining >= 4; remaining -= 4, destination += 4)
        std::memcpy(destination, &pattern, sizeof pattern);
    for (; remaining > 0; --remaining) *destination++ = value;
}

void WideFill(Byte* destination, Byte value, std::int32_t count) {
    std::size_t remaining = static_cast<std::size_t>(count);
#if ORBELIN_SUPPORT_SSE2
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
    for (; remaining >= 16; remaining -= 16, destination += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), pattern);
    }
#else
    const std::uint64_t pattern = value * 0x0101010101010101u;
    for (; remaining >= 16; remaining -= 16, destination += 16) {
        std::memcpy(destination, &pattern, sizeof pattern);
        std::memcpy(destination + 8, &pattern, sizeof pattern);
    }
#endif
    for (; remaining > 0; --remaining) *destination++ = value;
}

namespace {

// A large copy fills whole pages of its destination, most often a block
// just allocated for a loaded file or text. Where the host can, those pages
// are brought in by one call before the copy reaches them, rather than by a
// fault each; elsewhere, and for a smaller copy, they come as written.
constexpr std::int32_t kReadyPagesFromBytes = 65536;

void ReadyDestination(Byte* destination, std::int32_t count) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (count < kReadyPagesFromBytes) return;
    constexpr std::uintptr_t kPageMask = 4095;
    const auto first = (reinterpret_cast<std::uintptr_t>(destination) + kPageMask) & ~kPageMask;
    const auto end =
        (reinterpret_cast<std::uintptr_t>(destination) + static_cast<std::uintptr_t>(count)) & ~kPageMask;
    // A hint: an older kernel refuses it, and then nothing changes.
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)destination;
    (void)count;
#endif
}

}  // namespace

void* CopyMemory(void* destination, const void* source, std::int32_t count) {
    if (destination == nullptr || source == nullptr || count <= 0) return nullptr;
    Byte* to = static_cast<Byte*>(destination);
    const Byte* from = static_cast<const Byte*>(source);
    ReadyDestination(to, count);
    switch (ChooseCopyVariant(processorFeatures, count)) {
        case CopyVariant::kFast:
            FastCopy(to, from, count);
            break;
        case CopyVariant::kBlock:
            BlockCopy(to, from, count);
            break;
        case CopyVariant::kPlain:
            PlainCopy(to, from, count);
            break;
    }
    return destination;
}

void* FillMemory(void* destination, std::int32_t value, std::int32_t count) {
    if (destination == nullptr) return nullptr;
    if (count <= 0) return destination;
    Byte* to = static_cast<Byte*>(destination);
    const Byte byte = static_cast<Byte>(value & 0xFF);
    if ((processorFeatures & kFeatureMultimedia) != 0) {
        WideFill(to, byte, count);
    } else {
        PlainFill(to, byte, count);
    }
    return destination;
}

}  // namespace support
