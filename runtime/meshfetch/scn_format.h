// The ".scn" scene file in memory: materials and meshes as in a mesh file,
// cameras, lights and keyframe tracks that animate them. The byte layout is
// in msh_format.md.
#ifndef ORBELIN_RUNTIME_MESHFETCH_SCN_FORMAT_H
#define ORBELIN_RUNTIME_MESHFETCH_SCN_FORMAT_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "meshfetch/msh_format.h"

namespace meshfetch {

constexpr std::size_t kMaxSceneItems = 4096;  // of each kind

struct ScnCamera {
    std::string name;
    float eye[3] = {};
    float target[3] = {};
    float roll = 0;          // degrees
    float fieldOfView = 60;  // degrees, above 0 and below 180
    float nearPlane = 1;     // above 0
    bool operator==(const ScnCamera&) const = default;
};

enum class ScnLightKind : uint32_t { kOmni = 2, kDirect = 4 };
struct ScnLight {
    std::string name;
    ScnLightKind kind = ScnLightKind::kOmni;
    float position[3] = {};
    float target[3] = {};        // direct lights
    float color[3] = {1, 1, 1};  // 0..1
    float intensity = 1;
    float nearAttenuation = 0;
    float farAttenuation = 0;
    bool operator==(const ScnLight&) const = default;
};

// What a track animates: the item kind it belongs to and the importer
// table's field slot it goes through. Bones are animated in bone motion
// files only.
enum class ScnTarget : uint8_t { kMesh = 1, kCamera = 2, kLight = 3, kMaterial = 4, kBone = 5 };
struct ScnKey {
    float time = 0;       // frames at 30 a second
    float value[4] = {};  // as many as the field holds; whole-number fields hold 0 ... their top
    bool operator==(const ScnKey&) const = default;
};
struct ScnTrack {
    ScnTarget target = ScnTarget::kMesh;
    uint32_t index = 0;  // among the file's items of that kind
    uint32_t field = 0;  // kImporterField... slot
    uint32_t interpolation = 2;
    std::vector<ScnKey> keys;
    bool operator==(const ScnTrack&) const = default;
};

struct ScnFile {
    std::vector<MshMaterial> materials;
    std::vector<MshMesh> meshes;
    std::vector<ScnCamera> cameras;
    std::vector<ScnLight> lights;
    std::vector<ScnTrack> tracks;
    bool operator==(const ScnFile&) const = default;
};

// A field slot's item kind, its Sequencer value kind, how many numbers a
// key of it holds and, for whole-number fields, their highest value; false
// for a slot no file animates.
struct ScnField {
    ScnTarget target;
    int32_t valueKind;
    int32_t count;
    int32_t top = 0;
};
bool FindScnField(uint32_t slot, ScnField& out);

class ChunkReader;
class ChunkWriter;
// A "TRAK" payload, which scene and bone motion files share; its item
// number is checked by the file that holds it.
bool ReadTrackChunk(ChunkReader& in, ScnTrack& track);
void WriteTrackChunk(ChunkWriter& out, const ScnTrack& track);

std::optional<ScnFile> ParseScn(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteScn(const ScnFile& file);

}  // namespace meshfetch

#endif
