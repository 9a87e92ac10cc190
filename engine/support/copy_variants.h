// The copy and fill loops behind CopyMemory and FillMemory, one function per
// loop, so the tests and the benchmark can run each of them directly on any
// machine. Not for use outside the support library: callers go through
// CopyMemory and FillMemory, which check their arguments first.
//
// Every function here takes valid, non-overlapping buffers and a count > 0,
// and every loop writes exactly the bytes memcpy or memset would.
#ifndef ORBELIN_ENGINE_SUPPORT_COPY_VARIANTS_H
#define ORBELIN_ENGINE_SUPPORT_COPY_VARIANTS_H

#include <cstdint>

namespace support {

// Copies of at least this many bytes use the block copy on a processor with
// the multimedia registers only.
constexpr std::int32_t kBlockCopyMinBytes = 0x8000;
// The unit of the block and fast copies.
constexpr std::int32_t kCopyBlockBytes = 64;
// How far ahead of the block being copied the fast copy prefetches.
constexpr std::int32_t kPrefetchDistanceBytes = 568;
// The fast copy streams its stores past the cache from this many blocks
// (64 KB): a copy that size would only push useful lines out of the cache.
constexpr std::int32_t kStreamingMinBlocks = 1024;
// From this many blocks the fast copy reads the source a chunk at a time into
// the cache before streaming it out, so reads and writes do not alternate
// between two memory streams.
constexpr std::int32_t kChunkedMinBlocks = 0xC50;
constexpr std::int32_t kChunkBlocks = 128;  // 8 KB
// The fast copy leaves the destination as it is for counts strictly between
// these two and aligns it to 16 bytes (a whole streaming store) otherwise.
constexpr std::int32_t kUnalignedCopyMin = 0x8000;
constexpr std::int32_t kUnalignedCopyMax = 0x10000;

enum class CopyVariant { kPlain, kBlock, kFast };

// The loop CopyMemory uses for count bytes on a processor with these flags.
CopyVariant ChooseCopyVariant(std::uint8_t features, std::int32_t count);

// 4-byte moves, then the last 0 to 3 bytes.
void PlainCopy(unsigned char* destination, const unsigned char* source, std::int32_t count);
// 64-byte blocks through eight 8-byte registers, then the last bytes singly.
void BlockCopy(unsigned char* destination, const unsigned char* source, std::int32_t count);
// Aligned destination, prefetch ahead, then ordinary, streaming or chunked
// streaming stores by size (see the constants above), then the last bytes;
// short copies and the two ends take overlapping moves.
void FastCopy(unsigned char* destination, const unsigned char* source, std::int32_t count);

// 4-byte stores of the byte repeated, then the last 0 to 3 bytes.
void PlainFill(unsigned char* destination, unsigned char value, std::int32_t count);
// 16-byte pieces from an 8-byte register holding the byte repeated, then the
// last 0 to 15 bytes singly; for processors with the multimedia registers.
void WideFill(unsigned char* destination, unsigned char value, std::int32_t count);

}  // namespace support

#endif
