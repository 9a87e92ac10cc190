// Reading and writing ".msh" files; msh_format.md tells the layout.
#include "meshfetch/msh_format.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace meshfetch {

namespace {

constexpr char kMagic[4] = {'P', 'Q', 'M', 'S'};
constexpr uint16_t kVersion = 1;
constexpr std::size_t kVertexBytes = 12;
constexpr std::size_t kTriangleBytes = 44;

// A cursor over a span that never reads past its end: every read reports
// whether it had the bytes, and a failed read leaves the cursor spent.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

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
    bool Name(std::string& out) {
        uint8_t length;
        if (!U8(length) || length > kMaxNameBytes || length > Left()) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return out.find('\0') == std::string::npos;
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

bool ReadMaterial(Reader& in, MshMaterial& material) {
    if (!in.Name(material.name)) return false;
    for (auto& color : material.colors) {
        for (float& channel : color) {
            if (!in.Float(channel) || channel < 0 || channel > 255) return false;
        }
    }
    uint32_t alpha, embedded;
    if (!in.U32(alpha) || alpha > 255 || !in.Float(material.shininess) || !in.Float(material.specularLevel) ||
        !in.Name(material.textureName) || !in.U32(embedded) || embedded > in.Left()) {
        return false;
    }
    material.alphaLevel = static_cast<int32_t>(alpha);
    const auto data = in.Take(embedded);
    material.textureData.assign(data.begin(), data.end());
    return in.Left() == 0;
}

bool ReadMesh(Reader& in, std::size_t materialCount, MshMesh& mesh) {
    uint32_t vertices, triangles;
    if (!in.Name(mesh.name) || !in.U32(mesh.color) || mesh.color > 0xFFFFFFu || !in.U32(vertices) ||
        !in.U32(triangles) || vertices == 0 || triangles == 0) {
        return false;
    }
    // Both counts against what is left before anything is allocated.
    if (vertices > in.Left() / kVertexBytes ||
        in.Left() - vertices * kVertexBytes != uint64_t{triangles} * kTriangleBytes) {
        return false;
    }
    mesh.positions.resize(std::size_t{vertices} * 3);
    for (float& value : mesh.positions) {
        if (!in.Float(value)) return false;
    }
    mesh.triangles.resize(triangles);
    for (MshTriangle& triangle : mesh.triangles) {
        for (uint32_t& corner : triangle.corners) {
            if (!in.U32(corner) || corner >= vertices) return false;
        }
        if (!in.U32(triangle.material) || (triangle.material != kNoMaterial && triangle.material >= materialCount) ||
            !in.U32(triangle.smoothingGroups)) {
            return false;
        }
        for (auto& uv : triangle.uv) {
            if (!in.Float(uv[0]) || !in.Float(uv[1])) return false;
        }
    }
    return true;
}

class Writer {
public:
    void Bytes(const void* data, std::size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + count);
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
    void Name(const std::string& name) {
        U8(static_cast<uint8_t>(name.size()));
        Bytes(name.data(), name.size());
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

}  // namespace

std::optional<MshFile> ParseMsh(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
    Reader in(bytes);
    char magic[4];
    uint16_t version, flags;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !in.U16(version) || version != kVersion ||
        !in.U16(flags) || flags != 0) {
        return std::nullopt;
    }
    MshFile file;
    bool haveMesh = false;
    while (in.Left() != 0) {
        char tag[4];
        uint32_t length;
        if (!in.Bytes(tag, 4) || !in.U32(length) || length > in.Left()) return std::nullopt;
        Reader chunk(in.Take(length));
        if (std::memcmp(tag, "MATL", 4) == 0) {
            // Materials come before the mesh that names them by index.
            if (haveMesh || file.materials.size() == kMaxMaterials) return std::nullopt;
            if (!ReadMaterial(chunk, file.materials.emplace_back())) return std::nullopt;
        } else if (std::memcmp(tag, "MESH", 4) == 0) {
            if (haveMesh || !ReadMesh(chunk, file.materials.size(), file.mesh)) return std::nullopt;
            haveMesh = true;
        }
        // Any other chunk is a later addition this reader skips.
    }
    if (!haveMesh) return std::nullopt;
    return file;
}

std::vector<uint8_t> WriteMsh(const MshFile& file) {
    Writer out;
    out.Bytes(kMagic, 4);
    out.U16(kVersion);
    out.U16(0);
    for (const MshMaterial& material : file.materials) {
        const std::size_t chunk = out.BeginChunk("MATL");
        out.Name(material.name);
        for (const auto& color : material.colors) {
            for (float channel : color) out.Float(channel);
        }
        out.U32(static_cast<uint32_t>(material.alphaLevel));
        out.Float(material.shininess);
        out.Float(material.specularLevel);
        out.Name(material.textureName);
        out.U32(static_cast<uint32_t>(material.textureData.size()));
        out.Bytes(material.textureData.data(), material.textureData.size());
        out.EndChunk(chunk);
    }
    const MshMesh& mesh = file.mesh;
    const std::size_t chunk = out.BeginChunk("MESH");
    out.Name(mesh.name);
    out.U32(mesh.color);
    out.U32(static_cast<uint32_t>(mesh.positions.size() / 3));
    out.U32(static_cast<uint32_t>(mesh.triangles.size()));
    for (float value : mesh.positions) out.Float(value);
    for (const MshTriangle& triangle : mesh.triangles) {
        for (uint32_t corner : triangle.corners) out.U32(corner);
        out.U32(triangle.material);
        out.U32(triangle.smoothingGroups);
        for (const auto& uv : triangle.uv) {
            out.Float(uv[0]);
            out.Float(uv[1]);
        }
    }
    out.EndChunk(chunk);
    return out.Done();
}

}  // namespace meshfetch
