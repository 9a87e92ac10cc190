// Little-endian chunked files: the bounded cursor the readers use, the
// writer the converter uses, and the material and mesh chunks that mesh and
// scene files share. msh_format.md tells the layouts.
#ifndef ORBELIN_RUNTIME_MESHFETCH_CHUNK_IO_H
#define ORBELIN_RUNTIME_MESHFETCH_CHUNK_IO_H

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "meshfetch/msh_format.h"

namespace meshfetch {

// A cursor over a span that never reads past its end: every read reports
// whether it had the bytes, and a failed read leaves the cursor spent.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Left() const { return bytes_.size() - at_; }
    bool Bytes(void* out, std::size_t count) {
        if (count > Left()) {
            at_ = bytes_.size();
            return false;
        }
        if (count != 0) std::memcpy(out, bytes_.data() + at_, count);
        at_ += count;
        return true;
    }
    bool U8(uint8_t& out) { return Bytes(&out, 1); }
    bool U16(uint16_t& out) {
        uint8_t b[2];
        if (!Bytes(b, 2)) return false;
        out = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& out) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // Only finite numbers: a NaN or an infinity would poison every
    // transform the mesh goes through.
    bool Float(float& out) {
        uint32_t word;
        if (!U32(word)) return false;
        out = std::bit_cast<float>(word);
        return std::isfinite(out);
    }
    bool Floats(float* out, int count) {
        for (int i = 0; i < count; ++i) {
            if (!Float(out[i])) return false;
        }
        return true;
    }
    bool Name(std::string& out) {
        uint8_t length;
        if (!U8(length) || length > kMaxNameBytes || length > Left()) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return out.find('\0') == std::string::npos;
    }
    // The magic and version every file of ours starts with, and flags 0.
    bool Header(const char (&magic)[5], uint16_t version) {
        char seen[4];
        uint16_t seenVersion, flags;
        return Bytes(seen, 4) && std::memcmp(seen, magic, 4) == 0 && U16(seenVersion) &&
               seenVersion == version && U16(flags) && flags == 0;
    }
    // The next chunk's tag and payload; false when its header or payload is
    // cut short.
    bool Chunk(char (&tag)[4], std::span<const uint8_t>& payload) {
        uint32_t length;
        if (!Bytes(tag, 4) || !U32(length) || length > Left()) return false;
        payload = Take(length);
        return true;
    }
    std::span<const uint8_t> Take(std::size_t count) {
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

class ChunkWriter {
public:
    void Bytes(const void* data, std::size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < count; ++i) out_.push_back(p[i]);
    }
    void U8(uint8_t value) { out_.push_back(value); }
    void U16(uint16_t value) {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(value >> shift));
    }
    void Float(float value) { U32(std::bit_cast<uint32_t>(value)); }
    void Floats(const float* values, int count) {
        for (int i = 0; i < count; ++i) Float(values[i]);
    }
    void Name(const std::string& name) {
        U8(static_cast<uint8_t>(name.size()));
        Bytes(name.data(), name.size());
    }
    void Header(const char (&magic)[5], uint16_t version) {
        Bytes(magic, 4);
        U16(version);
        U16(0);
    }
    // A chunk's length is patched in once its payload is written.
    std::size_t BeginChunk(const char (&tag)[5]) {
        Bytes(tag, 4);
        U32(0);
        return out_.size();
    }
    void EndChunk(std::size_t start) {
        const auto length = static_cast<uint32_t>(out_.size() - start);
        for (std::size_t i = 0; i < 4; ++i) out_[start - 4 + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    std::vector<uint8_t> Done() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};

inline bool IsTag(const char (&tag)[4], const char (&name)[5]) {
    return std::memcmp(tag, name, 4) == 0;
}

// Checks the size and header, then hands each chunk's tag and payload to
// chunk(tag, payload reader) up to the end; false for an oversized file, a
// wrong header, a cut chunk or a chunk that chunk() refuses.
template <typename Chunk>
bool ReadChunks(std::span<const uint8_t> bytes, const char (&magic)[5], uint16_t version, Chunk&& chunk) {
    if (bytes.size() > kMaxFileBytes) return false;
    ChunkReader in(bytes);
    if (!in.Header(magic, version)) return false;
    while (in.Left() != 0) {
        char tag[4];
        std::span<const uint8_t> payload;
        if (!in.Chunk(tag, payload)) return false;
        ChunkReader reader(payload);
        if (!chunk(tag, reader)) return false;
    }
    return true;
}

// A "MATL" or "MESH" payload; false for anything out of bounds or left
// over. Mesh triangles name materials below materialCount.
bool ReadMaterialChunk(ChunkReader& in, MshMaterial& material);
bool ReadMeshChunk(ChunkReader& in, std::size_t materialCount, MshMesh& mesh);
void WriteMaterialChunk(ChunkWriter& out, const MshMaterial& material);
// The "MATL" and "MESH" chunks of a mesh or skinned mesh file, into file:
// read, refused (out of bounds, out of order or a second "MESH"), or
// another tag; haveMesh tells whether a "MESH" came.
enum class ModelChunk { kRead, kRefused, kOther };
ModelChunk ReadModelChunk(const char (&tag)[4], ChunkReader& chunk, MshFile& file, bool& haveMesh);
void WriteMeshChunk(ChunkWriter& out, const MshMesh& mesh);

}  // namespace meshfetch

#endif
