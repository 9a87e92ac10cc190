// Meshes: their vertices and triangles, placement, modes, materials, lights
// and children, and the normals and bounds computed from them before drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

using solidwerk::ItemOf;
using solidwerk::MeshItem;
using solidwerk::Vec3;

namespace solidwerk {

// Both counts must be zero or more, because the casts to size_t would turn a negative one into a
// huge size; CreateMesh checks them first.
MeshItem* NewMeshItem(int32_t vertexCount, int32_t triangleCount, uint32_t color) {
    auto mesh = std::make_unique<MeshItem>();
    mesh->vertices.resize(static_cast<size_t>(vertexCount));
    mesh->triangles.resize(static_cast<size_t>(triangleCount));
    for (MeshTriangle& triangle : mesh->triangles) triangle.color = color;
    mesh->defaultMaterial = std::make_unique<SwMaterial>();
    InitDefaultMaterial(*mesh->defaultMaterial);
    mesh->head.node[0][0] = mesh->head.node[1][1] = mesh->head.node[2][2] = 1;
    // Reserving while the unique_ptr still owns the mesh means the push_back after release() needs
    // no allocation. If growing the list failed after the release, nobody would own the mesh.
    Live().meshes.reserve(Live().meshes.size() + 1);
    MarkChanged(*mesh);
    MeshItem* item = mesh.release();
    Live().meshes.push_back(item);
    return item;
}

// Call this whenever the vertex or triangle vector changes size, so that the counts in the public
// head stay in step. Setters that only overwrite an element set normalsDirty by themselves.
void MarkChanged(MeshItem& mesh) {
    mesh.head.vertexCount = static_cast<int32_t>(mesh.vertices.size());
    mesh.head.polygonCount = static_cast<int32_t>(mesh.triangles.size());
    mesh.normalsDirty = true;
}

// A corner's normal blends the faces around its vertex that share a
// smoothing group with its own face; the vertex-to-face table keeps this
// linear in the mesh's size for ordinary meshes.
void CornerNormals(const MeshItem& mesh, const std::vector<Vec3>& positions, std::vector<Vec3>& out) {
    const size_t vertexCount = positions.size();
    const size_t triangleCount = mesh.triangles.size();
    // AddMeshTriPolygon stores corners unchecked, so a triangle may name a vertex that does not
    // exist. All three passes must skip the same triangles: if the counting and filling passes
    // disagreed, the entries would no longer fit their ranges.
    const auto valid = [vertexCount](const MeshTriangle& t) {
        return std::all_of(std::begin(t.corners), std::end(t.corners),
                           [vertexCount](int32_t v) { return v >= 0 && static_cast<size_t>(v) < vertexCount; });
    };
    std::vector<Vec3> faceNormals(triangleCount);
    std::vector<uint32_t> firstFace(vertexCount + 1, 0);
    for (size_t t = 0; t < triangleCount; ++t) {
        const MeshTriangle& triangle = mesh.triangles[t];
        if (!valid(triangle)) continue;
        const Vec3 a = positions[static_cast<size_t>(triangle.corners[0])];
        const Vec3 b = positions[static_cast<size_t>(triangle.corners[1])];
        const Vec3 c = positions[static_cast<size_t>(triangle.corners[2])];
        faceNormals[t] = Cross(b - a, c - a);  // its length weighs larger faces more
        // The count for vertex v goes one place higher, so that the running sum below leaves the
        // start of v's range at v and its end at v + 1.
        for (int32_t v : triangle.corners) ++firstFace[static_cast<size_t>(v) + 1];
    }
    // Turns counts into offsets. Triangles 0,1,2 and 0,2,3 give counts {0,2,1,2,1} and sums
    // {0,2,3,5,6}, so vertex 2 owns entries 3 and 4 of the face table.
    for (size_t v = 0; v < vertexCount; ++v) firstFace[v + 1] += firstFace[v];
    std::vector<uint32_t> faces(firstFace[vertexCount]);
    // A separate write position for each vertex, since firstFace must keep the range starts for
    // the blending pass.
    std::vector<uint32_t> fill(firstFace.begin(), firstFace.end() - 1);
    for (size_t t = 0; t < triangleCount; ++t) {
        const MeshTriangle& triangle = mesh.triangles[t];
        if (!valid(triangle)) continue;
        for (int32_t v : triangle.corners) faces[fill[static_cast<size_t>(v)]++] = static_cast<uint32_t>(t);
    }
    // Corner k of triangle t is stored at t * 3 + k. Skipped triangles keep zero vectors, so the
    // numbering does not shift.
    out.assign(triangleCount * 3, Vec3{});
    for (size_t t = 0; t < triangleCount; ++t) {
        const MeshTriangle& triangle = mesh.triangles[t];
        if (!valid(triangle)) continue;
        for (int k = 0; k < 3; ++k) {
            Vec3 sum = faceNormals[t];
            // A face in no smoothing group stays flat: all three corners take its own normal.
            if (triangle.smoothingGroups != 0) {
                const auto v = static_cast<size_t>(triangle.corners[k]);
                // The sum restarts from zero because the face is in its own vertex's list and
                // would otherwise count twice.
                sum = Vec3{};
                for (uint32_t i = firstFace[v]; i < firstFace[v + 1]; ++i) {
                    const MeshTriangle& other = mesh.triangles[faces[i]];
                    // Groups are bits, and one shared bit is enough: masks 3 and 6 blend through
                    // bit 1, while 1 and 2 keep a hard edge.
                    if ((other.smoothingGroups & triangle.smoothingGroups) != 0) sum = sum + faceNormals[faces[i]];
                }
            }
            out[t * 3 + static_cast<size_t>(k)] = Normalized(sum);
        }
    }
}

// Does nothing until a setter has marked the mesh, so it is cheap to call before each use. It
// refreshes corner normals, bounds and hasWeights together, all from the unplaced vertex
// positions.
void PrepareMesh(MeshItem& mesh) {
    if (!mesh.normalsDirty) return;
    std::vector<Vec3> positions(mesh.vertices.size());
    mesh.hasWeights = false;
    Vec3 low{0, 0, 0}, high{0, 0, 0};
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const MeshVertex& vertex = mesh.vertices[v];
        const Vec3 p = vertex.position;
        positions[v] = p;
        // The first vertex seeds both ends. Starting from the origin would stretch the box of a
        // mesh spanning x 5 to 9 down to 0; only a mesh without vertices keeps zero bounds.
        if (v == 0) low = high = p;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        for (float w : vertex.weights) mesh.hasWeights = mesh.hasWeights || w > 0;
    }
    CornerNormals(mesh, positions, mesh.cornerNormals);
    mesh.boundsMin = low;
    mesh.boundsMax = high;
    // Cleared last, so if an allocation in CornerNormals throws, the mesh stays marked and the
    // next call tries again.
    mesh.normalsDirty = false;
}

Mat34 LocalTransform(const MeshItem& mesh) {
    const Mat34 node = Mat34::FromArray(mesh.head.node);
    const Mat34 rotation =
        RotationFromDegrees(mesh.modelAngles.x, mesh.modelAngles.y, mesh.modelAngles.z);
    // Read from right to left: the pivot goes to the origin, the mesh turns, moves out by position
    // plus pivot, then passes through the node matrix. With pivot (1,0,0), position (5,0,0), 90
    // degrees about z and an identity node, point (2,0,0) becomes (1,0,0), then (0,1,0), then
    // (6,1,0).
    return node * Mat34::Translation(mesh.modelPosition + mesh.pivot) * rotation * Mat34::Translation(-mesh.pivot);
}

// Each parent multiplies from the left, so the mesh's own placement applies first and the root's
// last. The walk ends because AttachChildToNode refuses cycles.
Mat34 WorldTransform(const MeshItem& mesh) {
    Mat34 world = LocalTransform(mesh);
    for (const MeshItem* parent = mesh.parent; parent != nullptr; parent = parent->parent) {
        world = LocalTransform(*parent) * world;
    }
    return world;
}

}  // namespace solidwerk

namespace {

bool ValidVertex(const MeshItem* mesh, int32_t n) {
    return n >= 0 && static_cast<size_t>(n) < mesh->vertices.size();
}

bool ValidTriangle(const MeshItem* mesh, int32_t n) {
    return n >= 0 && static_cast<size_t>(n) < mesh->triangles.size();
}

// The search starts at the mesh itself, so a mesh counts as its own ancestor; this is how
// attaching one to itself is refused.
bool IsAncestor(const MeshItem* candidate, const MeshItem* mesh) {
    for (const MeshItem* m = mesh; m != nullptr; m = m->parent) {
        if (m == candidate) return true;
    }
    return false;
}

void Detach(MeshItem* child) {
    if (child->parent == nullptr) return;
    // The parent's list has to be cleaned before the pointer is cleared, since the pointer is the
    // way to that list.
    solidwerk::EraseAll(child->parent->children, child);
    child->parent = nullptr;
}

}  // namespace

extern "C" {

// The handle is the address of the item's head, from which ItemOf gets back to the full item.
// Counts outside the limits give null before anything is allocated.
SwMesh* CreateMesh(int32_t vertexCount, int32_t polygonCount, uint32_t color) {
    if (vertexCount < 0 || vertexCount > kSwMaxVertices || polygonCount < 0 || polygonCount > kSwMaxTriangles) {
        return nullptr;
    }
    return solidwerk::OrOnFailure(
        [&]() -> SwMesh* { return &solidwerk::NewMeshItem(vertexCount, polygonCount, color)->head; },
        static_cast<SwMesh*>(nullptr));
}

// Children are not deleted with their parent but become roots. Materials in the slots also stay,
// as the mesh holds only plain pointers to them; its default material goes with it.
void DeleteMesh(SwMesh* handle) {
    if (handle == nullptr) return;
    MeshItem* mesh = ItemOf(handle);
    Detach(mesh);
    // Detach is not used here because it would erase from the very list this loop is walking.
    for (MeshItem* child : mesh->children) child->parent = nullptr;
    for (solidwerk::SceneItem* scene : solidwerk::Live().scenes) solidwerk::EraseAll(scene->meshes, mesh);
    solidwerk::Forget(solidwerk::Live().meshes, mesh);
    // Frees the mesh at the end of the function, once the parent, the children, the scenes and the
    // live list have let go of it.
    std::unique_ptr<MeshItem> owned(mesh);
}

// A mesh with no vertices, no triangles or a corner out of range is deleted here, so its handle
// must not be used again. A mesh that passes has its normals and bounds prepared at once.
SwMesh* ValidateMesh(SwMesh* handle, int32_t /*flags*/) {
    if (handle == nullptr) return nullptr;
    MeshItem* mesh = ItemOf(handle);
    const bool valid = !mesh->vertices.empty() && !mesh->triangles.empty() &&
                       std::all_of(mesh->triangles.begin(), mesh->triangles.end(), [mesh](const auto& t) {
                           return ValidVertex(mesh, t.corners[0]) && ValidVertex(mesh, t.corners[1]) &&
                                  ValidVertex(mesh, t.corners[2]);
                       });
    if (!valid) {
        DeleteMesh(handle);
        return nullptr;
    }
    const bool prepared = solidwerk::OrOnFailure(
        [mesh] {
            solidwerk::PrepareMesh(*mesh);
            return true;
        },
        false);
    return prepared ? handle : nullptr;
}

// Computes normals and bounds ahead of the first use. If that fails, the mesh stays marked and a
// later PrepareMesh repeats the work.
void ActivateMesh(SwMesh* handle) {
    if (handle == nullptr) return;
    MeshItem* mesh = ItemOf(handle);
    solidwerk::OrOnFailure(
        [mesh] {
            solidwerk::PrepareMesh(*mesh);
            return true;
        },
        false);
}

void SetMeshPqObject(SwMesh* mesh, PqObjectId object) {
    if (mesh != nullptr) ItemOf(mesh)->object = object;
}

PqObjectId GetMeshPqObject(const SwMesh* mesh) {
    return mesh != nullptr ? ItemOf(mesh)->object : 0;
}

// Returns the new vertex's index, which follows those made by CreateMesh: a mesh created with 8
// vertices returns 8 first. -1 stands for a null handle, a full mesh or a failed allocation.
int32_t AddMeshVertex(SwMesh* handle, float x, float y, float z) {
    if (handle == nullptr) return -1;
    MeshItem* mesh = ItemOf(handle);
    if (mesh->vertices.size() >= static_cast<size_t>(kSwMaxVertices)) return -1;
    return solidwerk::OrOnFailure(
        [&] {
            solidwerk::MeshVertex vertex;
            vertex.position = {x, y, z};
            mesh->vertices.push_back(vertex);
            solidwerk::MarkChanged(*mesh);
            return static_cast<int32_t>(mesh->vertices.size() - 1);
        },
        -1);
}

void SetMeshVertex(SwMesh* handle, int32_t n, float x, float y, float z) {
    if (handle == nullptr || !ValidVertex(ItemOf(handle), n)) return;
    MeshItem* mesh = ItemOf(handle);
    mesh->vertices[static_cast<size_t>(n)].position = {x, y, z};
    // The vertex count is unchanged, so the flag is enough; bounds as well as normals depend on
    // the position.
    mesh->normalsDirty = true;
}

// Normals and bounds do not depend on colour, so the mesh is not marked for recomputing.
void SetMeshVertexColor(SwMesh* handle, int32_t n, int32_t red, int32_t green, int32_t blue) {
    if (handle == nullptr || !ValidVertex(ItemOf(handle), n)) return;
    solidwerk::MeshVertex& vertex = ItemOf(handle)->vertices[static_cast<size_t>(n)];
    vertex.color = solidwerk::PackColor(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
    vertex.hasColor = true;
}

// Corners are not compared with the vertex count, so triangles can be added before their vertices.
// Until those exist, CornerNormals skips the triangle and ValidateMesh would delete the mesh.
int32_t AddMeshTriPolygon(SwMesh* handle, int32_t a, int32_t b, int32_t c, uint32_t color, int32_t flags) {
    if (handle == nullptr) return -1;
    MeshItem* mesh = ItemOf(handle);
    if (mesh->triangles.size() >= static_cast<size_t>(kSwMaxTriangles)) return -1;
    return solidwerk::OrOnFailure(
        [&] {
            solidwerk::MeshTriangle triangle;
            triangle.corners[0] = a;
            triangle.corners[1] = b;
            triangle.corners[2] = c;
            triangle.color = color;
            triangle.flags = flags;
            mesh->triangles.push_back(triangle);
            solidwerk::MarkChanged(*mesh);
            return static_cast<int32_t>(mesh->triangles.size() - 1);
        },
        -1);
}

// Replaces corners, colour and flags only; texture coordinates, smoothing groups and material slot
// stay as they were.
void SetMeshTriPolygon(SwMesh* handle, int32_t n, int32_t a, int32_t b, int32_t c, uint32_t color, int32_t flags) {
    if (handle == nullptr || !ValidTriangle(ItemOf(handle), n)) return;
    MeshItem* mesh = ItemOf(handle);
    solidwerk::MeshTriangle& triangle = mesh->triangles[static_cast<size_t>(n)];
    triangle.corners[0] = a;
    triangle.corners[1] = b;
    triangle.corners[2] = c;
    triangle.color = color;
    triangle.flags = flags;
    mesh->normalsDirty = true;
}

// Coordinates belong to the triangle's corners, not to the vertices, so two triangles sharing a
// vertex can map it to different places in a picture.
void SetMeshTriTexCoords(SwMesh* handle, int32_t n, float u0, float v0, float u1, float v1, float u2, float v2) {
    if (handle == nullptr || !ValidTriangle(ItemOf(handle), n)) return;
    solidwerk::MeshTriangle& triangle = ItemOf(handle)->triangles[static_cast<size_t>(n)];
    const float u[3] = {u0, u1, u2}, v[3] = {v0, v1, v2};
    std::copy_n(u, 3, triangle.u);
    std::copy_n(v, 3, triangle.v);
}

// The value is a bit mask, not a group number: 5 puts the face in the groups of bits 0 and 2, and
// 0 makes it flat.
void SetMeshFaceSmoothG(SwMesh* handle, int32_t face, int32_t group) {
    if (handle == nullptr || !ValidTriangle(ItemOf(handle), face)) return;
    MeshItem* mesh = ItemOf(handle);
    mesh->triangles[static_cast<size_t>(face)].smoothingGroups = static_cast<uint32_t>(group);
    mesh->normalsDirty = true;
}

int32_t GetMeshFaceSmoothG(const SwMesh* handle, int32_t face) {
    if (handle == nullptr || !ValidTriangle(ItemOf(handle), face)) return 0;
    return static_cast<int32_t>(ItemOf(handle)->triangles[static_cast<size_t>(face)].smoothingGroups);
}

// Placement needs no recomputing of normals or bounds, which are kept in the mesh's own space; the
// transforms are built from these fields on request.
void SetMeshModelPosition(SwMesh* mesh, float x, float y, float z) {
    if (mesh != nullptr) ItemOf(mesh)->modelPosition = {x, y, z};
}

const float* GetMeshModelPosition(const SwMesh* mesh) {
    return mesh != nullptr ? &ItemOf(mesh)->modelPosition.x : nullptr;
}

// Changed by the next call for the same mesh.
const float* GetMeshPosition(const SwMesh* handle) {
    if (handle == nullptr) return nullptr;
    auto* mesh = const_cast<MeshItem*>(ItemOf(handle));
    // The mesh's position is the place where its pivot lands. Rotation leaves the pivot fixed, so
    // a root with an identity node, pivot (1,0,0) and position (5,0,0) reports (6,0,0) at any
    // angle. The result is stored in the mesh because the caller receives a pointer, hence the
    // const_cast.
    mesh->worldPosition = solidwerk::WorldTransform(*mesh).Apply(mesh->pivot);
    return &mesh->worldPosition.x;
}

void SetMeshModelAngles(SwMesh* mesh, float x, float y, float z) {
    if (mesh != nullptr) ItemOf(mesh)->modelAngles = {x, y, z};
}

// With zero angles the two pivot shifts in LocalTransform cancel out, so the vertices stay put,
// yet GetMeshPosition still follows the pivot.
void SetMeshPivot(SwMesh* mesh, float x, float y, float z) {
    if (mesh != nullptr) ItemOf(mesh)->pivot = {x, y, z};
}

const float* GetMeshPivot(const SwMesh* mesh) {
    return mesh != nullptr ? &ItemOf(mesh)->pivot.x : nullptr;
}

void HideMesh(SwMesh* mesh) {
    if (mesh != nullptr) ItemOf(mesh)->hidden = true;
}

void ShowMesh(SwMesh* mesh) {
    if (mesh != nullptr) ItemOf(mesh)->hidden = false;
}

int32_t IsHiddenMesh(const SwMesh* mesh) {
    return mesh != nullptr && ItemOf(mesh)->hidden ? 1 : 0;
}

void SetMeshPickable(SwMesh* mesh, int32_t pickable) {
    if (mesh != nullptr) ItemOf(mesh)->pickable = pickable != 0;
}

int32_t IsMeshPickable(const SwMesh* mesh) {
    return mesh != nullptr && ItemOf(mesh)->pickable ? 1 : 0;
}

void SetMeshCullMode(SwMesh* mesh, int32_t mode) {
    if (mesh != nullptr) ItemOf(mesh)->cullMode = mode;
}

int32_t GetMeshCullMode(const SwMesh* mesh) {
    return mesh != nullptr ? ItemOf(mesh)->cullMode : 0;
}

void SetMeshShadeMode(SwMesh* mesh, int32_t mode) {
    if (mesh != nullptr) ItemOf(mesh)->shadeMode = mode;
}

int32_t GetMeshShadeMode(const SwMesh* mesh) {
    return mesh != nullptr ? ItemOf(mesh)->shadeMode : 0;
}

void SetMeshRenderMode(SwMesh* mesh, int32_t mode) {
    if (mesh != nullptr) ItemOf(mesh)->renderMode = mode;
}

int32_t GetMeshRenderMode(const SwMesh* mesh) {
    return mesh != nullptr ? ItemOf(mesh)->renderMode : 0;
}

void SetMeshViewport(SwMesh* mesh, SwViewport* viewport) {
    if (mesh != nullptr) ItemOf(mesh)->viewport = viewport;
}

// Drawn by someone else: a scene or a parent mesh.
int32_t IsMeshAssigned(const SwMesh* mesh) {
    if (mesh == nullptr) return 0;
    return ItemOf(mesh)->sceneCount > 0 || ItemOf(mesh)->parent != nullptr ? 1 : 0;
}

int32_t IsMeshAssignedToScene(const SwMesh* mesh) {
    return mesh != nullptr && ItemOf(mesh)->sceneCount > 0 ? 1 : 0;
}

void SetMeshBillboardMode(SwMesh* mesh, int32_t mode) {
    if (mesh == nullptr) return;
    // Accepts 0 or a single bit up to 16. A combination such as 3 is ignored and the previous mode
    // remains.
    if (mode == 0 || mode == 1 || mode == 2 || mode == 4 || mode == 8 || mode == 16) ItemOf(mesh)->billboardMode = mode;
}

// The mesh owns this record through a unique_ptr, so callers may edit it but must leave freeing it
// to DeleteMesh.
SwMaterial* GetMeshDefaultMaterial(SwMesh* mesh) {
    return mesh != nullptr ? ItemOf(mesh)->defaultMaterial.get() : nullptr;
}

// Fills the slot without touching any triangle; SetFaceMaterial is what points faces at a slot.
// Null empties it.
void SetMaterial(SwMesh* mesh, SwMaterial* material, int32_t slot, int32_t /*flags*/) {
    if (mesh == nullptr || slot < 0 || slot >= kSwMeshMaterialSlots) return;
    ItemOf(mesh)->slots[static_cast<size_t>(slot)] = material;
}

SwMaterial* GetMaterial(SwMesh* handle, int32_t slot) {
    if (handle == nullptr || slot < 0 || slot >= kSwMeshMaterialSlots) return nullptr;
    MeshItem* mesh = ItemOf(handle);
    SwMaterial* material = mesh->slots[static_cast<size_t>(slot)];
    // Only slot 0 falls back to the default material; any other empty slot gives null.
    return material != nullptr || slot != 0 ? material : mesh->defaultMaterial.get();
}

void SetFaceMaterial(SwMesh* handle, int32_t slot, SwMaterial* material, int32_t first, int32_t count) {
    if (handle == nullptr || slot < 0 || slot >= kSwMeshMaterialSlots || first < 0 || count < 0) return;
    MeshItem* mesh = ItemOf(handle);
    // Added in 64 bits, because first 2147483647 with count 1 would overflow int32_t and could
    // slip past the range check.
    const int64_t end = static_cast<int64_t>(first) + count;
    if (end > static_cast<int64_t>(mesh->triangles.size())) return;
    // Reached only when the whole range fits, so a refused call changes neither slot nor faces. A
    // count of 0 still sets the slot.
    mesh->slots[static_cast<size_t>(slot)] = material;
    for (int64_t t = first; t < end; ++t) mesh->triangles[static_cast<size_t>(t)].materialSlot = slot;
}

SwMaterial* GetFaceMaterial(SwMesh* handle, int32_t face, int32_t fallback) {
    if (handle == nullptr || !ValidTriangle(ItemOf(handle), face)) return nullptr;
    MeshItem* mesh = ItemOf(handle);
    // SetFaceMaterial checks a slot before storing it in a triangle, and this index relies on
    // that; other code that writes materialSlot has to do the same.
    SwMaterial* material = mesh->slots[static_cast<size_t>(mesh->triangles[static_cast<size_t>(face)].materialSlot)];
    if (material == nullptr && fallback != 0) material = mesh->defaultMaterial.get();
    return material;
}

SwMaterial* GetMaterialByName(SwMesh* handle, const char* name) {
    if (handle == nullptr || name == nullptr) return nullptr;
    MeshItem* mesh = ItemOf(handle);
    const auto named = [name](const SwMaterial* m) {
        // The comparison stops at the size of the name field, so a name that fills it without a
        // terminator is not read past its end.
        return m != nullptr && std::strncmp(m->name, name, sizeof m->name) == 0;
    };
    // The default material is tried before the slots, so it wins when names are equal; among the
    // slots the lowest match is returned.
    if (named(mesh->defaultMaterial.get())) return mesh->defaultMaterial.get();
    for (SwMaterial* material : mesh->slots) {
        if (named(material)) return material;
    }
    return nullptr;
}

void RemoveMaterialFromMesh(SwMaterial* material, SwMesh* mesh) {
    if (material == nullptr || mesh == nullptr) return;
    // Taken by reference so that clearing reaches the slot itself. Faces keep their slot number
    // and find it empty afterwards.
    for (SwMaterial*& slot : ItemOf(mesh)->slots) {
        if (slot == material) slot = nullptr;
    }
}

void AssignLightToMesh(SwLight* light, SwMesh* handle) {
    if (light == nullptr || handle == nullptr) return;
    MeshItem* mesh = ItemOf(handle);
    // A light is listed at most once, so assigning it again has no effect.
    if (std::find(mesh->lights.begin(), mesh->lights.end(), light) != mesh->lights.end()) return;
    solidwerk::OrOnFailure(
        [&] {
            mesh->lights.push_back(light);
            return true;
        },
        false);
}

void RemoveLightFromMesh(SwLight* light, SwMesh* mesh) {
    if (light == nullptr || mesh == nullptr) return;
    solidwerk::EraseAll(ItemOf(mesh)->lights, light);
}

// A mesh has one parent; attaching it elsewhere moves it, and a mesh never
// becomes its own ancestor.
void AttachChildToNode(SwMesh* parentHandle, SwMesh* childHandle) {
    if (parentHandle == nullptr || childHandle == nullptr) return;
    MeshItem* parent = ItemOf(parentHandle);
    MeshItem* child = ItemOf(childHandle);
    // Attaching a mesh below itself or one of its descendants would close a loop, and
    // WorldTransform would never reach a root.
    if (IsAncestor(child, parent) || child->parent == parent) return;
    solidwerk::OrOnFailure(
        [&] {
            // Space is reserved before the child leaves its old parent. If that allocation fails
            // the hierarchy is unchanged, and after it the push_back cannot fail for lack of
            // memory.
            parent->children.reserve(parent->children.size() + 1);
            Detach(child);
            parent->children.push_back(child);
            child->parent = parent;
            return true;
        },
        false);
}

// Acts only when the given parent is the child's current one, so a stale pairing cannot take the
// child from a newer parent.
void DetachChildFromNode(SwMesh* parent, SwMesh* child) {
    if (parent == nullptr || child == nullptr || ItemOf(child)->parent != ItemOf(parent)) return;
    Detach(ItemOf(child));
}

}  // extern "C"
