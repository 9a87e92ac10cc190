// The ".skn" skinned mesh and ".mot" bone motion files in memory: a mesh
// file's materials and mesh with a skeleton whose bones weigh on its
// vertices, and a skeleton's keyframe tracks. The byte layouts are in
// msh_format.md.
#ifndef ORBELIN_RUNTIME_MESHFETCH_SKIN_FORMAT_H
#define ORBELIN_RUNTIME_MESHFETCH_SKIN_FORMAT_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "meshfetch/msh_format.h"
#include "meshfetch/scn_format.h"

namespace meshfetch {

// The engine's bounds: a skeleton's bones and a vertex's influences.
constexpr std::size_t kMaxBones = 256;
constexpr std::size_t kMaxInfluences = 4;
// The engine bone's flag for a bone whose position, not only its
// orientation, is animated.
constexpr uint32_t kBonePositionAnimated = 0x8000;

// A bone in its parent's space in the bind pose; parents come first.
struct SknBone {
    int32_t parent = -1;  // a lower bone index, or -1 for a root
    uint32_t flags = 0;   // 0 or kBonePositionAnimated
    float position[3] = {};
    float orientation[4] = {0, 0, 0, 1};  // a unit quaternion x, y, z, w
    bool operator==(const SknBone&) const = default;
};

// A bone's weight on a vertex; a vertex takes its influences in file order.
struct SknInfluence {
    uint32_t vertex = 0;
    uint8_t bone = 0;
    float weight = 1;  // above 0, at most 1
    bool operator==(const SknInfluence&) const = default;
};

struct SknFile {
    MshFile model;
    std::vector<SknBone> bones;
    std::vector<SknInfluence> influences;
    bool operator==(const SknFile&) const = default;
};

struct MotFile {
    uint32_t rate = 30;  // frames a second the keys count in
    std::vector<SknBone> bones;
    std::vector<ScnTrack> tracks;  // of bones, by bone index
    bool operator==(const MotFile&) const = default;
};

constexpr uint32_t kMaxMotionRate = 1000;

std::optional<SknFile> ParseSkn(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteSkn(const SknFile& file);
std::optional<MotFile> ParseMot(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteMot(const MotFile& file);

}  // namespace meshfetch

#endif
