// Skinned meshes and actions: loading skins and motions through the
// importer, assigning motions to meshes of the same skeleton shape, and
// playing one at a time by copying the motion's per-bone sequences onto the
// mesh's own bones as one group.
//
// Lifetimes: a mesh's bone objects point at engine bones that its skeleton
// owns, and a motion's bone objects at bones of the motion's skeleton, so
// both kinds of bone objects are deleted before their skeleton is. A
// skeleton's action list holds motion records; every entry keeps a
// reference on the motion's object, and a motion that goes anyway (the
// deletion of all objects does not wait for references) first takes itself
// out of every list, so no list ever names a freed record.
#include "plugins/pq3d/mesh_skin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "meshfetch/meshfetch.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "sequencer/sequencer.h"
#include "system/system.h"

namespace pq3d {
namespace {

constexpr int32_t kBoneFollowsObject = 0x1;
constexpr int32_t kNoAction = -1;

// The bone objects made while a motion file loads, so a load that fails
// halfway can take them away with the skeleton the importer frees.
std::vector<PqObjectId>* bonesOfLoad = nullptr;

ImporterMotion* MotionOf(PqObjectId id) {
    return EngineItemOf<ImporterMotion>(id, kKindBoneMotion);
}

SwBone* BoneOfObject(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    return extra != nullptr ? static_cast<SwBone*>(extra->engineItem) : nullptr;
}

void BoneUpdate(PqObject* object) {
    SwBone* bone = BoneOfObject(object);
    if (bone == nullptr) return;
    SetBoneOrientation(bone, object->rotation, 2);
    if ((bone->flags & kSwBonePositionAnimated) != 0) SetBonePosition(bone, object->position, 2);
}

// Deletes the objects of a skeleton's bones and unlinks them, before the
// skeleton itself goes.
void DeleteBoneObjects(SwSkeleton* skeleton) {
    if (skeleton == nullptr) return;
    for (int32_t b = 0; b < skeleton->boneCount; ++b) {
        SwBone* bone = skeleton->bones[b];
        const PqObjectId id = GetBonePqObject(bone);
        if (id == 0) continue;
        SetBonePqObject(bone, 0);
        if (ObjectExtra* extra = ExtraOfObject(GetPqObject(id))) extra->engineItem = nullptr;
        DeletePqObject(id);
    }
}

// The walk that takes a dying motion out of every live mesh's action list;
// EnumObject takes no context word, so the motion waits here.
SwBoneMotion* dyingMotion = nullptr;

int32_t ForgetDyingMotion(PqObject* object) {
    if (object->kind != kKindMesh) return 1;
    ObjectExtra* extra = ExtraOfObject(object);
    auto* mesh = extra != nullptr ? static_cast<SwMesh*>(extra->engineItem) : nullptr;
    if (mesh == nullptr || mesh->skeleton == nullptr) return 1;
    while (RemoveListElement(&mesh->skeleton->motions, dyingMotion) != 0) {
    }
    return 1;
}

void MotionDestructor(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* motion = static_cast<ImporterMotion*>(extra->engineItem);
    extra->engineItem = nullptr;
    dyingMotion = &motion->link;
    EnumObject(ForgetDyingMotion, 0, 0);
    dyingMotion = nullptr;
    KfGroupStop(motion->group);
    KfGroupFree(motion->group);
    DeleteBoneObjects(motion->skeleton);
    DeleteSkeleton(motion->skeleton);
    FreeMemory(motion);
}

void RemoveObjectCallbacks(PqObjectId id) {
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectUpdateCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
}

// The live mesh with a skeleton, or null.
SwMesh* SkinnedMeshOf(PqObjectId id) {
    SwMesh* mesh = EngineMeshOf(id);
    return mesh != nullptr && mesh->skeleton != nullptr ? mesh : nullptr;
}

// Puts the mesh's bones and their objects back in the bind pose, so the
// next action starts from the pose the skin was made in rather than where
// the last one stopped.
void RestoreBindPose(SwSkeleton* skeleton) {
    for (int32_t b = 0; b < skeleton->boneCount; ++b) {
        SwBone* bone = skeleton->bones[b];
        SetBonePosition(bone, bone->bindPosition, 2);
        SetBoneOrientation(bone, bone->bindOrientation, 2);
        if (PqObject* object = GetPqObject(GetBonePqObject(bone))) {
            std::memcpy(object->position, bone->bindPosition, sizeof bone->bindPosition);
            std::memcpy(object->rotation, bone->bindOrientation, sizeof bone->bindOrientation);
        }
    }
}

void StopAction(SwSkeleton* skeleton) {
    if (skeleton->currentAction == kNoAction) return;
    const auto group = static_cast<KfGroup>(skeleton->currentGroup);
    KfGroupStop(group);
    KfGroupFree(group);
    skeleton->currentGroup = 0;
    skeleton->currentAction = kNoAction;
}

}  // namespace

int32_t ImportedBoneCreated(SwBone* bone, const float* position, const float* orientation, int32_t flags) {
    const PqObjectId id = Create3DObject();
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return 0;
    std::memcpy(object->position, position, 3 * sizeof(float));
    std::memcpy(object->rotation, orientation, 4 * sizeof(float));
    auto* extra = reinterpret_cast<ObjectExtra*>(object->info);
    extra->engineItem = bone;
    object->flags |= kObjectFlags3D;
    object->kind = kKindBone;
    RemoveObjectCallbacks(id);
    if ((flags & kBoneFollowsObject) != 0) AddObjectUpdateCallBack(id, BoneUpdate, 16, 0);
    SetBonePqObject(bone, id);
    if (bonesOfLoad != nullptr) bonesOfLoad->push_back(id);
    return 1;
}

void** BonePositionField(void** out, int32_t, int32_t, PqObjectId id) {
    if (CheckObjectType(id, kKindBone) == 0) return nullptr;
    *out = GetPqObject(id)->position;
    return out;
}

void** BoneOrientationField(void** out, int32_t, int32_t, PqObjectId id) {
    if (CheckObjectType(id, kKindBone) == 0) return nullptr;
    *out = GetPqObject(id)->rotation;
    return out;
}

void ReleaseMeshSkeleton(SwMesh* mesh) {
    if (mesh == nullptr || mesh->skeleton == nullptr) return;
    SwSkeleton* skeleton = mesh->skeleton;
    StopAction(skeleton);
    // The list is emptied before any reference goes: releasing the last one
    // deletes a killed motion, whose destructor walks the lists.
    std::vector<PqObjectId> motions;
    for (int32_t i = 0; i < skeleton->motions.count; ++i) {
        motions.push_back(static_cast<SwBoneMotion*>(skeleton->motions.elements[i])->object);
    }
    skeleton->motions.count = 0;
    for (const PqObjectId motion : motions) ReleaseObjectReference(motion);
    DeleteBoneObjects(skeleton);
}

namespace mesh {

PqObjectId SkinLoad(const char* name) {
    const char* path = GetFullAVOPathName(name, "Mesh");
    if (path == nullptr) return 0;
    SwMesh* mesh = LoadSkinnedMesh(path, 0);
    if (mesh == nullptr) return 0;
    if (const PqObjectId viewport = LastViewportObject()) SetMeshViewport(mesh, ViewportOfObject(viewport));
    return GetMeshPqObject(mesh);
}

PqObjectId ActionLoad(const char* name) {
    const char* path = GetFullAVOPathName(name, "Motion");
    if (path == nullptr) return 0;
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    std::vector<PqObjectId> bones;
    bonesOfLoad = &bones;
    ImporterMotion* motion = LoadBoneMotion(path, 0);
    bonesOfLoad = nullptr;
    if (motion == nullptr) {
        // The importer has freed the skeleton those bones pointed into.
        for (const PqObjectId bone : bones) {
            if (ObjectExtra* extra = ExtraOf(bone, kKindBone)) extra->engineItem = nullptr;
            DeletePqObject(bone);
        }
        DeletePqObject(id);
        return 0;
    }
    PqObject* object = GetPqObject(id);
    auto* extra = reinterpret_cast<ObjectExtra*>(object->info);
    extra->engineItem = motion;
    extra->info.destructor = MotionDestructor;
    object->flags |= kObjectFlags3D;
    object->kind = kKindBoneMotion;
    RemoveObjectCallbacks(id);
    CalcSkeletonChecksum(motion->skeleton);
    motion->link.object = id;
    KfGroupSetLoop(motion->group, 0);
    return id;
}

int32_t ActionAssign(PqObjectId meshId, PqObjectId motionId) {
    SwMesh* mesh = SkinnedMeshOf(meshId);
    ImporterMotion* motion = MotionOf(motionId);
    if (mesh == nullptr || motion == nullptr || motion->skeleton == nullptr) return -1;
    SwSkeleton* skeleton = mesh->skeleton;
    if (CalcSkeletonChecksum(skeleton) != motion->skeleton->checksum) return -1;
    if (AddListElement(&skeleton->motions, &motion->link) == 0) return -1;
    AddObjectReference(motionId);
    return skeleton->motions.count;
}

void ActionSet(PqObjectId meshId, int32_t action) {
    SwMesh* mesh = SkinnedMeshOf(meshId);
    if (mesh == nullptr) return;
    SwSkeleton* skeleton = mesh->skeleton;
    const int32_t index = action - 1;
    if (index < 0 || index >= skeleton->motions.count) return;
    auto* motion = static_cast<ImporterMotion*>(skeleton->motions.elements[index]);
    if (skeleton->currentAction != kNoAction) {
        StopAction(skeleton);
        RestoreBindPose(skeleton);
    }
    const KfGroup group = KfGroupCreate();
    skeleton->currentAction = index;
    skeleton->currentGroup = static_cast<int32_t>(group);
    // Equal checksums mean equal shapes; the bound only guards a skeleton
    // changed behind the checksum's back.
    const int32_t bones = std::min(skeleton->boneCount, motion->skeleton->boneCount);
    for (int32_t b = 0; b < bones; ++b) {
        const KfSequence source = KfSequenceGetFromContext(GetBonePqObject(motion->skeleton->bones[b]));
        const KfSequence copy = KfSequenceDuplicate(source, 1);
        KfSequenceSetContext(copy, GetBonePqObject(skeleton->bones[b]), 0);
        KfGroupAssignSequence(group, copy, 1);
    }
    KfGroupSetTimeScale(group, motion->timeScale);
    KfGroupSetLoop(group, KfGroupGetLoop(motion->group));
    KfGroupPlay(group, 0);
}

int32_t ActionGet(PqObjectId meshId) {
    SwMesh* mesh = SkinnedMeshOf(meshId);
    if (mesh == nullptr) return -1;
    return mesh->skeleton->currentAction + 1;
}

void ActionSpeedSet(PqObjectId motionId, int32_t framesPerSecond) {
    ImporterMotion* motion = MotionOf(motionId);
    // A rate of 0 or below would stop or reverse time, which the Sequencer
    // refuses: the motion keeps the speed it plays at.
    if (motion == nullptr || framesPerSecond <= 0 || motion->nominalRate == 0) return;
    motion->timeScale = static_cast<float>(framesPerSecond) / static_cast<float>(motion->nominalRate);
}

int32_t ActionSpeedGet(PqObjectId motionId) {
    const ImporterMotion* motion = MotionOf(motionId);
    if (motion == nullptr) return 0;
    return static_cast<int32_t>(std::lrint(static_cast<float>(motion->nominalRate) * motion->timeScale));
}

void ActionLoopSet(PqObjectId motionId, int32_t loop) {
    if (const ImporterMotion* motion = MotionOf(motionId)) KfGroupSetLoop(motion->group, loop);
}

int32_t ActionLoopGet(PqObjectId motionId) {
    const ImporterMotion* motion = MotionOf(motionId);
    return motion != nullptr ? KfGroupGetLoop(motion->group) : 0;
}

float ActionTotalTimeGet(PqObjectId motionId) {
    const ImporterMotion* motion = MotionOf(motionId);
    return motion != nullptr ? KfGroupGetTotalTime(motion->group) : 0.0f;
}

}  // namespace mesh
}  // namespace pq3d
