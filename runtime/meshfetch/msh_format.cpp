// Reading and writing ".msh" files; msh_format.md tells the layout.
#include "meshfetch/msh_format.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "meshfetch/chunk_io.h"

namespace meshfetch {

namespace {

// The literal's terminator is the fifth element; a file carries only the four letters, followed by
// the version.
constexpr char kMagic[5] = "PQMS";
constexpr uint16_t kVersion = 1;
constexpr std::size_t kVertexBytes = 12;
// Three corners, a material and a smoothing word make 20 bytes, and three uv pairs of floats add
// 24.
constexpr std::size_t kTriangleBytes = 44;

}  // namespace

// The field order must match WriteMaterialChunk. On false the material may be half filled, and
// ParseMsh then gives up the whole file.
bool ReadMaterialChunk(ChunkReader& in, MshMaterial& material) {
    if (!in.Name(material.name)) return false;
    for (auto& color : material.colors) {
        for (float& channel : color) {
            // A NaN would pass both comparisons, so this relies on Float refusing it; infinity
            // fails the upper bound.
            if (!in.Float(channel) || channel < 0 || channel > 255) return false;
        }
    }
    uint32_t alpha, embedded;
    // The picture's length is held against what is left, so that Take is not asked for more than
    // the chunk has.
    if (!in.U32(alpha) || alpha > 255 || !in.Float(material.shininess) || !in.Float(material.specularLevel) ||
        !in.Name(material.textureName) || !in.U32(embedded) || embedded > in.Left()) {
        return false;
    }
    material.alphaLevel = static_cast<int32_t>(alpha);
    const auto data = in.Take(embedded);
    material.textureData.assign(data.begin(), data.end());
    return in.Left() == 0;
}

// materialCount is the number of materials read before this chunk, so a triangle can only name one
// that is already there.
bool ReadMeshChunk(ChunkReader& in, std::size_t materialCount, MshMesh& mesh) {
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
    // Four vertices and two triangles must leave exactly 48 + 88 = 136 bytes here. Dividing first
    // keeps the product from wrapping where size_t has 32 bits.
    mesh.positions.resize(std::size_t{vertices} * 3);
    for (float& value : mesh.positions) {
        if (!in.Float(value)) return false;
    }
    mesh.triangles.resize(triangles);
    for (MshTriangle& triangle : mesh.triangles) {
        for (uint32_t& corner : triangle.corners) {
            if (!in.U32(corner) || corner >= vertices) return false;
        }
        // kNoMaterial lies above the valid indices and needs its own exception from the range
        // check.
        if (!in.U32(triangle.material) ||
            (triangle.material != kNoMaterial && triangle.material >= materialCount) ||
            !in.U32(triangle.smoothingGroups)) {
            return false;
        }
        for (auto& uv : triangle.uv) {
            if (!in.Float(uv[0]) || !in.Float(uv[1])) return false;
        }
    }
    // The size equation above fixed how much the loops consume, so there is nothing left over to
    // test for.
    return true;
}

void WriteMaterialChunk(ChunkWriter& out, const MshMaterial& material) {
    const std::size_t chunk = out.BeginChunk("MATL");
    out.Name(material.name);
    for (const auto& color : material.colors) {
        for (float channel : color) out.Float(channel);
    }
    // A negative level would turn into a huge unsigned value, which ReadMaterialChunk refuses.
    out.U32(static_cast<uint32_t>(material.alphaLevel));
    out.Float(material.shininess);
    out.Float(material.specularLevel);
    out.Name(material.textureName);
    out.U32(static_cast<uint32_t>(material.textureData.size()));
    out.Bytes(material.textureData.data(), material.textureData.size());
    out.EndChunk(chunk);
}

void WriteMeshChunk(ChunkWriter& out, const MshMesh& mesh) {
    const std::size_t chunk = out.BeginChunk("MESH");
    out.Name(mesh.name);
    out.U32(mesh.color);
    // The positions must come in threes: 13 floats would count as 4 vertices but take 52 bytes,
    // and ReadMeshChunk would refuse the size.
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
}

std::optional<MshFile> ParseMsh(std::span<const uint8_t> bytes) {
    MshFile file;
    bool haveMesh = false;
    // Any other chunk is a later addition this reader skips.
    const bool read = ReadChunks(bytes, kMagic, kVersion, [&](const char(&tag)[4], ChunkReader& chunk) {
        return ReadModelChunk(tag, chunk, file, haveMesh) != ModelChunk::kRefused;
    });
    if (!read || !haveMesh) return std::nullopt;
    return file;
}

// haveMesh carries over from one chunk to the next, which is how a second mesh or a late material
// is noticed. An unknown tag leaves file and haveMesh as they were.
ModelChunk ReadModelChunk(const char (&tag)[4], ChunkReader& chunk, MshFile& file, bool& haveMesh) {
    bool ok;
    if (IsTag(tag, "MATL")) {
        // Materials come before the mesh that names them by index.
        ok = !haveMesh && file.materials.size() < kMaxMaterials &&
             ReadMaterialChunk(chunk, file.materials.emplace_back());
    } else if (IsTag(tag, "MESH")) {
        ok = !haveMesh && ReadMeshChunk(chunk, file.materials.size(), file.mesh);
        haveMesh = true;
    } else {
        return ModelChunk::kOther;
    }
    return ok ? ModelChunk::kRead : ModelChunk::kRefused;
}

std::vector<uint8_t> WriteMsh(const MshFile& file) {
    ChunkWriter out;
    out.Header(kMagic, kVersion);
    // Materials go first and in list order: the reader refuses them after the mesh, and triangles
    // name them by position.
    for (const MshMaterial& material : file.materials) WriteMaterialChunk(out, material);
    WriteMeshChunk(out, file.mesh);
    return out.Done();
}

}  // namespace meshfetch
