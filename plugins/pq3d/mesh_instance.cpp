// The rows of the class Mesh that act on one existing mesh: placement,
// pivot, modes, visibility, textures, materials, lights, children, picking,
// counts and name.
#include <cstdint>

#include "plugins/pq3d/display.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/mesh_object.h"
#include "sequencer/sequencer.h"

namespace pq3d::mesh {
namespace {

// Picture objects whose flags carry 0x80 draw with their transparency; the
// 0x2 bit chooses slot 1 over slot 0 for the two-argument Texture.Set.
constexpr uint32_t kPictureTransparent = 0x80;
// Belongs to the picture, not to the mesh: the same picture goes to the same slot on every mesh it
// is put on.
constexpr uint32_t kPictureSecondSlot = 0x2;

// The mesh object and its engine mesh, both non-null, or neither.
struct LiveMesh {
    PqObject* object = nullptr;
    ObjectExtra* extra = nullptr;
    SwMesh* mesh = nullptr;
    // Testing the engine mesh is enough, because Find fills the three pointers together or not at
    // all.
    explicit operator bool() const { return mesh != nullptr; }
};

// The gate nearly every row goes through. A dead id, an object of another kind and a mesh object
// without an engine mesh all give an empty result, which the rows turn into doing nothing or a
// neutral value.
LiveMesh Find(PqObjectId id) {
    LiveMesh live;
    ObjectExtra* extra = ExtraOf(id, kKindMesh);
    if (extra == nullptr || extra->engineItem == nullptr) return live;
    live.object = GetPqObject(id);
    live.extra = extra;
    live.mesh = static_cast<SwMesh*>(extra->engineItem);
    return live;
}

// The model position plus the object's position, per axis.
float PlacedAxis(const LiveMesh& live, int axis) {
    // Creation puts a stacked position in the model part and PositionSet writes the object part.
    // With 1 in the model and 5 in the object, the axis reads 6.
    const float* model = GetMeshModelPosition(live.mesh);
    return (model != nullptr ? model[axis] : 0.0f) + live.object->position[axis];
}

// Reads the engine's pivot rather than the copy PivotSet keeps in the class fields.
float PivotAxis(PqObjectId id, int axis) {
    const LiveMesh live = Find(id);
    if (!live) return 0;
    const float* pivot = GetMeshPivot(live.mesh);
    return pivot != nullptr ? pivot[axis] : 0.0f;
}

// The rotation words need no engine mesh: a live mesh object is enough.
PqObject* MeshObject(PqObjectId id) {
    return CheckObjectType(id, kKindMesh) != 0 ? GetPqObject(id) : nullptr;
}

float RotationAxis(PqObjectId id, int axis) {
    const PqObject* object = MeshObject(id);
    // For an object carrying the quaternion flag the three angles are not reported, and each axis
    // reads 0.
    if (object == nullptr || (object->flags & kMeshQuaternion) != 0) return 0;
    return object->rotation[axis];
}

// Empties a slot of the default material, dropping its picture.
void ClearTextureSlot(SwMaterial* material, int32_t slot) {
    SwTexture* texture = GetMaterialTexture(material, slot);
    // The picture is released before the slot is overwritten, while the texture still holds it.
    if (texture != nullptr && texture->image != nullptr) ReleaseTexturePicture(texture);
    SetMaterialTexture(material, slot, nullptr, 1);
}

// The picture's record when the id is a live picture object with one.
const PqObjectInfo* PictureImage(PqObjectId picture) {
    // The kind is checked first, so the object fetched on the next line is known to exist.
    if (CheckObjectType(picture, kKindPicture) == 0) return nullptr;
    return GetPqObject(picture)->info;
}

// The id must have passed PictureImage already, since the object is used here without a check.
void PutTexture(SwMaterial* material, int32_t slot, PqObjectId picture) {
    const PqObject* object = GetPqObject(picture);
    // Mode 2 is for pictures that draw with transparency, mode 1 for the rest.
    const int32_t mode = (object->flags & kPictureTransparent) != 0 ? 2 : 1;
    SwTexture* texture = SetMaterialTexture(material, slot, object->info, mode);
    // Leaves before a reference is taken, so a refused texture does not keep the picture alive.
    if (texture == nullptr) return;
    // The id and the reference go together: the texture remembers which picture object it holds,
    // and the reference records that use on the picture.
    texture->pictureObject = picture;
    AddObjectReference(picture);
}

// Lets the lookups pass an engine result straight through, with a missing material becoming id 0.
PqObjectId MaterialObject(const SwMaterial* material) {
    return material != nullptr ? GetMaterialPqObject(material) : 0;
}

}  // namespace

// Both handles are resolved before anything changes, so one bad id leaves the mesh in its old
// viewport.
void ViewportSet(PqObjectId id, PqObjectId viewport) {
    const LiveMesh live = Find(id);
    SwViewport* engineViewport = ViewportOfObject(viewport);
    if (live && engineViewport != nullptr) SetMeshViewport(live.mesh, engineViewport);
}

void SmoothingGroupSet(PqObjectId id, int32_t face, int32_t group) {
    if (const LiveMesh live = Find(id)) SetMeshFaceSmoothG(live.mesh, face, group);
}

int32_t SmoothingGroupGet(PqObjectId id, int32_t face) {
    const LiveMesh live = Find(id);
    return live ? GetMeshFaceSmoothG(live.mesh, face) : 0;
}

// Writes only the object's part of the position; a model position stacked at creation stays and is
// added on top when read.
void PositionSet(PqObjectId id, float x, float y, float z) {
    const LiveMesh live = Find(id);
    if (!live) return;
    live.object->position[0] = x;
    live.object->position[1] = y;
    live.object->position[2] = z;
    // Hands the object to the function its update callback runs, so the change does not wait for a
    // frame. A user-built mesh before Generate has no such callback at all.
    MeshUpdate(live.object);
}

void PositionGet(PqObjectId id, float* x, float* y, float* z) {
    const LiveMesh live = Find(id);
    if (!live) return;
    *x = PlacedAxis(live, 0);
    *y = PlacedAxis(live, 1);
    *z = PlacedAxis(live, 2);
}

float PositionXGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? PlacedAxis(live, 0) : 0.0f;
}
float PositionYGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? PlacedAxis(live, 1) : 0.0f;
}
float PositionZGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? PlacedAxis(live, 2) : 0.0f;
}

// Stores the angles in the order pitch, yaw, roll, the order the single-axis readers count on.
void RotationSet(PqObjectId id, float pitch, float yaw, float roll) {
    PqObject* object = MeshObject(id);
    if (object == nullptr) return;
    object->rotation[0] = pitch;
    object->rotation[1] = yaw;
    object->rotation[2] = roll;
    MeshUpdate(object);
}

void RotationGet(PqObjectId id, float* pitch, float* yaw, float* roll) {
    const PqObject* object = MeshObject(id);
    if (object == nullptr) return;
    *pitch = object->rotation[0];
    *yaw = object->rotation[1];
    *roll = object->rotation[2];
}

float RotationPitchGet(PqObjectId id) {
    return RotationAxis(id, 0);
}
float RotationYawGet(PqObjectId id) {
    return RotationAxis(id, 1);
}
float RotationRollGet(PqObjectId id) {
    return RotationAxis(id, 2);
}

// Keeps the pivot in two places, the class fields and the engine mesh. Both must be written
// together, or later users of the fields would work with an old pivot.
void PivotSet(PqObjectId id, float x, float y, float z) {
    const LiveMesh live = Find(id);
    if (!live) return;
    MeshFields& fields = ClassFields<MeshFields>(*live.extra);
    fields.pivot[0] = x;
    fields.pivot[1] = y;
    fields.pivot[2] = z;
    SetMeshPivot(live.mesh, x, y, z);
}

void PivotGet(PqObjectId id, float* x, float* y, float* z) {
    // Checked once up front so that a bad handle leaves the caller's variables alone; PivotAxis by
    // itself would write zeros.
    if (!Find(id)) return;
    *x = PivotAxis(id, 0);
    *y = PivotAxis(id, 1);
    *z = PivotAxis(id, 2);
}

float PivotXGet(PqObjectId id) {
    return PivotAxis(id, 0);
}
float PivotYGet(PqObjectId id) {
    return PivotAxis(id, 1);
}
float PivotZGet(PqObjectId id) {
    return PivotAxis(id, 2);
}

// Changes the engine mesh and the object's hidden flag together, as SetUpMesh does when it copies
// the engine's state into that flag. Any value but 0 hides.
void Hide(PqObjectId id, int32_t hide) {
    const LiveMesh live = Find(id);
    if (!live) return;
    if (hide != 0) {
        HideMesh(live.mesh);
        live.object->hidden = 1;
    } else {
        ShowMesh(live.mesh);
        live.object->hidden = 0;
    }
}

void ShadeModeSet(PqObjectId id, int32_t mode) {
    if (const LiveMesh live = Find(id)) SetMeshShadeMode(live.mesh, mode);
}
int32_t ShadeModeGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    // The neutral value 3 is the shade mode a newly created mesh normally has.
    return live ? GetMeshShadeMode(live.mesh) : 3;
}
void CullModeSet(PqObjectId id, int32_t mode) {
    if (const LiveMesh live = Find(id)) SetMeshCullMode(live.mesh, mode);
}
int32_t CullModeGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    // 32 is 0x20, again the usual cull mode of a new mesh.
    return live ? GetMeshCullMode(live.mesh) : 32;
}
void RenderModeSet(PqObjectId id, int32_t mode) {
    if (const LiveMesh live = Find(id)) SetMeshRenderMode(live.mesh, mode);
}
int32_t RenderModeGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    // Not the usual value of a new mesh, which reads 0x7F00000 when no other mode word was left
    // waiting.
    return live ? GetMeshRenderMode(live.mesh) : 0x700000;
}

// Overwrites the object's position with zeros, so a place set earlier through PositionSet is lost.
void Display(PqObjectId id) {
    DisplayAt(id, 0, 0, 0);
}

// Moves the mesh for good, not for one frame: the coordinates stay in the object.
void DisplayAt(PqObjectId id, float x, float y, float z) {
    const LiveMesh live = Find(id);
    if (!live) return;
    live.object->position[0] = x;
    live.object->position[1] = y;
    live.object->position[2] = z;
    MeshUpdate(live.object);
    // Comes last, after the new position has been passed on, and works on the object id rather
    // than the engine mesh.
    SequenceAttach(id);
}

void Kill(PqObjectId id) {
    // An immediate primitive display (kind 11) has a teardown of its own;
    // anything else is left alone.
    if (CheckObjectType(id, kKindMesh) != 0) {
        DeletePqObject(id);
    } else {
        display::TearDown(id);
    }
}

void TextureSet(PqObjectId id, PqObjectId picture) {
    const LiveMesh live = Find(id);
    if (!live) return;
    SwMaterial* material = GetMeshDefaultMaterial(live.mesh);
    if (picture == 0) {
        ReleaseTexturePicture(SetMaterialTexture(material, 0, nullptr, 1));
        return;
    }
    // Tested before any slot is emptied, so a bad picture leaves the present textures in place.
    if (PictureImage(picture) == nullptr) return;
    // Slot 0 is not emptied here, so a picture with the 0x2 bit goes to slot 1 beside whatever
    // slot 0 holds.
    ClearTextureSlot(material, 1);
    ClearTextureSlot(material, 2);
    const int32_t slot = (GetPqObject(picture)->flags & kPictureSecondSlot) != 0 ? 1 : 0;
    PutTexture(material, slot, picture);
}

// Here the caller picks the slot and the picture's 0x2 bit plays no part. The texture goes on the
// mesh's default material.
void TextureSetSlot(PqObjectId id, int32_t slot, PqObjectId picture) {
    const LiveMesh live = Find(id);
    if (!live) return;
    SwMaterial* material = GetMeshDefaultMaterial(live.mesh);
    if (picture == 0) {
        ReleaseTexturePicture(SetMaterialTexture(material, slot, nullptr, 1));
        return;
    }
    if (PictureImage(picture) == nullptr || slot < 0 || slot > 2) return;
    // Every slot but the chosen one is emptied, so the picture ends up as the only texture of the
    // three.
    for (int32_t other = 0; other <= 2; ++other) {
        if (other != slot) ClearTextureSlot(material, other);
    }
    PutTexture(material, slot, picture);
}

// Three cases: 0 removes the slot's material, a live material object is set, and any other id is
// ignored so that a stale handle cannot strip the mesh.
void MaterialSet(PqObjectId id, PqObjectId material, int32_t slot) {
    const LiveMesh live = Find(id);
    if (!live) return;
    if (material == 0) {
        SetMaterial(live.mesh, nullptr, slot, 0);
    } else if (auto* engineMaterial = EngineItemOf<SwMaterial>(material, kKindMaterial)) {
        SetMaterial(live.mesh, engineMaterial, slot, 0);
    }
}

PqObjectId MaterialGet(PqObjectId id, int32_t slot) {
    const LiveMesh live = Find(id);
    return live ? MaterialObject(GetMaterial(live.mesh, slot)) : 0;
}

// A null name gives 0 and never reaches the engine's search.
PqObjectId MaterialGetByName(PqObjectId id, const char* name) {
    const LiveMesh live = Find(id);
    return live && name != nullptr ? MaterialObject(GetMaterialByName(live.mesh, name)) : 0;
}

// Treats the material id like MaterialSet, but for the run of faces given by first and count,
// which are passed on unchecked.
void FaceMaterialSet(PqObjectId id, int32_t slot, PqObjectId material, int32_t first, int32_t count) {
    const LiveMesh live = Find(id);
    if (!live) return;
    if (material == 0) {
        SetFaceMaterial(live.mesh, slot, nullptr, first, count);
    } else if (auto* engineMaterial = EngineItemOf<SwMaterial>(material, kKindMaterial)) {
        SetFaceMaterial(live.mesh, slot, engineMaterial, first, count);
    }
}

PqObjectId FaceMaterialGet(PqObjectId id, int32_t face, int32_t fallback) {
    const LiveMesh live = Find(id);
    return live ? MaterialObject(GetFaceMaterial(live.mesh, face, fallback)) : 0;
}

// The light is looked up by its own kind, so the id of a mesh or material given by mistake does
// nothing.
void LightAssign(PqObjectId id, PqObjectId light) {
    const LiveMesh live = Find(id);
    auto* engineLight = EngineItemOf<SwLight>(light, kKindLight);
    if (live && engineLight != nullptr) AssignLightToMesh(engineLight, live.mesh);
}

void LightRemove(PqObjectId id, PqObjectId light) {
    const LiveMesh live = Find(id);
    auto* engineLight = EngineItemOf<SwLight>(light, kKindLight);
    if (live && engineLight != nullptr) RemoveLightFromMesh(engineLight, live.mesh);
}

// Asks by object id, so it needs a live mesh object but no engine mesh.
PqObjectId TrackGet(PqObjectId id) {
    return CheckObjectType(id, kKindMesh) != 0 ? KfSequenceGetFromContext(id) : 0;
}

void ChildAttach(PqObjectId parent, PqObjectId child) {
    const LiveMesh parentMesh = Find(parent);
    const LiveMesh childMesh = Find(child);
    // Refuses a mesh as its own child, which would make a loop in the hierarchy.
    if (!parentMesh || !childMesh || parent == child) return;
    AttachChildToNode(parentMesh.mesh, childMesh.mesh);
    // Once attached, the child has no render callback of its own; ChildDetach is where it can get
    // one back.
    ReleaseAllObjectRenderCallBack(child);
}

// Undoes ChildAttach under the same conditions, including the render callback that was taken away.
void ChildDetach(PqObjectId parent, PqObjectId child) {
    const LiveMesh parentMesh = Find(parent);
    const LiveMesh childMesh = Find(child);
    if (!parentMesh || !childMesh || parent == child) return;
    DetachChildFromNode(parentMesh.mesh, childMesh.mesh);
    // While the parent is assigned to a scene, the detached child gets no render callback.
    if (IsMeshAssignedToScene(parentMesh.mesh) != 1) AddObjectRenderCallBack(child, MeshRender, 16, 0);
}

// Read straight from the engine mesh, so a user-built mesh can be counted while it is still being
// filled.
int32_t PolygonNumberGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? live.mesh->polygonCount : 0;
}

int32_t VertexNumberGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? live.mesh->vertexCount : 0;
}

void PickableSet(PqObjectId id, int32_t pickable) {
    if (const LiveMesh live = Find(id)) SetMeshPickable(live.mesh, pickable);
}

int32_t PickableGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? IsMeshPickable(live.mesh) : 0;
}

// Returns the engine mesh's own text without making a copy, so use it before the mesh is deleted.
const char* NameGet(PqObjectId id) {
    const LiveMesh live = Find(id);
    return live ? live.mesh->name : nullptr;
}

}  // namespace pq3d::mesh
