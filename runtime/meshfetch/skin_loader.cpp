// LoadSkinnedMesh and LoadBoneMotion: ".skn" and ".mot" files into engine
// meshes with skeletons and into skeletons whose bones carry keyframe
// sequences.
#include <vector>

#include "meshfetch/building.h"
#include "meshfetch/meshfetch.h"
#include "meshfetch/reading.h"
#include "meshfetch/skin_format.h"
#include "sequencer/sequencer.h"
#include "system/system.h"

namespace meshfetch {

namespace {

// The bone-created flag for a bone that follows its object every frame.
constexpr int32_t kBoneUpdated = 0x1;

SwSkeleton* MakeSkeleton(const std::vector<SknBone>& bones) {
    SwSkeleton* skeleton = CreateSkeleton(static_cast<int32_t>(bones.size()));
    if (skeleton == nullptr) return nullptr;
    for (int32_t b = 0; b < skeleton->boneCount; ++b) {
        const SknBone& source = bones[static_cast<std::size_t>(b)];
        SwBone* bone = skeleton->bones[b];
        SetSkeletonBoneParent(skeleton, b, source.parent);
        SetBonePosition(bone, source.position, 1);
        SetBoneOrientation(bone, source.orientation, 1);
        bone->flags = source.flags;
    }
    return skeleton;
}

// Each bone to the bone-created callback, parents first; false at the
// first refusal or bone left without an object.
bool HandOverBones(const ImporterCallbacks& table, SwSkeleton* skeleton, int32_t flags) {
    const auto created = reinterpret_cast<ImporterBoneCreated>(table.slots[kImporterBoneCreated]);
    if (created == nullptr) return false;
    for (int32_t b = 0; b < skeleton->boneCount; ++b) {
        SwBone* bone = skeleton->bones[b];
        if (created(bone, bone->bindPosition, bone->bindOrientation, flags) == 0 ||
            GetBonePqObject(bone) == 0)
            return false;
    }
    return true;
}

SwMesh* BuildSkinnedMesh(const ImporterCallbacks& table, const SknFile& file) {
    std::vector<SwMaterial*> materials;
    if (!BuildMaterials(table, file.model.materials, materials)) return nullptr;
    SwMesh* mesh = MakeMesh(file.model.mesh, materials);
    if (mesh == nullptr) return nullptr;
    SwSkeleton* skeleton = MakeSkeleton(file.bones);
    if (skeleton == nullptr) {
        DeleteMesh(mesh);
        return nullptr;
    }
    SetMeshSkeleton(mesh, skeleton);
    std::vector<int32_t> slots(file.model.mesh.positions.size() / 3);
    for (const SknInfluence& influence : file.influences) {
        const auto vertex = static_cast<int32_t>(influence.vertex);
        SetMeshVertexBone(mesh, vertex, slots[influence.vertex]++, influence.bone, influence.weight);
    }
    // The mesh's object comes first: from then on it owns the skeleton
    // whose bones the bone objects name, whatever a later refusal does.
    mesh = HandOverMesh(table, mesh, kCreateUpdated | kCreateDrawn);
    if (mesh == nullptr || !HandOverBones(table, skeleton, kBoneUpdated)) return nullptr;
    return mesh;
}

// One sequence per bone, with the bone's tracks, played on its object and
// waiting in the motion's group.
bool BuildBoneSequences(const ImporterCallbacks& table, const MotFile& file, ImporterMotion& motion) {
    for (int32_t b = 0; b < motion.skeleton->boneCount; ++b) {
        const KfSequence sequence = KfSequenceCreateByFramesPerSec(static_cast<float>(file.rate));
        if (sequence == 0) return false;
        if (KfGroupAssignSequence(motion.group, sequence, 1) == 0) {
            KfSequenceFree(sequence);
            return false;
        }
        for (const ScnTrack& track : file.tracks) {
            // A field the plug-in gives no function for has nothing to
            // animate.
            if (track.index == static_cast<uint32_t>(b) && table.slots[track.field] != nullptr)
                AddTrackKeys(sequence, table, track);
        }
        if (KfSequenceSetContext(sequence, GetBonePqObject(motion.skeleton->bones[b]), 0) == 0) return false;
    }
    return true;
}

ImporterMotion* BuildMotion(const ImporterCallbacks& table, const MotFile& file) {
    auto* motion = static_cast<ImporterMotion*>(AllocateMemory(sizeof(ImporterMotion)));
    if (motion == nullptr) return nullptr;
    motion->nominalRate = file.rate;
    motion->timeScale = 1;
    motion->skeleton = MakeSkeleton(file.bones);
    motion->group = KfGroupCreate();
    if (motion->skeleton != nullptr && motion->group != 0 && HandOverBones(table, motion->skeleton, 0) &&
        BuildBoneSequences(table, file, *motion)) {
        return motion;
    }
    KfGroupFree(motion->group);
    DeleteSkeleton(motion->skeleton);
    FreeMemory(motion);
    return nullptr;
}

}  // namespace

}  // namespace meshfetch

extern "C" SwMesh* LoadSkinnedMesh(const char* path, int32_t /*flags*/) {
    return meshfetch::LoadThroughImporter(path, meshfetch::ParseSkn, meshfetch::BuildSkinnedMesh);
}

extern "C" ImporterMotion* LoadBoneMotion(const char* path, int32_t /*flags*/) {
    return meshfetch::LoadThroughImporter(path, meshfetch::ParseMot, meshfetch::BuildMotion);
}
