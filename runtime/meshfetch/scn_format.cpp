// Reading and writing ".scn" files; msh_format.md tells the layout.
#include "meshfetch/scn_format.h"

#include "meshfetch/chunk_io.h"
#include "meshfetch/meshfetch.h"
#include "sequencer/sequencer.h"

namespace meshfetch {

namespace {

// Turns the bytes of a scene file into an ScnFile and back. ParseScn hands each chunk to a reader
// chosen by its tag, which appends one item to the matching list, and it checks track targets only
// after the last chunk; a single refusal discards the whole file. WriteScn emits the same chunks,
// so each reader and its writer must agree on field order. FindScnField is the shared table that
// tells both track functions how many numbers a key holds.
constexpr char kMagic[5] = "PQSC";
constexpr uint16_t kVersion = 1;

// The && chain reads the fields in stored order and stops at the first failure, so each range test
// sees a value that was just read. Both ends of the field of view are excluded, and bytes left
// over after the near plane refuse the chunk.
bool ReadCamera(ChunkReader& in, ScnCamera& camera) {
    return in.Name(camera.name) && in.Floats(camera.eye, 3) && in.Floats(camera.target, 3) &&
           in.Float(camera.roll) && in.Float(camera.fieldOfView) && camera.fieldOfView > 0 &&
           camera.fieldOfView < 180 && in.Float(camera.nearPlane) && camera.nearPlane > 0 && in.Left() == 0;
}

bool ReadLight(ChunkReader& in, ScnLight& light) {
    uint32_t kind;
    // The raw number is compared with both enumerators before the cast below, so light.kind can
    // only become 2 or 4.
    if (!in.Name(light.name) || !in.U32(kind) ||
        (kind != static_cast<uint32_t>(ScnLightKind::kOmni) &&
         kind != static_cast<uint32_t>(ScnLightKind::kDirect))) {
        return false;
    }
    light.kind = static_cast<ScnLightKind>(kind);
    if (!in.Floats(light.position, 3) || !in.Floats(light.target, 3) || !in.Floats(light.color, 3))
        return false;
    for (float channel : light.color) {
        if (channel < 0 || channel > 1) return false;
    }
    return in.Float(light.intensity) && in.Float(light.nearAttenuation) && in.Float(light.farAttenuation) &&
           in.Left() == 0;
}

// Gives ParseScn the bound for a track's index. Bones count as 0 because a scene holds none, so a
// bone track that ReadTrackChunk accepts is still refused here, whatever its index.
std::size_t CountOf(const ScnFile& file, ScnTarget target) {
    switch (target) {
        case ScnTarget::kMesh:
            return file.meshes.size();
        case ScnTarget::kCamera:
            return file.cameras.size();
        case ScnTarget::kLight:
            return file.lights.size();
        case ScnTarget::kMaterial:
            return file.materials.size();
        case ScnTarget::kBone:
            return 0;
    }
    return 0;
}

}  // namespace

// On false, out is left untouched. Entries that omit the last number get a top of 0, which
// ReadTrackChunk consults only for whole-number fields.
bool FindScnField(uint32_t slot, ScnField& out) {
    switch (slot) {
        case kImporterFieldBonePosition:
            out = {ScnTarget::kBone, kKfValueVector, 3};
            return true;
        case kImporterFieldBoneOrientation:
            // The color kind stands for a value of four numbers, so orientations use it as well as
            // colors.
            out = {ScnTarget::kBone, kKfValueColor, 4};
            return true;
        case kImporterFieldMeshPosition:
            out = {ScnTarget::kMesh, kKfValueVector, 3};
            return true;
        case kImporterFieldMeshRotation:
            out = {ScnTarget::kMesh, kKfValueColor, 4};
            return true;
        case kImporterFieldMeshVisibility:
            // A top of 1 makes visibility an off or on value: keys of 0 and 1 pass, 2 is refused.
            out = {ScnTarget::kMesh, kKfValueInteger, 1, 1};
            return true;
        case kImporterFieldCameraPosition:
        case kImporterFieldCameraTarget:
            out = {ScnTarget::kCamera, kKfValueVector, 3};
            return true;
        case kImporterFieldCameraRoll:
        case kImporterFieldCameraFov:
            out = {ScnTarget::kCamera, kKfValueFloat, 1};
            return true;
        case kImporterFieldLightPosition:
        case kImporterFieldLightTarget:
            out = {ScnTarget::kLight, kKfValueVector, 3};
            return true;
        case kImporterFieldLightColor:
            out = {ScnTarget::kLight, kKfValueColor, 4};
            return true;
        case kImporterFieldLightIntensity:
        case kImporterFieldLightNear:
        case kImporterFieldLightFar:
            out = {ScnTarget::kLight, kKfValueFloat, 1};
            return true;
        case kImporterFieldMaterialColor0:
        case kImporterFieldMaterialColor1:
        case kImporterFieldMaterialColor2:
        case kImporterFieldMaterialColor3:
            out = {ScnTarget::kMaterial, kKfValueColor, 4};
            return true;
        case kImporterFieldMaterialAlphaLevel:
            out = {ScnTarget::kMaterial, kKfValueInteger, 1, 255};
            return true;
        case kImporterFieldMaterialShininess:
        case kImporterFieldMaterialSpecularLevel:
            out = {ScnTarget::kMaterial, kKfValueFloat, 1};
            return true;
        default:
            return false;
    }
}

bool ReadTrackChunk(ChunkReader& in, ScnTrack& track) {
    uint8_t target;
    uint32_t keyCount;
    ScnField field;
    // The target byte is stored first but can be judged only once the field slot is known, since
    // the slot decides which item kind it belongs to. A track without keys is refused.
    if (!in.U8(target) || !in.U32(track.index) || !in.U32(track.field) || !FindScnField(track.field, field) ||
        target != static_cast<uint8_t>(field.target) || !in.U32(track.interpolation) ||
        track.interpolation < kKfStep || track.interpolation > kKfSpline || !in.U32(keyCount) ||
        keyCount == 0) {
        return false;
    }
    track.target = field.target;
    const std::size_t keyBytes = 4 + 4 * static_cast<std::size_t>(field.count);
    // The payload must hold exactly the promised keys before any memory is sized by keyCount. A
    // position key takes 4 + 4 * 3 = 16 bytes, so two keys need 32 bytes left. The product is
    // taken in 64 bits so that a huge count can't wrap round to a matching size.
    if (in.Left() != keyCount * uint64_t{keyBytes}) return false;
    track.keys.resize(keyCount);
    for (ScnKey& key : track.keys) {
        if (!in.Float(key.time) || key.time < 0 || !in.Floats(key.value, field.count)) return false;
        // Whole-number fields take their keys as they are.
        const float value = key.value[0];
        // The range tests come before the conversion, so a value such as 1e20 is refused without
        // being cast to an int32_t that can't hold it. The cast drops the fraction: 0.5 becomes 0,
        // differs from the original and is refused.
        if (field.valueKind == kKfValueInteger &&
            (value < 0 || value > static_cast<float>(field.top) ||
             value != static_cast<float>(static_cast<int32_t>(value)))) {
            return false;
        }
    }
    return true;
}

void WriteTrackChunk(ChunkWriter& out, const ScnTrack& track) {
    ScnField field{};
    // The lookup supplies the number of floats to write per key, the same count ReadTrackChunk
    // uses to check the payload's size.
    FindScnField(track.field, field);
    const std::size_t chunk = out.BeginChunk("TRAK");
    out.U8(static_cast<uint8_t>(track.target));
    out.U32(track.index);
    out.U32(track.field);
    out.U32(track.interpolation);
    out.U32(static_cast<uint32_t>(track.keys.size()));
    for (const ScnKey& key : track.keys) {
        out.Float(key.time);
        out.Floats(key.value, field.count);
    }
    out.EndChunk(chunk);
}

std::optional<ScnFile> ParseScn(std::span<const uint8_t> bytes) {
    ScnFile file;
    // Returning false from this callback refuses the file. Each branch tests its limit before
    // emplace_back, so a list never grows past it; an item left half read goes away with the file.
    const bool read = ReadChunks(bytes, kMagic, kVersion, [&file](const char(&tag)[4], ChunkReader& chunk) {
        if (IsTag(tag, "MATL")) {
            // Materials come before the meshes that name them by index.
            return file.meshes.empty() && file.materials.size() < kMaxMaterials &&
                   ReadMaterialChunk(chunk, file.materials.emplace_back());
        }
        // No material may follow a mesh, so the material count passed here is already final.
        if (IsTag(tag, "MESH")) {
            return file.meshes.size() < kMaxSceneItems &&
                   ReadMeshChunk(chunk, file.materials.size(), file.meshes.emplace_back());
        }
        if (IsTag(tag, "CAMR"))
            return file.cameras.size() < kMaxSceneItems && ReadCamera(chunk, file.cameras.emplace_back());
        if (IsTag(tag, "LITE"))
            return file.lights.size() < kMaxSceneItems && ReadLight(chunk, file.lights.emplace_back());
        if (IsTag(tag, "TRAK"))
            return file.tracks.size() < kMaxSceneItems && ReadTrackChunk(chunk, file.tracks.emplace_back());
        return true;  // a later addition this reader skips
    });
    if (!read) return std::nullopt;
    // Tracks may come before the items they animate; their targets are
    // checked once every item is known.
    for (const ScnTrack& track : file.tracks) {
        // Indices start at 0: with two cameras, a camera track may name 0 or 1, and 2 is refused.
        if (track.index >= CountOf(file, track.target)) return std::nullopt;
    }
    return file;
}

// Values go out as they are, without the readers' range checks, so a camera with a field of view
// of 0 gives a file that ParseScn refuses. Materials must be written before meshes for the same
// reason.
std::vector<uint8_t> WriteScn(const ScnFile& file) {
    ChunkWriter out;
    out.Header(kMagic, kVersion);
    for (const MshMaterial& material : file.materials) WriteMaterialChunk(out, material);
    for (const MshMesh& mesh : file.meshes) WriteMeshChunk(out, mesh);
    for (const ScnCamera& camera : file.cameras) {
        const std::size_t chunk = out.BeginChunk("CAMR");
        out.Name(camera.name);
        out.Floats(camera.eye, 3);
        out.Floats(camera.target, 3);
        out.Float(camera.roll);
        out.Float(camera.fieldOfView);
        out.Float(camera.nearPlane);
        out.EndChunk(chunk);
    }
    for (const ScnLight& light : file.lights) {
        const std::size_t chunk = out.BeginChunk("LITE");
        out.Name(light.name);
        out.U32(static_cast<uint32_t>(light.kind));
        out.Floats(light.position, 3);
        out.Floats(light.target, 3);
        out.Floats(light.color, 3);
        out.Float(light.intensity);
        out.Float(light.nearAttenuation);
        out.Float(light.farAttenuation);
        out.EndChunk(chunk);
    }
    for (const ScnTrack& track : file.tracks) WriteTrackChunk(out, track);
    return out.Done();
}

}  // namespace meshfetch
