// The ".msh" mesh file in memory: what the reader checks a file into and
// what the converter writes. The byte layout is in msh_format.md.
#ifndef ORBELIN_RUNTIME_MESHFETCH_MSH_FORMAT_H
#define ORBELIN_RUNTIME_MESHFETCH_MSH_FORMAT_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace meshfetch {

// A file's names (meshes, materials, texture files) fit the engine's
// 64-byte name fields with their terminator.
constexpr std::size_t kMaxNameBytes = 63;
// The engine's 16 material slots per mesh less slot 0, which faces without
// a material keep for the mesh's own default.
constexpr std::size_t kMaxMaterials = 15;
// Larger files are refused before they are read whole.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr uint32_t kNoMaterial = 0xFFFFFFFFu;

struct MshMaterial {
    std::string name;
    float colors[4][3] = {};  // ambient, diffuse, specular, emissive; 0..255
    int32_t alphaLevel = 255;
    float shininess = 0;
    float specularLevel = 0;
    std::string textureName;           // empty: no texture, or an embedded one
    std::vector<uint8_t> textureData;  // an embedded picture file
    bool operator==(const MshMaterial&) const = default;
};

struct MshTriangle {
    uint32_t corners[3] = {};
    uint32_t material = kNoMaterial;  // index into the file's materials
    uint32_t smoothingGroups = 0;
    float uv[3][2] = {};
    bool operator==(const MshTriangle&) const = default;
};

struct MshMesh {
    std::string name;
    uint32_t color = 0xFFFFFF;     // 0x00RRGGBB of faces without a material
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<MshTriangle> triangles;
    bool operator==(const MshMesh&) const = default;
};

struct MshFile {
    std::vector<MshMaterial> materials;
    MshMesh mesh;
    bool operator==(const MshFile&) const = default;
};

// Checks every count, index, length and number of the file; nullopt for
// anything out of bounds, truncated or left over.
std::optional<MshFile> ParseMsh(std::span<const uint8_t> bytes);
// The bytes ParseMsh reads back into file; file must hold what ParseMsh
// accepts (names within kMaxNameBytes, indices in range).
std::vector<uint8_t> WriteMsh(const MshFile& file);

}  // namespace meshfetch

#endif
