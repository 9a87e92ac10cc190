// The class Camera: an engine camera as two objects, the eye (kind 3) and
// the point it looks at (kind 4), linked both ways through the objects'
// link words. Each object's update pushes its position (or the position of
// the mesh it follows) into the engine camera once a frame; while a
// control mode is on, the eye is steered by the mouse instead: orbiting,
// panning or zooming around the control target.
//
// The mouse is read once per camera update against one previous position
// for the whole plug-in, and the mouse pan moves the other way round from
// Pan.Move; scripts rely on both.
#include "plugins/pq3d/camera.h"

#include <cmath>
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "sequencer/sequencer.h"
#include "video/video.h"

namespace pq3d {
namespace {

// FovGet also answers with this when the id leads to no camera, so a script sees 60 rather than 0.
constexpr float kNewFieldOfView = 60;
constexpr float kNewNearPlane = 10;
// Returned by FarPlaneGet when there is no camera. Create passes no far plane, so this value never
// reaches the engine from here.
constexpr float kFallbackFar = 100000000.0f;

// Control mode bits; each has an off bit just below it for Control.Mode.Set.
constexpr uint32_t kOrbit = 0x2;
constexpr uint32_t kPan = 0x8;
constexpr uint32_t kZoom = 0x20;
// Steers exactly as kOrbit does in UpdateEye but is a separate bit, so the two are switched on and
// off independently.
constexpr uint32_t kOrbitToo = 0x80;

// Lives in the eye object's extra data. The target object holds no copy and reaches it through its
// owner link.
struct CameraFields {
    // Field of view and roll are pushed into the engine camera at each eye update, so a value
    // changed in the engine alone lasts only until then.
    float fieldOfView;
    float roll;
    uint32_t controlMode;
    // The view before the control pitch and yaw are applied. ControlStep turns this fixed
    // direction by the total angles, so repeated steps do not add the same turn twice.
    float controlEye[3];
    float controlTarget[3];
    float distance;
    float orbitScale;
    float zoomScale;
    float panScale[2];
};

// A camera row's view of its argument: the engine camera, and the camera
// and target objects when they are live.
struct CameraHandle {
    // Set whenever the handle is valid. The two object pointers can still be null on their own,
    // because Find accepts a camera whose partner object is gone; fields is null whenever
    // eyeObject is.
    SwCamera* camera = nullptr;
    PqObject* eyeObject = nullptr;
    CameraFields* fields = nullptr;  // of the eye object
    PqObject* targetObject = nullptr;
    explicit operator bool() const { return camera != nullptr; }
};

// Does not look at the kind. The caller must pass a kKindCamera object, or the extra data of
// another class would be read as CameraFields.
CameraFields* FieldsOf(PqObject* eyeObject) {
    ObjectExtra* extra = ExtraOfObject(eyeObject);
    return extra != nullptr ? &ClassFields<CameraFields>(*extra) : nullptr;
}

// acceptTarget: the row takes the target object as well as the camera.
CameraHandle Find(PqObjectId id, bool acceptTarget) {
    // The link words are used crosswise. The eye keeps its target in nextLink and its followed
    // mesh in ownerLink; the target keeps its eye in ownerLink and its mesh in nextLink.
    CameraHandle handle;
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return handle;
    const bool isEye = object->kind == kKindCamera;
    if (!isEye && !(acceptTarget && object->kind == kKindCameraTarget)) return handle;
    ObjectExtra* extra = ExtraOfObject(object);
    // A target object whose camera has been deleted ends here, since CameraDestructor cleared its
    // engineItem. The row then acts as if the id were invalid.
    if (extra == nullptr || extra->engineItem == nullptr) return handle;
    handle.camera = static_cast<SwCamera*>(extra->engineItem);
    handle.eyeObject = isEye ? object : GetPqObject(object->ownerLink);
    // An id that now names an object of another kind counts as no partner. The handle stays valid,
    // because the engine camera was found without it.
    if (handle.eyeObject != nullptr && handle.eyeObject->kind != kKindCamera) handle.eyeObject = nullptr;
    handle.targetObject = isEye ? GetPqObject(object->nextLink) : object;
    if (handle.targetObject != nullptr && handle.targetObject->kind != kKindCameraTarget)
        handle.targetObject = nullptr;
    handle.fields = handle.eyeObject != nullptr ? FieldsOf(handle.eyeObject) : nullptr;
    return handle;
}

CameraHandle FindEye(PqObjectId id) {
    return Find(id, false);
}

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Measures the engine camera as it stands now, not the control points, so moving only the control
// points leaves the result unchanged.
float EyeToTarget(SwCamera* camera) {
    float eye[3], target[3];
    GetCameraPosition(camera, eye, 0);
    GetCameraPosition(camera, target, 1);
    return Distance(eye, target);
}

// The local handle is freed at once. Later code finds the sequence by the object's id through
// KfSequenceGetFromContext.
void StartSequence(PqObjectId id) {
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(30);
    KfSequencePlay(sequence, id, 0);
    KfSequenceFree(sequence);
}

// Puts the eye at distance d from the control target, along the control
// direction turned by the control pitch and yaw and the camera's roll.
void ControlStep(const CameraHandle& handle, float d) {
    // Callers must have checked handle.fields. That also guarantees eyeObject, because Find fills
    // fields only from a live eye object.
    CameraFields& fields = *handle.fields;
    SwCamera* camera = handle.camera;
    fields.distance = d;
    float direction[3];
    for (int i = 0; i < 3; ++i) direction[i] = fields.controlEye[i] - fields.controlTarget[i];
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Coinciding control points give no direction, so every component becomes 1 instead of being
    // divided by zero. Otherwise this yields a unit vector: eye (0, 0, -10) and target (0, 0, 0)
    // give (0, 0, -1).
    for (float& component : direction) component = length == 0 ? 1.0f : component / length;
    float rotation[3][4];
    EulerRotation(camera->controlPitch, camera->controlYaw, camera->roll, rotation);
    float eye[3];
    for (int row = 0; row < 3; ++row) {
        // Only the 3x3 turning part is used; the fourth column is left out. With a direction of
        // (0, 0, -1), a rotation that changes nothing and d = 5, the eye lands at the control
        // target plus (0, 0, -5).
        const float turned = rotation[row][0] * direction[0] + rotation[row][1] * direction[1] +
                             rotation[row][2] * direction[2];
        eye[row] = fields.controlTarget[row] + turned * d;
    }
    SetCameraPosition(camera, fields.controlTarget, 1);
    SetCameraPosition(camera, eye, 0);
    // The objects get the same points because, with no control mode on, the updates push object
    // positions back into the camera. Without this copy the view would jump when the mode is
    // switched off.
    for (int i = 0; i < 3; ++i) {
        handle.eyeObject->position[i] = eye[i];
        if (handle.targetObject != nullptr) handle.targetObject->position[i] = fields.controlTarget[i];
    }
}

// Moves the control eye and target by a x (row 0) + b x (row 1) + c x
// (row 2) of the look-at matrix.
void MoveControl(const CameraHandle& handle, float a, float b, float c) {
    // Changes the control points and nothing in the engine, so a ControlStep has to follow before
    // the move is seen. Both points shift by the same vector, which keeps the viewing direction
    // and the distance between them.
    float eye[3], target[3], look[12];
    GetCameraPosition(handle.camera, eye, 0);
    GetCameraPosition(handle.camera, target, 1);
    CreateLookAtMatrix(look, eye, target);
    for (int i = 0; i < 3; ++i) {
        // The matrix is three rows of four, so the rows start at 0, 4 and 8 and their fourth
        // entries are skipped. With row 0 as (1, 0, 0), a = 3 and b = c = 0, both points move 3
        // along x.
        const float move = a * look[i] + b * look[4 + i] + c * look[8 + i];
        handle.fields->controlEye[i] += move;
        handle.fields->controlTarget[i] += move;
    }
}

// Where a follower goes: the linked mesh's place while it lives, else the
// object's own position. A link to a mesh that died is dropped.
const float* FollowedPoint(PqObject* object, PqObjectId& link) {
    // The link is a reference into the object itself, ownerLink for an eye and nextLink for a
    // target, so clearing it here ends the following for good.
    if (link != 0) {
        if (SwMesh* mesh = EngineMeshOf(link)) return GetMeshPosition(mesh);
        link = 0;
    }
    // Following never writes the mesh's place into the object, so after the mesh dies the camera
    // returns to the last position stored here, not to where the mesh was.
    return object->position;
}

void UpdateEye(PqObject* object, SwCamera* camera) {
    const CameraHandle handle = FindEye(object->id);
    if (!handle || handle.fields == nullptr) return;
    CameraFields& fields = *handle.fields;
    // Done before any control step, because ControlStep takes the roll from the engine camera.
    SetCameraFov(camera, fields.fieldOfView);
    SetCameraRoll(camera, fields.roll);

    // The mouse is read even with no control mode on. That keeps the previous position current, so
    // switching a mode on does not apply all the movement made before it. With several cameras,
    // the first update uses up the movement and the next sees only what came after.
    PluginState& state = State();
    const VideoMouseRecord* mouse = GetMousePosition();
    state.mouseX = mouse->x;
    state.mouseY = mouse->y;
    const auto dx = static_cast<float>(state.mouseX - state.previousMouseX);
    const auto dy = static_cast<float>(state.mouseY - state.previousMouseY);
    // Taken before the mode is handled. Orbit and pan keep this distance; zoom alone changes it.
    float d = EyeToTarget(camera);
    if (fields.controlMode != 0) {
        // Compares the whole word, so a mode steers only when its bit stands alone. Orbit and pan
        // together make 0xA, and both orbit bits make 0x82; each goes to the default.
        switch (fields.controlMode) {
            case kOrbit:
            case kOrbitToo:
                camera->controlPitch += dy * fields.orbitScale;
                camera->controlYaw += dx * fields.orbitScale;
                break;
            case kPan:
                MoveControl(handle, dx * fields.panScale[0], dy * fields.panScale[1], 0);
                break;
            case kZoom:
                // A positive dy moves the eye away: distance 100, dy 5 and scale 2 give 110.
                // Zoom.Move has the opposite sign.
                d += dy * fields.zoomScale;
                break;
            default:
                break;  // two or more modes: the step runs, nothing moves
        }
        ControlStep(handle, d);
    } else {
        // A linked mesh overrides the eye's own position here. While a control mode is on this
        // branch is skipped, so the link is kept but has no effect on the eye.
        SetCameraPosition(camera, FollowedPoint(object, object->ownerLink), 0);
    }
    state.previousMouseX = state.mouseX;
    state.previousMouseY = state.mouseY;
}

// Serves both objects of the pair, and the kind decides which end of the camera is pushed. After
// the camera is deleted, a surviving target stops at the engineItem test.
void CameraUpdate(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* camera = static_cast<SwCamera*>(extra->engineItem);
    if (object->kind == kKindCamera) {
        UpdateEye(object, camera);
    } else if (object->kind == kKindCameraTarget) {
        // Runs in control modes too. With no mesh linked, it pushes the control target that
        // ControlStep copied into the object; with one linked, it pushes the mesh's place instead.
        SetCameraPosition(camera, FollowedPoint(object, object->nextLink), 1);
    }
}

// The walk's argument while one EnumObject runs (it takes no context).
SwCamera* dyingCamera = nullptr;

// Run for each object so that no viewport or scene keeps a pointer to the camera about to be
// deleted. It returns 1 whether or not the object held it.
int32_t ForgetDyingCamera(PqObject* object) {
    if (object->kind == kKindViewport) {
        ObjectExtra* extra = ExtraOfObject(object);
        auto* viewport = extra != nullptr ? static_cast<SwViewport*>(extra->engineItem) : nullptr;
        // A viewport showing another camera is left alone.
        if (viewport != nullptr && GetViewportCamera(viewport) == dyingCamera)
            SetViewportCamera(viewport, nullptr);
    } else if (SwScene* scene = EngineSceneOfObject(object)) {
        RemoveCameraFromScene(scene, dyingCamera);
    }
    return 1;
}

// Installed on the eye object alone, which makes the eye the owner of the engine camera; deleting
// just the target does not free it. A second call finds engineItem null and does nothing.
void CameraDestructor(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* camera = static_cast<SwCamera*>(extra->engineItem);
    // Everything that refers to the camera is cleared before DeleteCamera. The target's id is also
    // read from the camera itself, so that lookup cannot move below the delete.
    dyingCamera = camera;
    EnumObject(ForgetDyingCamera, 0, 0);
    dyingCamera = nullptr;
    // The target object outlives its camera when the camera goes first;
    // it must not reach the freed camera afterwards.
    if (ObjectExtra* target = ExtraOf(camera->targetObject, kKindCameraTarget)) {
        // Compared first, so a target object that holds some other camera keeps it.
        if (target->engineItem == camera) target->engineItem = nullptr;
    }
    extra->engineItem = nullptr;
    DeleteCamera(camera);
}

// Steps 3, 4 and 6 of making a camera: both objects filled and linked,
// the control state from the engine camera.
void FillCameraObjects(PqObjectId eyeId, PqObjectId targetId, SwCamera* camera) {
    // Both ids must name live objects, as the pointers are used without a test. MakeObjectPair has
    // just created them in both callers.
    PqObject* eye = GetPqObject(eyeId);
    PqObject* target = GetPqObject(targetId);
    ObjectExtra* eyeExtra = ExtraOfObject(eye);
    ObjectExtra* targetExtra = ExtraOfObject(target);
    CameraFields& fields = ClassFields<CameraFields>(*eyeExtra);

    eyeExtra->engineItem = camera;
    fields.fieldOfView = camera->fieldOfView;
    fields.roll = camera->roll;
    eyeExtra->info.destructor = CameraDestructor;
    eye->flags = kObjectFlags3D;
    eye->kind = kKindCamera;
    // The eye's nextLink is taken by the target, so its mesh link has to go in ownerLink, where 0
    // means it follows nothing. The target below has the two the other way round.
    eye->nextLink = targetId;
    eye->ownerLink = 0;
    // The first update pushes the object's position into the camera, so it must start out equal to
    // the camera's own eye point.
    for (int i = 0; i < 3; ++i) eye->position[i] = camera->eye[i];
    ReleaseAllObjectPreRenderCallBack(eyeId);
    AddObjectUpdateCallBack(eyeId, CameraUpdate, 16, 0);
    ReleaseAllObjectRenderCallBack(eyeId);
    camera->cameraObject = eyeId;

    targetExtra->engineItem = camera;
    target->flags = kObjectFlags3D;
    target->kind = kKindCameraTarget;
    target->nextLink = 0;
    target->ownerLink = eyeId;
    for (int i = 0; i < 3; ++i) target->position[i] = camera->target[i];
    ReleaseAllObjectPreRenderCallBack(targetId);
    AddObjectUpdateCallBack(targetId, CameraUpdate, 16, 0);
    ReleaseAllObjectRenderCallBack(targetId);
    // CameraDestructor finds the target object through this id.
    camera->targetObject = targetId;

    // Control starts from the camera's present view, so the first control step has a real
    // direction to turn.
    GetCameraPosition(camera, fields.controlEye, 0);
    GetCameraPosition(camera, fields.controlTarget, 1);
    fields.orbitScale = 1;
    fields.zoomScale = 1;
    fields.panScale[0] = 1;
    fields.panScale[1] = 1;
}

// Makes both objects; false (nothing left behind) when either fails.
bool MakeObjectPair(PqObjectId& eye, PqObjectId& target) {
    eye = Create3DObject();
    if (eye == 0) return false;
    target = Create3DObject();
    if (target != 0) return true;
    DeletePqObject(eye);
    eye = 0;
    return false;
}

// Zero, negative and NaN all become 1, as none of them is greater than 0; 0.5 stays 0.5. A scale
// set by a script can therefore neither stop nor reverse a movement.
float PositiveOrOne(float value) {
    return value > 0 ? value : 1.0f;
}

}  // namespace

// Gives direct access to the value kept with the eye object. A write through the pointer reaches
// the engine camera at the next eye update. Null is returned for a target object or any other
// kind.
float* StoredFieldOfView(PqObject* camera) {
    CameraFields* fields = camera != nullptr && camera->kind == kKindCamera ? FieldsOf(camera) : nullptr;
    return fields != nullptr ? &fields->fieldOfView : nullptr;
}

float* StoredRoll(PqObject* camera) {
    CameraFields* fields = camera != nullptr && camera->kind == kKindCamera ? FieldsOf(camera) : nullptr;
    return fields != nullptr ? &fields->roll : nullptr;
}

// Wraps a camera the engine already has. Unlike Create, it starts no sequences and leaves
// lastCamera alone. On success the eye object owns the camera, and deleting that object deletes
// it; on failure the camera is untouched.
int32_t ImportedCameraCreated(SwCamera* camera) {
    PqObjectId eye = 0, target = 0;
    if (camera == nullptr || !MakeObjectPair(eye, target)) return 0;
    FillCameraObjects(eye, target, camera);
    return 1;
}

namespace camera {

PqObjectId Create(float ex, float ey, float ez, float tx, float ty, float tz) {
    PqObjectId eye = 0, target = 0;
    if (!MakeObjectPair(eye, target)) return 0;
    const float eyePoint[3] = {ex, ey, ez};
    const float targetPoint[3] = {tx, ty, tz};
    SwCamera* engineCamera = CreateCamera(eyePoint, targetPoint, 0.0f, kNewFieldOfView, kNewNearPlane);
    // CameraDestructor is not installed yet, so the two objects are simply deleted and lastCamera
    // keeps its earlier value.
    if (engineCamera == nullptr) {
        DeletePqObject(eye);
        DeletePqObject(target);
        return 0;
    }
    FillCameraObjects(eye, target, engineCamera);
    State().lastCamera = eye;
    // Eye and target each get their own sequence, so they can be keyed separately.
    StartSequence(eye);
    StartSequence(target);
    return eye;
}

// Either id of the pair removes both objects. The partner goes first because its id is stored in
// the object named by id, which must still exist when the link is read.
void Kill(PqObjectId id) {
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return;
    if (object->kind == kKindCamera) {
        DeletePqObject(object->nextLink);
        DeletePqObject(id);
    } else if (object->kind == kKindCameraTarget) {
        DeletePqObject(object->ownerLink);
        DeletePqObject(id);
    }
}

namespace {

// Link and Target.Link: which object's mesh link changes.
void SetMeshLink(PqObject* follower, PqObjectId& link, PqObjectId mesh) {
    // Mesh 0 unlinks. An id that is not a mesh is ignored and the present link stays.
    if (follower == nullptr) return;
    if (mesh == 0) {
        link = 0;
    } else if (CheckObjectType(mesh, kKindMesh) != 0) {
        link = mesh;
        // An imported camera has no sequence until it is first linked here; one made by Create
        // already has its own, which is kept.
        if (KfSequenceGetFromContext(follower->id) == 0) StartSequence(follower->id);
    }
}

}  // namespace

void Link(PqObjectId id, PqObjectId mesh) {
    const CameraHandle handle = Find(id, true);
    if (handle && handle.eyeObject != nullptr)
        SetMeshLink(handle.eyeObject, handle.eyeObject->ownerLink, mesh);
}

void TargetLink(PqObjectId id, PqObjectId mesh) {
    const CameraHandle handle = Find(id, true);
    if (handle && handle.targetObject != nullptr) {
        SetMeshLink(handle.targetObject, handle.targetObject->nextLink, mesh);
    }
}

// Accepts the camera's id only; a target's id gives 0.
PqObjectId TargetGet(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    return handle && handle.targetObject != nullptr ? handle.targetObject->id : 0;
}

void ControlModeSet(PqObjectId id, int32_t word) {
    const CameraHandle handle = FindEye(id);
    if (!handle || handle.fields == nullptr) return;
    const auto bits = static_cast<uint32_t>(word);
    uint32_t& mode = handle.fields->controlMode;
    // Each mode has its own on and off bit, and asking for both changes nothing. For orbit, 0x2
    // sets it, 0x1 clears it and 0x3 leaves it as it was. Since mouse steering needs a single
    // mode, 0x9 changes from orbit to pan in one call: pan on, orbit off.
    for (const uint32_t on : {kOrbit, kPan, kZoom, kOrbitToo}) {
        const uint32_t off = on >> 1;
        const bool switchOn = (bits & on) != 0;
        const bool switchOff = (bits & off) != 0;
        if (switchOn && !switchOff) mode |= on;
        if (switchOff && !switchOn) mode &= ~on;
    }
}

int32_t ControlModeGet(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    return handle && handle.fields != nullptr ? static_cast<int32_t>(handle.fields->controlMode) : 0;
}

// Takes the present view as the new starting view. The points and the angles must be reset
// together: with new points and old angles, the next step would apply the earlier turn again. The
// scales are kept.
void ControlReset(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    if (!handle || handle.fields == nullptr) return;
    handle.fields->controlMode &= ~0xFFu;
    GetCameraPosition(handle.camera, handle.fields->controlEye, 0);
    GetCameraPosition(handle.camera, handle.fields->controlTarget, 1);
    handle.camera->controlPitch = 0;
    handle.camera->controlYaw = 0;
}

void ZoomMove(PqObjectId id, float amount) {
    const CameraHandle handle = FindEye(id);
    if (!handle || handle.fields == nullptr) return;
    // A positive amount brings the eye closer: distance 100, amount 10 and scale 2 give 80. This
    // needs no control mode to be on.
    ControlStep(handle, EyeToTarget(handle.camera) - amount * handle.fields->zoomScale);
}

void ZoomScaleSet(PqObjectId id, float scale) {
    const CameraHandle handle = FindEye(id);
    if (handle && handle.fields != nullptr) handle.fields->zoomScale = PositiveOrOne(scale);
}

float ZoomScaleGet(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    return handle && handle.fields != nullptr ? handle.fields->zoomScale : 1.0f;
}

void PanMove(PqObjectId id, float a, float b, float c) {
    const CameraHandle handle = FindEye(id);
    if (!handle || handle.fields == nullptr) return;
    // a and c are negated while b is not, and c is not scaled. With a = 3 and an x scale of 2, the
    // points move -6 along row 0.
    MoveControl(handle, -(a * handle.fields->panScale[0]), b * handle.fields->panScale[1], -c);
    ControlStep(handle, EyeToTarget(handle.camera));
}

void PanScaleSet(PqObjectId id, float x, float y) {
    const CameraHandle handle = FindEye(id);
    if (!handle || handle.fields == nullptr) return;
    // Each axis is corrected by itself, so (0, 2) is stored as (1, 2).
    handle.fields->panScale[0] = PositiveOrOne(x);
    handle.fields->panScale[1] = PositiveOrOne(y);
}

void PanScaleGet(PqObjectId id, float* x, float* y) {
    const CameraHandle handle = FindEye(id);
    // With no camera, the caller's variables are left as they were.
    if (!handle || handle.fields == nullptr) return;
    *x = handle.fields->panScale[0];
    *y = handle.fields->panScale[1];
}

float PanScaleXGet(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    return handle && handle.fields != nullptr ? handle.fields->panScale[0] : 1.0f;
}

float PanScaleYGet(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    return handle && handle.fields != nullptr ? handle.fields->panScale[1] : 1.0f;
}

void OrbitMove(PqObjectId id, float a, float b) {
    const CameraHandle handle = FindEye(id);
    if (!handle || handle.fields == nullptr) return;
    // The angles add up in the engine camera, where the mouse orbit adds to the same two, so
    // script and mouse turns continue from each other.
    handle.camera->controlYaw += a * handle.fields->orbitScale;
    handle.camera->controlPitch += b * handle.fields->orbitScale;
    ControlStep(handle, EyeToTarget(handle.camera));
}

void OrbitScaleSet(PqObjectId id, float scale) {
    const CameraHandle handle = FindEye(id);
    if (handle && handle.fields != nullptr) handle.fields->orbitScale = PositiveOrOne(scale);
}

float OrbitScaleGet(PqObjectId id) {
    const CameraHandle handle = FindEye(id);
    return handle && handle.fields != nullptr ? handle.fields->orbitScale : 1.0f;
}

// Leaves the control points alone. A later Zoom.Move, Pan.Move or Orbit.Move places the eye from
// those points and not from here, unless Control.Reset is called in between.
void PositionSet(PqObjectId id, float x, float y, float z) {
    const CameraHandle handle = FindEye(id);
    if (!handle) return;
    const float point[3] = {x, y, z};
    SetCameraPosition(handle.camera, point, 0);
    // Without this copy the next update would push the old object position back. A linked mesh or
    // an active control mode still overrides the new position at that update.
    for (int i = 0; i < 3; ++i) handle.eyeObject->position[i] = point[i];
}

namespace {

// which is 0 for the eye and 1 for the target. The point comes from the engine camera, so for an
// end that follows a mesh it is the place last pushed, not the object's stored position.
void PointGet(const CameraHandle& handle, int32_t which, float* x, float* y, float* z) {
    if (!handle) return;
    float point[3];
    GetCameraPosition(handle.camera, point, which);
    *x = point[0];
    *y = point[1];
    *z = point[2];
}

float PointAxis(const CameraHandle& handle, int32_t which, int axis) {
    if (!handle) return 0;
    float point[3];
    GetCameraPosition(handle.camera, point, which);
    return point[axis];
}

}  // namespace

void PositionGet(PqObjectId id, float* x, float* y, float* z) {
    PointGet(FindEye(id), 0, x, y, z);
}
float PositionXGet(PqObjectId id) {
    return PointAxis(FindEye(id), 0, 0);
}
float PositionYGet(PqObjectId id) {
    return PointAxis(FindEye(id), 0, 1);
}
float PositionZGet(PqObjectId id) {
    return PointAxis(FindEye(id), 0, 2);
}

// Takes either id. If the target object is gone, the engine camera still gets the point, and no
// update replaces it afterwards.
void TargetPositionSet(PqObjectId id, float x, float y, float z) {
    const CameraHandle handle = Find(id, true);
    if (!handle) return;
    const float point[3] = {x, y, z};
    SetCameraPosition(handle.camera, point, 1);
    if (handle.targetObject != nullptr) {
        for (int i = 0; i < 3; ++i) handle.targetObject->position[i] = point[i];
    }
}

void TargetPositionGet(PqObjectId id, float* x, float* y, float* z) {
    PointGet(Find(id, true), 1, x, y, z);
}
float TargetPositionXGet(PqObjectId id) {
    return PointAxis(Find(id, true), 1, 0);
}
float TargetPositionYGet(PqObjectId id) {
    return PointAxis(Find(id, true), 1, 1);
}
float TargetPositionZGet(PqObjectId id) {
    return PointAxis(Find(id, true), 1, 2);
}

void RollSet(PqObjectId id, float roll) {
    const CameraHandle handle = Find(id, true);
    if (!handle) return;
    SetCameraRoll(handle.camera, roll);
    // Both copies are written: the engine's so that RollGet agrees at once, and the stored one so
    // that the next update does not bring the old roll back.
    if (handle.fields != nullptr) handle.fields->roll = roll;
}

float RollGet(PqObjectId id) {
    const CameraHandle handle = Find(id, true);
    // Reads the engine's value, so a roll written through StoredRoll shows up only after the eye's
    // next update.
    return handle ? GetCameraRoll(handle.camera) : 0.0f;
}

void FovSet(PqObjectId id, float fieldOfView) {
    const CameraHandle handle = Find(id, true);
    if (!handle) return;
    SetCameraFov(handle.camera, fieldOfView);
    if (handle.fields != nullptr) handle.fields->fieldOfView = fieldOfView;
}

float FovGet(PqObjectId id) {
    const CameraHandle handle = Find(id, true);
    return handle ? GetCameraFov(handle.camera) : kNewFieldOfView;
}

void NearPlaneSet(PqObjectId id, float nearPlane) {
    // Near and far planes have no stored copy, because no update pushes them; the engine camera
    // alone holds them.
    if (const CameraHandle handle = Find(id, true)) SetCameraNear(handle.camera, nearPlane);
}

float NearPlaneGet(PqObjectId id) {
    const CameraHandle handle = Find(id, true);
    return handle ? GetCameraNear(handle.camera) : kNewNearPlane;
}

void FarPlaneSet(PqObjectId id, float farPlane) {
    if (const CameraHandle handle = Find(id, true)) SetCameraFar(handle.camera, farPlane);
}

float FarPlaneGet(PqObjectId id) {
    const CameraHandle handle = Find(id, true);
    return handle ? GetCameraFar(handle.camera) : kFallbackFar;
}

PqObjectId TrackGet(PqObjectId id) {
    // Looks up the id it was given, so a target's id returns the target's own sequence and not the
    // eye's.
    return Find(id, true) ? KfSequenceGetFromContext(id) : 0;
}

}  // namespace camera

namespace rows {
namespace {

using pq::AdaptHandler;
namespace c = pq3d::camera;

// The letters give the handler's parameters in order and must match its signature: h is an object
// id, n an int32_t, f a float and F a pointer that receives a float. Pan.Move's "hfff" fits
// PanMove(id, a, b, c), and Pan.Scale.Get's "hFF" fits an id and two float pointers.
const InstructionDef kCameraRows[] = {
    {"Create", 0, 0, 0, "ffffff", kFunction, kObject, AdaptHandler<c::Create>},
    {"Kill", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<c::Kill>},
    {"Link", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<c::Link>},
    {"Target.Get", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<c::TargetGet>},
    {"Target.Link", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<c::TargetLink>},
    {"Control.Mode.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<c::ControlModeSet>},
    {"Control.Mode.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<c::ControlModeGet>},
    {"Control.Reset", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<c::ControlReset>},
    {"Zoom.Move", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::ZoomMove>},
    {"Zoom.Scale.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::ZoomScaleSet>},
    {"Zoom.Scale.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::ZoomScaleGet>},
    {"Pan.Move", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<c::PanMove>},
    {"Pan.Scale.Set", 0, 0, 0, "hff", kStatement, kNoResult, AdaptHandler<c::PanScaleSet>},
    {"Pan.Scale.Get", 0, 0, 0, "hFF", kStatement, kNoResult, AdaptHandler<c::PanScaleGet>},
    {"Pan.Scale.X.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::PanScaleXGet>},
    {"Pan.Scale.Y.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::PanScaleYGet>},
    {"Orbit.Move", 0, 0, 0, "hff", kStatement, kNoResult, AdaptHandler<c::OrbitMove>},
    {"Orbit.Scale.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::OrbitScaleSet>},
    {"Orbit.Scale.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::OrbitScaleGet>},
    {"Position.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<c::PositionSet>},
    {"Position.Get", 0, 0, 0, "hFFF", kStatement, kNoResult, AdaptHandler<c::PositionGet>},
    {"Position.X.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::PositionXGet>},
    {"Position.Y.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::PositionYGet>},
    {"Position.Z.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::PositionZGet>},
    {"Target.Position.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<c::TargetPositionSet>},
    {"Target.Position.Get", 0, 0, 0, "hFFF", kStatement, kNoResult, AdaptHandler<c::TargetPositionGet>},
    {"Target.Position.X.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::TargetPositionXGet>},
    {"Target.Position.Y.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::TargetPositionYGet>},
    {"Target.Position.Z.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::TargetPositionZGet>},
    {"Roll.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::RollSet>},
    {"Roll.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::RollGet>},
    {"Fov.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::FovSet>},
    {"Fov.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::FovGet>},
    {"NearPlane.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::NearPlaneSet>},
    {"NearPlane.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::NearPlaneGet>},
    {"FarPlane.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<c::FarPlaneSet>},
    {"FarPlane.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<c::FarPlaneGet>},
    {"Track.Get", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<c::TrackGet>},
};

}  // namespace

const Rows kCamera{kCameraRows};

}  // namespace rows
}  // namespace pq3d
