// The mesh object's callbacks, its creation by the importer, and the
// helpers the classes share to reach engine items and the viewport list.
#include "plugins/pq3d/mesh_object.h"

#include <cmath>
#include <cstdint>

#include "plugins/pq3d/mesh_skin.h"
#include "plugins/pq3d/plugin_state.h"
#include "sequencer/sequencer.h"

namespace pq3d {
namespace {

// SequenceAttach builds its sequence at this rate.
constexpr float kSequenceFramesPerSecond = 30;

// The object enumeration takes no context word: the walk's argument waits
// here for the duration of one EnumObject.
SwMesh* dyingMesh = nullptr;

// Callback for the EnumObject walk in MeshDestructor. An object that is not a scene gives a null
// scene and is passed over; the result is 1 either way, so finding one scene is not treated as the
// end of the search.
int32_t RemoveDyingMeshFromScene(PqObject* object) {
    if (SwScene* scene = EngineSceneOfObject(object)) RemoveMeshFromScene(scene, dyingMesh, 0);
    return 1;
}

// The common tail of both importer callbacks.
int32_t FinishImportedMesh(PqObjectId id, SwMesh* mesh, int32_t flags) {
    // Both callers have already seen this id resolve to an object, so it is not tested again here.
    PqObject* object = GetPqObject(id);
    // The cast skips the size test of ExtraOfObject and relies on Create3DObject having given the
    // object an ObjectExtra record.
    auto* extra = reinterpret_cast<ObjectExtra*>(object->info);
    extra->engineItem = mesh;
    extra->info.destructor = MeshDestructor;
    object->flags |= kObjectFlags3D;
    object->kind = kKindMesh;
    // Callbacks the object already carries are dropped first, so that the flags alone decide what
    // runs. With flags 0 the mesh ends up with neither MeshUpdate nor MeshRender attached.
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectUpdateCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
    if ((flags & 0x1) != 0) AddObjectUpdateCallBack(id, MeshUpdate, 16, 0);
    if ((flags & 0x2) != 0) AddObjectRenderCallBack(id, MeshRender, 16, 0);
    SetMeshPqObject(mesh, id);
    // The top bit is the sign bit of an int32_t: 0x80000001 is negative, so it adds the update
    // callback above and a sequence here.
    if (flags < 0) SequenceAttach(id);
    return 1;
}

}  // namespace

ObjectExtra* ExtraOfObject(PqObject* object) {
    // The record's size serves as its type check: a record of another size belongs to another kind
    // of object, and casting it would read foreign fields.
    if (object == nullptr || object->info == nullptr || object->info->sizeBytes != sizeof(ObjectExtra)) {
        return nullptr;
    }
    return reinterpret_cast<ObjectExtra*>(object->info);
}

// The object must not be null, since its kind is read at once. Kind and record size must both
// match before the record is read as a SceneExtra.
SwScene* EngineSceneOfObject(const PqObject* object) {
    if (object->kind != kKindScene || object->info == nullptr ||
        object->info->sizeBytes != sizeof(SceneExtra)) {
        return nullptr;
    }
    return static_cast<SwScene*>(reinterpret_cast<const SceneExtra*>(object->info)->engineScene);
}

// The product of the three rotations is written out term by term. With roll 90 and the others 0,
// cr is 0 and sr is 1, so m[0][1] is -1 and m[1][0] is 1: the x axis turns to y. Column 3 is not
// written, which lets MeshUpdate fill in the position separately.
void EulerRotation(float pitchDegrees, float yawDegrees, float rollDegrees, float m[3][4]) {
    const float p = pitchDegrees * kRadiansPerDegree;
    const float y = yawDegrees * kRadiansPerDegree;
    const float r = rollDegrees * kRadiansPerDegree;
    const float sp = std::sin(p), cp = std::cos(p);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sr = std::sin(r), cr = std::cos(r);
    m[0][0] = cr * cy;
    m[0][1] = cr * sy * sp - sr * cp;
    m[0][2] = cr * sy * cp + sr * sp;
    m[1][0] = sr * cy;
    m[1][1] = sr * sy * sp + cr * cp;
    m[1][2] = sr * sy * cp - cr * sp;
    m[2][0] = -sy;
    m[2][1] = cy * sp;
    m[2][2] = cy * cp;
}

void QuaternionRotation(const float q[4], float m[3][4]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // The general formula gives the same matrix for this input; the exact comparison only saves
    // the arithmetic.
    if (w == 1 && x == 0 && y == 0 && z == 0) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) m[row][column] = row == column ? 1.0f : 0.0f;
        }
        return;
    }
    const float norm = x * x + y * y + z * z + w * w;
    // Dividing by the squared length lets a quaternion of any nonzero length work. For (0, 0, 2,
    // 0) the norm is 4 and s is 0.5, so m[0][0] is 1 - 0.5 * 4 = -1, a half turn about z. With all
    // words 0 each product is 0 and s = 1 yields the identity, where 2 / 0 would give NaN.
    const float s = norm == 0 ? 1.0f : 2.0f / norm;
    m[0][0] = 1 - s * (y * y + z * z);
    m[0][1] = s * (x * y - z * w);
    m[0][2] = s * (x * z + y * w);
    m[1][0] = s * (x * y + z * w);
    m[1][1] = 1 - s * (x * x + z * z);
    m[1][2] = s * (y * z - x * w);
    m[2][0] = s * (x * z - y * w);
    m[2][1] = s * (y * z + x * w);
    m[2][2] = 1 - s * (x * x + y * y);
}

// Data flows one way, from the object and its record to the engine mesh, so a pivot, colour or
// hidden state set on the engine mesh alone is overwritten at the next run. After MeshDestructor
// has cleared engineItem this returns early.
void MeshUpdate(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* mesh = static_cast<SwMesh*>(extra->engineItem);
    if ((object->flags & kMeshQuaternion) != 0) {
        QuaternionRotation(object->rotation, mesh->node);
    } else {
        EulerRotation(object->rotation[0], object->rotation[1], object->rotation[2], mesh->node);
    }
    for (int axis = 0; axis < 3; ++axis) mesh->node[axis][3] = object->position[axis];
    // A node-only mesh has its matrix by now; its pivot, colour and visibility stay as the engine
    // mesh has them.
    if ((mesh->flags & kSwMeshNodeOnly) != 0) return;

    const MeshFields& fields = ClassFields<MeshFields>(*extra);
    SetMeshPivot(mesh, fields.pivot[0], fields.pivot[1], fields.pivot[2]);
    SetMaterialColor(GetMeshDefaultMaterial(mesh), 1, object->color[0], object->color[1], object->color[2]);
    // Only the value 1 hides; any other value shows the mesh, so writers of this word must store
    // exactly 1.
    if (object->hidden == 1) {
        HideMesh(mesh);
    } else {
        ShowMesh(mesh);
    }
}

void MeshRender(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra != nullptr && extra->engineItem != nullptr) DrawMesh(static_cast<SwMesh*>(extra->engineItem));
}

// Takes the mesh apart from the outside in: pictures are released while the material still exists,
// the mesh leaves the scenes, and only then is it deleted.
void MeshDestructor(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* mesh = static_cast<SwMesh*>(extra->engineItem);
    ReleaseMeshSkeleton(mesh);
    SwMaterial* material = GetMeshDefaultMaterial(mesh);
    for (int32_t slot = 0; slot < kSwTextureSlots; ++slot) {
        // The record that SetMaterialTexture hands back goes straight to ReleaseTexturePicture,
        // which accepts null, so empty slots need no test.
        ReleaseTexturePicture(SetMaterialTexture(material, slot, nullptr, 1));
    }
    // The walk must come before DeleteMesh, or a scene could be left holding a pointer to a
    // deleted mesh. The shared pointer is set just around the walk, so two of these walks must not
    // overlap.
    dyingMesh = mesh;
    EnumObject(RemoveDyingMeshFromScene, 0, 0);
    dyingMesh = nullptr;
    DeleteMesh(mesh);
    // With the pointer cleared, a later MeshUpdate, MeshRender or second destructor call finds
    // nothing to do.
    extra->engineItem = nullptr;
}

void ReleaseTexturePicture(SwTexture* texture) {
    if (texture == nullptr || texture->pictureObject == 0) return;
    ReleaseObjectReference(texture->pictureObject);
    // Zeroing the id makes a second call on the same record do nothing, so the reference is
    // dropped once.
    texture->pictureObject = 0;
}

void SequenceAttach(PqObjectId id) {
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(kSequenceFramesPerSecond);
    const KfPlay play = KfSequencePlay(sequence, id, 0);
    if (PqObject* object = GetPqObject(id)) object->playHandle = play;
    // The sequence may be freed only after KfSequencePlay has used it; from here on the object
    // keeps just the play handle.
    KfSequenceFree(sequence);
}

int32_t ImportedMeshCreated(SwMesh* mesh, int32_t flags) {
    const PqObjectId id = Create3DObject();
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return 0;
    object->position[0] = object->position[1] = object->position[2] = 0;
    object->rotation[0] = object->rotation[1] = object->rotation[2] = 0;
    // The words (0, 0, 0, 1) mean no rotation in both readings: three zero angles, or the identity
    // quaternion if kMeshQuaternion is set later.
    object->rotation[3] = 1;
    // Copying the material's colour into the object keeps the first MeshUpdate from replacing the
    // imported colour with another. If the material gives no colour, the object keeps the one it
    // has.
    if (const float* color = GetMaterialColor(GetMeshDefaultMaterial(mesh), 1)) {
        for (int i = 0; i < 4; ++i) object->color[i] = color[i];
    }
    // Any nonzero answer becomes 1, the one value MeshUpdate takes as hidden.
    object->hidden = IsHiddenMesh(mesh) != 0 ? 1 : 0;
    return FinishImportedMesh(id, mesh, flags);
}

// Unlike ImportedMeshCreated, this sets only the position and the hidden word; rotation and colour
// stay as Create3DObject left them. The hidden word reaches the engine mesh through MeshUpdate,
// which is attached only when flags has 0x1.
int32_t ImportedHiddenMeshCreated(SwMesh* mesh, int32_t flags) {
    const PqObjectId id = Create3DObject();
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return 0;
    object->position[0] = object->position[1] = object->position[2] = 0;
    object->hidden = 1;
    return FinishImportedMesh(id, mesh, flags);
}

// The list's pointer-sized elements hold object ids, not addresses, hence the casts. Only the last
// element is tried: if it is no longer a viewport the result is 0, without a search through
// earlier ones.
PqObjectId LastViewportObject() {
    const SwList& list = State().viewportList;
    if (list.count <= 0) return 0;
    const auto id = static_cast<PqObjectId>(reinterpret_cast<uintptr_t>(list.elements[list.count - 1]));
    return CheckObjectType(id, kKindViewport) != 0 ? id : 0;
}

SwViewport* ViewportOfObject(PqObjectId id) {
    return EngineItemOf<SwViewport>(id, kKindViewport);
}

}  // namespace pq3d
