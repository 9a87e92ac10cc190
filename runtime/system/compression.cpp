// Compressed blocks ("CMOS") and the zlib helpers the containers share.
// Every length word of a block comes from outside: each is checked against
// the bytes actually present before anything is allocated or inflated.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>
#include <string>

#include "system/container.h"
#include "system/system.h"

namespace pqsys {

namespace {

// The block header (container_format.md): the four letters, a version and a
// method byte, then the block's total size at byte 11 and the uncompressed
// length at byte 16. Byte 11 is unaligned, so the words go byte by byte.
constexpr size_t kHeaderBytes = 20;
constexpr size_t kVersionAt = 4;
constexpr size_t kMethodAt = 5;
constexpr size_t kBlockSizeAt = 11;
constexpr size_t kLengthAt = 16;
constexpr uint8_t kVersion = 1;
constexpr uint8_t kMethodZlib = 8;
constexpr char kMagic[4] = {'C', 'M', 'O', 'S'};
constexpr int kBlockLevel = Z_BEST_COMPRESSION;

// The smallest zlib stream: a two-byte header, an empty final block and the
// four-byte checksum.
constexpr size_t kMinZlibStreamBytes = 8;

}  // namespace

bool DeflateAppend(std::span<const uint8_t> in, int level, std::string& out) {
    if (in.size() > kMaxLoadedBytes) return false;
    z_stream zs{};
    if (deflateInit(&zs, level) != Z_OK) return false;
    const size_t start = out.size();
    const size_t bound = deflateBound(&zs, static_cast<uLong>(in.size()));
    out.resize(start + bound);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + start);
    zs.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&zs, Z_FINISH);
    const size_t produced = bound - zs.avail_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        out.resize(start);
        return false;
    }
    out.resize(start + produced);
    return true;
}

bool InflateExactly(std::span<const uint8_t> in, uint8_t* out, size_t outSize) {
    if (in.size() > kMaxLoadedBytes || outSize > kMaxLoadedBytes) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(outSize + 1);
    const int rc = inflate(&zs, Z_FINISH);
    const bool exact = rc == Z_STREAM_END && zs.avail_in == 0 && zs.total_out == outSize;
    inflateEnd(&zs);
    out[outSize] = 0;
    return exact;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib counts in uInt; feed large inputs in pieces.
    while (!bytes.empty()) {
        const size_t piece = std::min<size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(piece));
        bytes = bytes.subspan(piece);
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace pqsys

namespace {

void* CompressToBlock(const void* data, int32_t length) {
    if (length < 0 || (length > 0 && data == nullptr)) return nullptr;
    std::string block(pqsys::kHeaderBytes, '\0');
    const std::span<const uint8_t> in(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    if (!pqsys::DeflateAppend(in, pqsys::kBlockLevel, block)) return nullptr;
    if (block.size() > pqsys::kMaxLoadedBytes) return nullptr;

    auto* header = reinterpret_cast<uint8_t*>(block.data());
    std::memcpy(header, pqsys::kMagic, 4);
    header[pqsys::kVersionAt] = pqsys::kVersion;
    header[pqsys::kMethodAt] = pqsys::kMethodZlib;
    pqsys::WriteU32(header + pqsys::kBlockSizeAt, static_cast<uint32_t>(block.size()));
    pqsys::WriteU32(header + pqsys::kLengthAt, static_cast<uint32_t>(length));

    void* result = AllocateMemory(static_cast<int32_t>(block.size()));
    if (result != nullptr) std::memcpy(result, block.data(), block.size());
    return result;
}

void* UncompressBlock(const void* block, int32_t blockLength) {
    if (block == nullptr || blockLength < 0) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(block);
    const size_t available = static_cast<size_t>(blockLength);
    if (available < pqsys::kHeaderBytes + pqsys::kMinZlibStreamBytes) return nullptr;
    if (std::memcmp(bytes, pqsys::kMagic, 4) != 0) return nullptr;
    if (bytes[pqsys::kVersionAt] != pqsys::kVersion || bytes[pqsys::kMethodAt] != pqsys::kMethodZlib)
        return nullptr;

    const size_t blockSize = pqsys::ReadU32(bytes + pqsys::kBlockSizeAt);
    if (blockSize < pqsys::kHeaderBytes + pqsys::kMinZlibStreamBytes || blockSize > available) return nullptr;
    const size_t streamSize = blockSize - pqsys::kHeaderBytes;
    const size_t length = pqsys::ReadU32(bytes + pqsys::kLengthAt);
    if (length > pqsys::kMaxLoadedBytes || length / pqsys::kMaxInflateRatio > streamSize) return nullptr;

    auto* out = static_cast<uint8_t*>(AllocateMemory(static_cast<int32_t>(length + 1)));
    if (out == nullptr) return nullptr;
    if (!pqsys::InflateExactly({bytes + pqsys::kHeaderBytes, streamSize}, out, length)) {
        FreeMemory(out);
        return nullptr;
    }
    return out;
}

}  // namespace

extern "C" {

PQSYS_API void* CompressBuffer(const void* data, int32_t length) {
    try {
        return CompressToBlock(data, length);
    } catch (...) {
        return nullptr;
    }
}

PQSYS_API void* UnCompressBuffer(const void* block, int32_t blockLength) {
    try {
        return UncompressBlock(block, blockLength);
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
