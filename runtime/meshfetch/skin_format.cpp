// Reading and writing ".skn" and ".mot" files; msh_format.md tells the
// layouts.
#include "meshfetch/skin_format.h"

#include <algorithm>
#include <cmath>

#include "meshfetch/chunk_io.h"
#include "meshfetch/meshfetch.h"

namespace meshfetch {

namespace {

constexpr char kSkinMagic[5] = "PQSK";
constexpr char kMotionMagic[5] = "PQMO";
constexpr uint16_t kVersion = 1;
// How far a stored quaternion's squared length may stray from 1: far more
// than rounding a normalised one to floats, far less than a scale.
constexpr float kUnitSlack = 1e-3f;

bool ReadBone(ChunkReader& in, std::size_t index, SknBone& bone) {
    uint32_t parent;
    if (!in.U32(parent) || !in.U32(bone.flags) || (bone.flags & ~kBonePositionAnimated) != 0 ||
        !in.Floats(bone.position, 3) || !in.Floats(bone.orientation, 4) || in.Left() != 0) {
        return false;
    }
    // Parents come first, so a skeleton is a tree and its poses build in
    // one pass.
    bone.parent = static_cast<int32_t>(parent);
    if (bone.parent < -1 || bone.parent >= static_cast<int32_t>(index)) return false;
    float length = 0;
    for (float q : bone.orientation) length += q * q;
    return std::fabs(length - 1) <= kUnitSlack;
}

void WriteBone(ChunkWriter& out, const SknBone& bone) {
    const std::size_t chunk = out.BeginChunk("BONE");
    out.U32(static_cast<uint32_t>(bone.parent));
    out.U32(bone.flags);
    out.Floats(bone.position, 3);
    out.Floats(bone.orientation, 4);
    out.EndChunk(chunk);
}

// A "BONE" chunk after those before it; false past the engine's bound.
bool AddBone(ChunkReader& chunk, std::vector<SknBone>& bones) {
    const std::size_t index = bones.size();
    return index < kMaxBones && ReadBone(chunk, index, bones.emplace_back());
}

bool ReadInfluences(ChunkReader& in, std::vector<SknInfluence>& influences) {
    uint32_t count;
    if (!in.U32(count) || in.Left() != count * uint64_t{9}) return false;
    influences.resize(count);
    for (SknInfluence& influence : influences) {
        if (!in.U32(influence.vertex) || !in.U8(influence.bone) || !in.Float(influence.weight) ||
            !(influence.weight > 0) || influence.weight > 1) {
            return false;
        }
    }
    return true;
}

// Once the mesh and bones are known: every influence names both, and no
// vertex has more than the engine's four or the same bone twice. Sorted
// (vertex, bone) pairs cost what the influences do, whatever the vertex
// count.
bool InfluencesFit(const SknFile& file) {
    const std::size_t vertices = file.model.mesh.positions.size() / 3;
    std::vector<uint64_t> pairs;
    pairs.reserve(file.influences.size());
    for (const SknInfluence& influence : file.influences) {
        if (influence.vertex >= vertices || influence.bone >= file.bones.size()) return false;
        pairs.push_back(uint64_t{influence.vertex} << 8 | influence.bone);
    }
    std::sort(pairs.begin(), pairs.end());
    std::size_t run = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const bool sameVertex = i > 0 && pairs[i] >> 8 == pairs[i - 1] >> 8;
        if (sameVertex && pairs[i] == pairs[i - 1]) return false;
        run = sameVertex ? run + 1 : 1;
        if (run > kMaxInfluences) return false;
    }
    return true;
}

}  // namespace

std::optional<SknFile> ParseSkn(std::span<const uint8_t> bytes) {
    SknFile file;
    bool haveMesh = false;
    bool haveSkin = false;
    const bool read = ReadChunks(bytes, kSkinMagic, kVersion, [&](const char(&tag)[4], ChunkReader& chunk) {
        if (IsTag(tag, "BONE")) return AddBone(chunk, file.bones);
        if (IsTag(tag, "SKIN")) {
            const bool first = !haveSkin;
            haveSkin = true;
            return first && ReadInfluences(chunk, file.influences);
        }
        // Any chunk but these and the model's is a later addition this
        // reader skips.
        return ReadModelChunk(tag, chunk, file.model, haveMesh) != ModelChunk::kRefused;
    });
    if (!read || !haveMesh || file.bones.empty() || !InfluencesFit(file)) return std::nullopt;
    return file;
}

std::vector<uint8_t> WriteSkn(const SknFile& file) {
    ChunkWriter out;
    out.Header(kSkinMagic, kVersion);
    for (const MshMaterial& material : file.model.materials) WriteMaterialChunk(out, material);
    WriteMeshChunk(out, file.model.mesh);
    for (const SknBone& bone : file.bones) WriteBone(out, bone);
    if (file.influences.empty()) return out.Done();
    const std::size_t chunk = out.BeginChunk("SKIN");
    out.U32(static_cast<uint32_t>(file.influences.size()));
    for (const SknInfluence& influence : file.influences) {
        out.U32(influence.vertex);
        out.U8(influence.bone);
        out.Float(influence.weight);
    }
    out.EndChunk(chunk);
    return out.Done();
}

std::optional<MotFile> ParseMot(std::span<const uint8_t> bytes) {
    MotFile file;
    bool haveRate = false;
    const bool read = ReadChunks(bytes, kMotionMagic, kVersion, [&](const char(&tag)[4], ChunkReader& chunk) {
        if (IsTag(tag, "MOTN")) {
            const bool first = !haveRate;
            haveRate = true;
            return first && chunk.U32(file.rate) && file.rate >= 1 && file.rate <= kMaxMotionRate &&
                   chunk.Left() == 0;
        }
        if (IsTag(tag, "BONE")) return AddBone(chunk, file.bones);
        if (IsTag(tag, "TRAK")) {
            return file.tracks.size() < 2 * kMaxBones && ReadTrackChunk(chunk, file.tracks.emplace_back()) &&
                   file.tracks.back().target == ScnTarget::kBone;
        }
        return true;  // a later addition this reader skips
    });
    if (!read || !haveRate || file.bones.empty()) return std::nullopt;
    // Tracks may come before their bones; a bone's field has one track.
    std::vector<uint8_t> animated(file.bones.size());
    for (const ScnTrack& track : file.tracks) {
        if (track.index >= file.bones.size()) return std::nullopt;
        const uint8_t bit = track.field == kImporterFieldBonePosition ? 1 : 2;
        if ((animated[track.index] & bit) != 0) return std::nullopt;
        animated[track.index] |= bit;
    }
    return file;
}

std::vector<uint8_t> WriteMot(const MotFile& file) {
    ChunkWriter out;
    out.Header(kMotionMagic, kVersion);
    const std::size_t chunk = out.BeginChunk("MOTN");
    out.U32(file.rate);
    out.EndChunk(chunk);
    for (const SknBone& bone : file.bones) WriteBone(out, bone);
    for (const ScnTrack& track : file.tracks) WriteTrackChunk(out, track);
    return out.Done();
}

}  // namespace meshfetch
