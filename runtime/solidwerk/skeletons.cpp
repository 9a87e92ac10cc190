// Skeletons and skinning: bones in a parent-first hierarchy, each a
// position and a quaternion in its parent's space, and the linear blend
// that moves a vertex by its bones' moves from the bind pose.
#include <algorithm>
#include <cstring>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"
#include "system/system.h"

using solidwerk::ItemOf;
using solidwerk::Mat34;
using solidwerk::SkeletonItem;

namespace {

// Turns a skeleton's bones into world matrices and uses them to place a mesh's vertices, and
// offers the C calls that build, attach, pose and delete skeletons. The setters only store bone
// places, parents and weights. SkinnedPositions later walks the hierarchy twice through
// PoseMatrices, for the bind and the animated pose, and blends the difference. A skeleton belongs
// to its creator until SetMeshSkeleton hands it to one mesh, which then owns it.
Mat34 BoneMatrix(const float* position, const float* orientation) {
    Mat34 m = solidwerk::RotationFromQuaternion(orientation);
    m.m[0][3] = position[0];
    m.m[1][3] = position[1];
    m.m[2][3] = position[2];
    return m;
}

// The bone's world matrices of one pose, parents first.
std::vector<Mat34> PoseMatrices(const SkeletonItem& skeleton, bool bind) {
    std::vector<Mat34> world(skeleton.bones.size());
    for (size_t b = 0; b < skeleton.bones.size(); ++b) {
        const SwBone& bone = skeleton.bones[b];
        const Mat34 local = bind ? BoneMatrix(bone.bindPosition, bone.bindOrientation)
                                 : BoneMatrix(bone.position, bone.orientation);
        // The parent's matrix must already be in world, which holds because SetSkeletonBoneParent
        // accepts only a parent index below the bone's own. Without rotations, a root at x = 5 and
        // a child at x = 2 put the child at x = 7.
        world[b] = bone.parent >= 0 ? world[static_cast<size_t>(bone.parent)] * local : local;
    }
    return world;
}

}  // namespace

namespace solidwerk {

void SkinnedPositions(const MeshItem& mesh, std::vector<Vec3>& out) {
    out.resize(mesh.vertices.size());
    const SkeletonItem* skeleton = mesh.skeleton.get();
    if (skeleton == nullptr || skeleton->bones.empty() || !mesh.hasWeights) {
        for (size_t v = 0; v < mesh.vertices.size(); ++v) out[v] = mesh.vertices[v].position;
        return;
    }
    const std::vector<Mat34> bind = PoseMatrices(*skeleton, true);
    std::vector<Mat34> moves = PoseMatrices(*skeleton, false);
    // Undoing the bind pose first takes a vertex into the bone's own space, then the animated pose
    // brings it back out. For an unrotated bone bound at x = 10 and now at x = 12, a vertex at 11
    // becomes 1, then 13.
    for (size_t b = 0; b < moves.size(); ++b) moves[b] = moves[b] * Inverse(bind[b]);
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const MeshVertex& vertex = mesh.vertices[v];
        float total = 0;
        Vec3 sum;
        for (int i = 0; i < kMaxInfluences; ++i) {
            const float weight = vertex.weights[static_cast<size_t>(i)];
            const size_t bone = vertex.bones[static_cast<size_t>(i)];
            // SetMeshVertexBone checks a bone only against kSwMaxBones, so an index can lie past
            // this skeleton's end. The negated test also drops a NaN weight.
            if (!(weight > 0) || bone >= moves.size()) continue;
            sum = sum + moves[bone].Apply(vertex.position) * weight;
            total += weight;
        }
        // Dividing by the weights actually used keeps the blend an average even when they don't
        // sum to 1: weights 1 and 3 count as 0.25 and 0.75. With none used, the vertex stays put.
        out[v] = total > 0 ? sum * (1.0f / total) : vertex.position;
    }
}

}  // namespace solidwerk

extern "C" {

SwSkeleton* CreateSkeleton(int32_t boneCount) {
    if (boneCount < 1 || boneCount > kSwMaxBones) return nullptr;
    return solidwerk::OrOnFailure(
        [&]() -> SwSkeleton* {
            auto skeleton = std::make_unique<SkeletonItem>();
            skeleton->bones.resize(static_cast<size_t>(boneCount));
            skeleton->boneTable.resize(static_cast<size_t>(boneCount));
            for (size_t b = 0; b < skeleton->bones.size(); ++b) {
                SwBone& bone = skeleton->bones[b];
                bone.parent = -1;
                // A w of 1 with x, y and z at 0 is the identity rotation.
                bone.bindOrientation[3] = bone.orientation[3] = 1;
                // The table points into the bones vector, so that vector must not be resized
                // afterwards.
                skeleton->boneTable[b] = &bone;
            }
            skeleton->head.boneCount = boneCount;
            skeleton->head.bones = skeleton->boneTable.data();
            skeleton->head.currentAction = -1;
            InitList(&skeleton->head.motions);
            return &skeleton.release()->head;
        },
        static_cast<SwSkeleton*>(nullptr));
}

void DeleteSkeleton(SwSkeleton* skeleton) {
    if (skeleton == nullptr) return;
    for (solidwerk::MeshItem* mesh : solidwerk::Live().meshes) {
        // A mesh that holds the skeleton owns it, so the reset frees it and the early return
        // prevents a second free below.
        if (mesh->skeleton.get() == ItemOf(skeleton)) {
            mesh->skeleton.reset();
            mesh->head.skeleton = nullptr;
            return;
        }
    }
    std::unique_ptr<SkeletonItem> owned(ItemOf(skeleton));
}

void SetSkeletonBoneParent(SwSkeleton* skeleton, int32_t bone, int32_t parent) {
    if (skeleton == nullptr || bone < 0 || bone >= skeleton->boneCount || parent < -1 || parent >= bone) return;
    ItemOf(skeleton)->bones[static_cast<size_t>(bone)].parent = parent;
}

void SetMeshSkeleton(SwMesh* handle, SwSkeleton* skeleton) {
    if (handle == nullptr) return;
    solidwerk::MeshItem* mesh = ItemOf(handle);
    if (mesh->skeleton.get() == ItemOf(skeleton)) return;
    for (const solidwerk::MeshItem* other : solidwerk::Live().meshes) {
        // Two meshes owning one skeleton would both free it.
        if (skeleton != nullptr && other->skeleton.get() == ItemOf(skeleton)) return;
    }
    mesh->skeleton.reset(skeleton != nullptr ? ItemOf(skeleton) : nullptr);
    mesh->head.skeleton = skeleton;
}

void SetMeshVertexBone(SwMesh* handle, int32_t vertex, int32_t slot, int32_t bone, float weight) {
    if (handle == nullptr || slot < 0 || slot >= solidwerk::kMaxInfluences || bone < 0 || bone >= kSwMaxBones ||
        !std::isfinite(weight) || weight < 0) {
        return;
    }
    solidwerk::MeshItem* mesh = ItemOf(handle);
    if (vertex < 0 || static_cast<size_t>(vertex) >= mesh->vertices.size()) return;
    solidwerk::MeshVertex& v = mesh->vertices[static_cast<size_t>(vertex)];
    // The cap of 256 bones keeps the index within a byte.
    v.bones[static_cast<size_t>(slot)] = static_cast<uint8_t>(bone);
    v.weights[static_cast<size_t>(slot)] = weight;
    // Weights affect the skinned shape, so normals computed earlier may no longer fit it.
    mesh->normalsDirty = true;
}

void SetBonePqObject(SwBone* bone, PqObjectId object) {
    if (bone != nullptr) bone->object = object;
}

PqObjectId GetBonePqObject(const SwBone* bone) {
    return bone != nullptr ? bone->object : 0;
}

void SetBonePosition(SwBone* bone, const float* values, int32_t mode) {
    if (bone == nullptr || values == nullptr || (mode != 1 && mode != 2)) return;
    std::copy_n(values, 3, bone->position);
    // Writing both poses leaves the bone with no move of its own from the bind pose.
    if (mode == 1) std::copy_n(values, 3, bone->bindPosition);
}

void SetBoneOrientation(SwBone* bone, const float* values, int32_t mode) {
    if (bone == nullptr || values == nullptr || (mode != 1 && mode != 2)) return;
    std::copy_n(values, 4, bone->orientation);
    if (mode == 1) std::copy_n(values, 4, bone->bindOrientation);
}

// FNV-1a over the bone count and each bone's parent: two skeletons of the
// same shape share it, whatever their poses.
uint32_t CalcSkeletonChecksum(SwSkeleton* skeleton) {
    if (skeleton == nullptr) return 0;
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            // Taking bytes by shifting, lowest first, gives the same hash on any byte order. A
            // root's -1 goes in as four 0xFF bytes.
            hash ^= (static_cast<uint32_t>(value) >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    };
    mix(skeleton->boneCount);
    for (int32_t b = 0; b < skeleton->boneCount; ++b) mix(skeleton->bones[b]->parent);
    skeleton->checksum = hash;
    return hash;
}

}  // extern "C"
