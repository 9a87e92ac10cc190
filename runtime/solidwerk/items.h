// The engine's own side of its items. Each public record (SwMesh, SwScene,
// SwViewport, SwSkeleton) is the first member of a larger item that holds
// what callers never see; the engine converts between the two with the
// helpers below. The live meshes, scenes and viewports are known to the
// engine, so deleting any item takes it out of everything that refers to it.
#ifndef ORBELIN_RUNTIME_SOLIDWERK_ITEMS_H
#define ORBELIN_RUNTIME_SOLIDWERK_ITEMS_H

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "solidwerk/math3d.h"
#include "solidwerk/solidwerk.h"

namespace solidwerk {

constexpr int kMaxInfluences = 4;

struct MeshVertex {
    Vec3 position;
    uint32_t color = 0;
    bool hasColor = false;
    std::array<uint8_t, kMaxInfluences> bones{};
    std::array<float, kMaxInfluences> weights{};
};

struct MeshTriangle {
    int32_t corners[3] = {0, 0, 0};
    uint32_t color = 0;
    int32_t flags = 0;
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
    uint32_t smoothingGroups = 0;
    int32_t materialSlot = 0;
};

struct SkeletonItem {
    SkeletonItem() = default;
    SkeletonItem(const SkeletonItem&) = delete;
    SkeletonItem& operator=(const SkeletonItem&) = delete;
    ~SkeletonItem() { FreeList(&head.motions); }
    SwSkeleton head{};
    std::vector<SwBone> bones;
    std::vector<SwBone*> boneTable;  // what head.bones points at
};

struct MeshItem {
    SwMesh head{};
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    std::vector<Vec3> cornerNormals;  // three a triangle, from the rest pose
    bool normalsDirty = true;
    bool hasWeights = false;
    Vec3 boundsMin, boundsMax;
    Vec3 modelPosition, modelAngles, pivot;
    Vec3 worldPosition;  // what GetMeshPosition reports
    bool hidden = false;
    bool pickable = true;
    int32_t cullMode = 0x20;
    int32_t shadeMode = 3;
    int32_t renderMode = 0x7F00000;
    int32_t billboardMode = 0;
    SwViewport* viewport = nullptr;
    PqObjectId object = 0;
    std::unique_ptr<SwMaterial> defaultMaterial;
    std::array<SwMaterial*, kSwMeshMaterialSlots> slots{};
    std::vector<SwLight*> lights;
    MeshItem* parent = nullptr;
    std::vector<MeshItem*> children;
    int32_t sceneCount = 0;
    std::unique_ptr<SkeletonItem> skeleton;
};

struct SceneItem {
    SwScene head{};
    SwCamera* activeCamera = nullptr;
    std::vector<MeshItem*> meshes;
    std::vector<SwCamera*> cameras;
    std::vector<SwLight*> lights;
    std::vector<SwMaterial*> materials;
};

struct ViewportItem {
    SwViewport head{};
    uint32_t* surface = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t type = 0;
    float scissor[4] = {0, 0, 0, 0};  // x0, x1, y0, y1
    std::vector<float> depth;         // of the surface, 1/z, 0 far away
    int32_t superSample = 1;          // samples a side: 1, 2 or 4
    std::vector<uint32_t> superPixels;
    std::vector<float> superDepth;
};

inline MeshItem* ItemOf(SwMesh* mesh) { return reinterpret_cast<MeshItem*>(mesh); }
inline const MeshItem* ItemOf(const SwMesh* mesh) { return reinterpret_cast<const MeshItem*>(mesh); }
inline SceneItem* ItemOf(SwScene* scene) { return reinterpret_cast<SceneItem*>(scene); }
inline const SceneItem* ItemOf(const SwScene* scene) { return reinterpret_cast<const SceneItem*>(scene); }
inline ViewportItem* ItemOf(SwViewport* viewport) { return reinterpret_cast<ViewportItem*>(viewport); }
inline const ViewportItem* ItemOf(const SwViewport* viewport) {
    return reinterpret_cast<const ViewportItem*>(viewport);
}
inline SkeletonItem* ItemOf(SwSkeleton* skeleton) { return reinterpret_cast<SkeletonItem*>(skeleton); }

// Every live mesh, scene and viewport, for the clean-up of deletions.
struct LiveItems {
    std::vector<MeshItem*> meshes;
    std::vector<SceneItem*> scenes;
    std::vector<ViewportItem*> viewports;
};
LiveItems& Live();

template <typename T>
void Forget(std::vector<T*>& items, const T* item) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != item) continue;
        items[i] = items.back();
        items.pop_back();
        return;
    }
}

// Removes every occurrence, keeping the order of the rest.
template <typename T, typename U>
bool EraseAll(std::vector<T*>& items, const U* item) {
    const size_t before = items.size();
    std::erase(items, item);
    return items.size() != before;
}

// Runs make; a failed allocation gives fallback, so no exception leaves the
// C interface.
template <typename F, typename R>
R OrOnFailure(F make, R fallback) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return fallback;
    } catch (const std::length_error&) {
        return fallback;
    }
}

// Checked products of sizes that scripts choose: -1 when out of range.
inline int64_t CheckedArea(int64_t a, int64_t b, int64_t cap) {
    if (a < 0 || b < 0) return -1;
    if (a != 0 && b > cap / a) return -1;
    return a * b;
}

// A registered mesh of the given counts (checked by the caller) with its
// default material; throws std::bad_alloc.
MeshItem* NewMeshItem(int32_t vertexCount, int32_t triangleCount, uint32_t color);
// After the vertex or triangle arrays changed size or content.
void MarkChanged(MeshItem& mesh);
// The default material of a new mesh: white, lit by ambient black, opaque.
void InitDefaultMaterial(SwMaterial& material);
// Corner normals of the mesh's triangles over the given vertex positions.
void CornerNormals(const MeshItem& mesh, const std::vector<Vec3>& positions, std::vector<Vec3>& out);
// Normals and bounds from the rest pose, when a change has left them stale.
void PrepareMesh(MeshItem& mesh);
// The mesh's transform without its parents', as the header tells.
Mat34 LocalTransform(const MeshItem& mesh);
// Through the parents as well.
Mat34 WorldTransform(const MeshItem& mesh);
// Vertex positions after skinning (the rest pose for a mesh without bones).
void SkinnedPositions(const MeshItem& mesh, std::vector<Vec3>& out);
// Cleans every reference to a deleted camera, light or material.
void ForgetCamera(const SwCamera* camera);
void ForgetLight(const SwLight* light);
void ForgetMaterial(const SwMaterial* material);
uint32_t PackColor(float red, float green, float blue);

}  // namespace solidwerk

#endif
