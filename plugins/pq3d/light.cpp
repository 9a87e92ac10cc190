// The class Light: an engine light as an object of kind 7 and, for a direct
// light, a second object of kind 8 for the point it shines at, linked both
// ways. The objects hold what scripts and keyframes change (position,
// colour, and in the record intensity, attenuation and the switches); the
// light update pushes them into the engine light once a frame, so every
// row that changes one of them changes the object as well as the engine.
#include "plugins/pq3d/light.h"

#include <cmath>
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "sequencer/sequencer.h"

namespace pq3d {
namespace {

// The switches as the mode word keeps them: each "on" bit has its "off"
// bit just above it for Mode.Set, and its own bit in the engine's flags.
struct Switch {
    // Set in the record's mode word while the switch is on; in a Mode.Set word it asks for on.
    uint32_t on;
    uint32_t off;
    // Tested against the engine light's own flags, never against the mode word, so the two
    // numberings need not agree.
    uint32_t engineBit;
};
// The order matters to ModeGet, which answers for the first entry that its word names.
constexpr Switch kSwitches[] = {
    {0x1, 0x2, static_cast<uint32_t>(kSwLightOn)},
    {0x4, 0x8, kSwLightAttenuate},
    {0x10, 0x20, kSwLightSpecular},
    {0x40, 0x80, kSwLightShadow},
};
// Switches 1, 3 and 4 on, 2 off: what every created light starts with.
constexpr uint32_t kNewLightMode = 0x59;
// Looked for in the flags of DirectCreateFlagged, where it adds a further kind bit to the direct
// light; the other bits of that argument are ignored there.
constexpr uint32_t kDirectFlaggedBit = 0x100;

// A light row's view of its argument: the engine light, and the light and
// target objects when they are live.
struct LightHandle {
    // Null means that the lookup failed. The other three can be null beside a valid light when a
    // link leads to no live object of the right kind.
    SwLight* light = nullptr;
    PqObject* lightObject = nullptr;
    LightFields* fields = nullptr;  // of the light object
    PqObject* targetObject = nullptr;
    explicit operator bool() const { return light != nullptr; }
};

// Null when the object has no extra record; the result points into that record, so writing through
// it changes what the next update pushes.
LightFields* FieldsOf(PqObject* lightObject) {
    ObjectExtra* extra = ExtraOfObject(lightObject);
    return extra != nullptr ? &ClassFields<LightFields>(*extra) : nullptr;
}

// acceptTarget: the row takes the target object as well as the light.
LightHandle Find(PqObjectId id, bool acceptTarget) {
    // Returned as it is on every early exit, so a failed lookup tests false and carries no
    // half-filled pointers.
    LightHandle handle;
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return handle;
    const bool isLight = object->kind == kKindLight;
    if (!isLight && !(acceptTarget && object->kind == kKindLightTarget)) return handle;
    ObjectExtra* extra = ExtraOfObject(object);
    // A target whose light has been destroyed has its engine item cleared by LightDestructor, so a
    // lookup through that target ends here.
    if (extra == nullptr || extra->engineItem == nullptr) return handle;
    handle.light = static_cast<SwLight*>(extra->engineItem);
    // The links run in opposite directions: a light names its target in nextLink, a target names
    // its light in ownerLink.
    handle.lightObject = isLight ? object : GetPqObject(object->ownerLink);
    // A link is only an id, so the object found under it must also be of the expected kind before
    // it is used as the partner.
    if (handle.lightObject != nullptr && handle.lightObject->kind != kKindLight) handle.lightObject = nullptr;
    handle.targetObject = isLight ? GetPqObject(object->nextLink) : object;
    if (handle.targetObject != nullptr && handle.targetObject->kind != kKindLightTarget)
        handle.targetObject = nullptr;
    handle.fields = handle.lightObject != nullptr ? FieldsOf(handle.lightObject) : nullptr;
    return handle;
}

// For rows that take only the light itself. On success lightObject and fields are both set, which
// is why the setters write through them after testing nothing but the handle.
LightHandle FindLight(PqObjectId id) {
    return Find(id, false);
}

// Only the "on" bits are read, and each is passed as its masked value, not as 1: a mode of 0x59
// passes 0x1, 0, 0x10 and 0x40.
void PushStatus(SwLight* light, uint32_t mode) {
    SetLightStatus(light, static_cast<int32_t>(mode & 0x1), static_cast<int32_t>(mode & 0x4),
                   static_cast<int32_t>(mode & 0x10), static_cast<int32_t>(mode & 0x40));
}

// Hooked to both kinds of object, each pushing its own part. The object's values overwrite the
// engine's here, so a value set in the engine light alone lasts only until the next update.
void LightUpdate(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* light = static_cast<SwLight*>(extra->engineItem);
    if (object->kind == kKindLight) {
        const LightFields& fields = ClassFields<LightFields>(*extra);
        SetLightPosition(light, object->position, 0);
        SetLightColor(light, object->color[0], object->color[1], object->color[2]);
        SetLightIntensity(light, fields.intensity);
        SetLightAttenuation(light, fields.nearAttenuation, fields.farAttenuation);
        PushStatus(light, fields.mode);
    } else if (object->kind == kKindLightTarget) {
        // The last argument picks the point: 0 is the light's own position, 1 the point it shines
        // at.
        SetLightPosition(light, object->position, 1);
    }
}

// The walk's argument while one EnumObject runs (it takes no context).
SwLight* dyingLight = nullptr;

// Takes the dying light out of whatever the visited object holds: a mesh's light list, or the
// scene of an object that has one.
int32_t ForgetDyingLight(PqObject* object) {
    if (object->kind == kKindMesh) {
        ObjectExtra* extra = ExtraOfObject(object);
        if (extra != nullptr && extra->engineItem != nullptr)
            RemoveLightFromMesh(dyingLight, static_cast<SwMesh*>(extra->engineItem));
    } else if (SwScene* scene = EngineSceneOfObject(object)) {
        RemoveLightFromScene(scene, dyingLight);
    }
    // Asks for the next object, because several meshes and scenes may hold the same light.
    return 1;
}

// Runs for the light object only, as FillTargetObject installs no destructor. The references held
// by meshes, scenes and the target are dropped first and the engine light is deleted last, since
// the steps before still read it.
void LightDestructor(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* light = static_cast<SwLight*>(extra->engineItem);
    dyingLight = light;
    EnumObject(ForgetDyingLight, 0, 0);
    dyingLight = nullptr;
    // A target object that outlives its light (deleted one by one at the
    // end of a script) must not reach the freed light in a later update.
    if (ObjectExtra* target = ExtraOf(light->targetObject, kKindLightTarget)) {
        // The comparison leaves the target alone if it has come to refer to a different engine
        // light.
        if (target->engineItem == light) target->engineItem = nullptr;
    }
    extra->engineItem = nullptr;
    DeleteLight(light);
}

// Both callbacks of a light's object: no drawing of its own, the update.
void HookUpdate(PqObjectId id) {
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
    AddObjectUpdateCallBack(id, LightUpdate, 16, 0);
}

// The light object from its engine light: position, colour, the stored
// values; mode is the switches it starts with.
void FillLightObject(PqObjectId id, SwLight* light, uint32_t mode) {
    // Expects an id fresh from MakeObjects, as the pointers are used without a test. The values
    // are copied out of the engine light, so the first update pushes back what is already there.
    PqObject* object = GetPqObject(id);
    ObjectExtra* extra = ExtraOfObject(object);
    LightFields& fields = ClassFields<LightFields>(*extra);
    GetLightPosition(light, object->position, 0);
    const float* color = GetLightColor(light);
    for (int i = 0; i < 3; ++i) object->color[i] = color[i];
    object->color[3] = 0;
    fields.mode = mode;
    fields.intensity = GetLightIntensity(light);
    fields.nearAttenuation = GetLightNearAttenuation(light);
    fields.farAttenuation = GetLightFarAttenuation(light);
    extra->engineItem = light;
    // Makes the light object the owner of the engine light: deleting the object deletes the light.
    extra->info.destructor = LightDestructor;
    object->flags |= kObjectFlags3D;
    object->kind = kKindLight;
    // Both links start empty, so FillTargetObject has to run after this function or its link would
    // be wiped.
    object->nextLink = 0;
    object->ownerLink = 0;
    HookUpdate(id);
    // The way back from the engine light to its object.
    light->lightObject = id;
}

// Shares the engine light without owning it. The light object must be filled already, because its
// nextLink is set here.
void FillTargetObject(PqObjectId targetId, PqObjectId lightId, SwLight* light) {
    PqObject* target = GetPqObject(targetId);
    ObjectExtra* extra = ExtraOfObject(target);
    GetLightPosition(light, target->position, 1);
    extra->engineItem = light;
    target->flags |= kObjectFlags3D;
    target->kind = kKindLightTarget;
    target->ownerLink = lightId;
    target->nextLink = 0;
    HookUpdate(targetId);
    GetPqObject(lightId)->nextLink = targetId;
    // LightDestructor finds the target through this id, not through nextLink.
    light->targetObject = targetId;
}

// The mode word that the engine light's switches spell: each switch's on
// bit, or its off bit.
uint32_t ModeFromEngine(const SwLight* light) {
    // Every switch contributes exactly one bit. A light that is on and casts shadows, with
    // attenuation and specular off, gives 0x1 | 0x8 | 0x20 | 0x40 = 0x69.
    uint32_t mode = 0;
    for (const Switch& s : kSwitches) mode |= (light->flags & s.engineBit) != 0 ? s.on : s.off;
    return mode;
}

// Makes the light object and, when wanted, the target object; false
// (nothing left behind) when either fails.
bool MakeObjects(bool withTarget, PqObjectId& lightId, PqObjectId& targetId) {
    lightId = Create3DObject();
    targetId = 0;
    if (lightId == 0) return false;
    if (!withTarget) return true;
    targetId = Create3DObject();
    if (targetId != 0) return true;
    // The light object is of no use without the target that was asked for, so it is taken back and
    // its id reset to 0.
    DeletePqObject(lightId);
    lightId = 0;
    return false;
}

// Undoes MakeObjects when the engine light cannot be made; LightDestructor is not installed yet at
// that point. A targetId of 0 means there is no target.
void DeleteObjects(PqObjectId lightId, PqObjectId targetId) {
    DeletePqObject(lightId);
    if (targetId != 0) DeletePqObject(targetId);
}

// Rounds to the nearest whole number, halves away from zero, so 127.5 gives 128. The mask keeps a
// channel out of its neighbours in the packed colour, but it wraps and does not clamp: 256 gives
// 0.
uint32_t ToByte(float value) {
    return static_cast<uint32_t>(std::lround(value)) & 0xFF;
}

}  // namespace

// Wraps an engine light that already exists, so its switches are read from it and not taken from
// kNewLightMode. Bit 0x4 of flags asks for a target object. A result of 0 means no objects were
// made, and the engine light is not deleted here.
int32_t ImportedLightCreated(SwLight* light, int32_t flags) {
    if (light == nullptr) return 0;
    const bool withTarget = (flags & 0x4) != 0;
    PqObjectId lightId = 0, targetId = 0;
    if (!MakeObjects(withTarget, lightId, targetId)) return 0;
    FillLightObject(lightId, light, ModeFromEngine(light));
    if (withTarget) FillTargetObject(targetId, lightId, light);
    return 1;
}

namespace light {

// The object comes first because it is easily deleted again if the engine refuses the light.
PqObjectId OmniCreate(float x, float y, float z) {
    PqObjectId id = 0, unused = 0;
    if (!MakeObjects(false, id, unused)) return 0;
    const LightDefaults& defaults = State().lightDefaults;
    const float position[3] = {x, y, z};
    SwLight* engineLight = CreateOmniLight(position, defaults.color, defaults.intensity, defaults.nearAttenuation,
                                           defaults.farAttenuation, static_cast<uint32_t>(kSwLightOmni));
    if (engineLight == nullptr) {
        DeletePqObject(id);
        return 0;
    }
    FillLightObject(id, engineLight, kNewLightMode);
    // The same switches as kNewLightMode, set at once so that the engine light agrees with the
    // record before the first update.
    SetLightStatus(engineLight, 1, 0, 1, 1);
    return id;
}

// Makes both objects, then the engine light, then fills the light before the target. If any
// creation fails, the result is 0 and the objects made so far are deleted.
PqObjectId DirectCreateFlagged(float x, float y, float z, float tx, float ty, float tz, int32_t flags) {
    PqObjectId id = 0, targetId = 0;
    if (!MakeObjects(true, id, targetId)) return 0;
    const LightDefaults& defaults = State().lightDefaults;
    const float position[3] = {x, y, z};
    const float target[3] = {tx, ty, tz};
    const uint32_t kind = (static_cast<uint32_t>(flags) & kDirectFlaggedBit) != 0
                              ? static_cast<uint32_t>(kSwLightDirect) | kSwLightKindDirectFlagged
                              : static_cast<uint32_t>(kSwLightDirect);
    SwLight* engineLight = CreateDirectLight(position, target, defaults.color, defaults.intensity,
                                             defaults.nearAttenuation, defaults.farAttenuation, kind);
    if (engineLight == nullptr) {
        DeleteObjects(id, targetId);
        return 0;
    }
    FillLightObject(id, engineLight, kNewLightMode);
    SetLightStatus(engineLight, 1, 0, 1, 1);
    FillTargetObject(targetId, id, engineLight);
    return id;
}

PqObjectId DirectCreate(float x, float y, float z, float tx, float ty, float tz) {
    return DirectCreateFlagged(x, y, z, tx, ty, tz, 0);
}

// Takes either end of the pair and deletes both. The partner goes first, while the object holding
// the link to it still exists.
void Kill(PqObjectId id) {
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return;
    if (object->kind == kKindLight) {
        // The kind is checked because the partner may have been deleted earlier by itself.
        if (object->nextLink != 0 && CheckObjectType(object->nextLink, kKindLightTarget) != 0)
            DeletePqObject(object->nextLink);
        DeletePqObject(id);
    } else if (object->kind == kKindLightTarget) {
        if (CheckObjectType(object->ownerLink, kKindLight) != 0) DeletePqObject(object->ownerLink);
        DeletePqObject(id);
    }
}

// Written twice on purpose: the object's copy is what the update pushes each frame, and the
// engine's copy is what the Get rows read before that update comes.
void ColorSet(PqObjectId id, float red, float green, float blue) {
    const LightHandle handle = FindLight(id);
    if (!handle) return;
    float* color = handle.lightObject->color;
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    color[3] = 0;
    SetLightColor(handle.light, red, green, blue);
}

// Reads the engine light, so a colour that a keyframe put into the object shows only after the
// next update. Without a light the caller's variables keep their values.
void ColorGet(PqObjectId id, float* red, float* green, float* blue) {
    const LightHandle handle = FindLight(id);
    if (!handle) return;
    const float* color = GetLightColor(handle.light);
    *red = color[0];
    *green = color[1];
    *blue = color[2];
}

namespace {
float Component(PqObjectId id, int index) {
    const LightHandle handle = FindLight(id);
    return handle ? GetLightColor(handle.light)[index] : 0.0f;
}
}  // namespace

float ColorRedGet(PqObjectId id) {
    return Component(id, 0);
}
float ColorGreenGet(PqObjectId id) {
    return Component(id, 1);
}
float ColorBlueGet(PqObjectId id) {
    return Component(id, 2);
}

// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and the top byte is ignored:
// 0x102030 sets 16, 32, 48.
void ColorSetPacked(PqObjectId id, int32_t color) {
    const auto bits = static_cast<uint32_t>(color);
    ColorSet(id, static_cast<float>((bits >> 16) & 0xFF), static_cast<float>((bits >> 8) & 0xFF),
             static_cast<float>(bits & 0xFF));
}

// The reverse of ColorSetPacked: 255, 128, 0 gives 0xFF8000, or 16744448. A missing light gives 0,
// which is also the value of black.
int32_t ColorGetPacked(PqObjectId id) {
    const LightHandle handle = FindLight(id);
    if (!handle) return 0;
    const float* color = GetLightColor(handle.light);
    return static_cast<int32_t>(ToByte(color[0]) << 16 | ToByte(color[1]) << 8 | ToByte(color[2]));
}

void IntensitySet(PqObjectId id, float intensity) {
    const LightHandle handle = FindLight(id);
    if (!handle) return;
    handle.fields->intensity = intensity;
    SetLightIntensity(handle.light, intensity);
}

// A missing light reads as 1, unlike the colour and position rows, which give 0.
float IntensityGet(PqObjectId id) {
    const LightHandle handle = FindLight(id);
    return handle ? GetLightIntensity(handle.light) : 1.0f;
}

// Near and far may be equal and near may be 0. A refused pair, such as 10 and 5, leaves both the
// record and the engine light as they were.
void AttenuateRangeSet(PqObjectId id, float nearAttenuation, float farAttenuation) {
    const LightHandle handle = FindLight(id);
    // Written so that a NaN on either side is refused too.
    if (!handle || !(nearAttenuation >= 0 && nearAttenuation <= farAttenuation)) return;
    handle.fields->nearAttenuation = nearAttenuation;
    handle.fields->farAttenuation = farAttenuation;
    SetLightAttenuation(handle.light, nearAttenuation, farAttenuation);
}

void AttenuateRangeGet(PqObjectId id, float* nearAttenuation, float* farAttenuation) {
    const LightHandle handle = FindLight(id);
    if (!handle) return;
    *nearAttenuation = GetLightNearAttenuation(handle.light);
    *farAttenuation = GetLightFarAttenuation(handle.light);
}

// A switch changes only when exactly one of its two bits is given; both or neither leave it alone.
// From mode 0x59 the word 0x6 turns switch 1 off, giving 0x5A, and then switch 2 on, giving 0x56.
void ModeSet(PqObjectId id, int32_t word) {
    const LightHandle handle = FindLight(id);
    if (!handle) return;
    const auto bits = static_cast<uint32_t>(word);
    uint32_t& mode = handle.fields->mode;
    for (const Switch& s : kSwitches) {
        const bool on = (bits & s.on) != 0;
        const bool off = (bits & s.off) != 0;
        if (on && !off) mode = (mode | s.on) & ~s.off;
        if (off && !on) mode = (mode | s.off) & ~s.on;
    }
    PushStatus(handle.light, mode);
}

// Answers for one switch, read from the engine's flags. Either bit of the pair names it, and the
// answer is 1 for on in both cases: 0x2 asks the same as 0x1, and 0x5 reports switch 1 only.
int32_t ModeGet(PqObjectId id, int32_t word) {
    const LightHandle handle = FindLight(id);
    if (!handle) return 0;
    const auto bits = static_cast<uint32_t>(word);
    for (const Switch& s : kSwitches) {
        if ((bits & (s.on | s.off)) != 0) return (handle.light->flags & s.engineBit) != 0 ? 1 : 0;
    }
    return 0;
}

void PositionSet(PqObjectId id, float x, float y, float z) {
    const LightHandle handle = FindLight(id);
    if (!handle) return;
    const float point[3] = {x, y, z};
    // Without this copy the next update would move the engine light back to the object's old
    // position.
    for (int i = 0; i < 3; ++i) handle.lightObject->position[i] = point[i];
    SetLightPosition(handle.light, point, 0);
}

namespace {

// Leaves the caller's variables untouched when there is no light.
void PointGet(const LightHandle& handle, int32_t which, float* x, float* y, float* z) {
    if (!handle) return;
    float point[3];
    GetLightPosition(handle.light, point, which);
    *x = point[0];
    *y = point[1];
    *z = point[2];
}

float PointAxis(const LightHandle& handle, int32_t which, int axis) {
    if (!handle) return 0;
    float point[3];
    GetLightPosition(handle.light, point, which);
    return point[axis];
}

}  // namespace

void PositionGet(PqObjectId id, float* x, float* y, float* z) {
    PointGet(FindLight(id), 0, x, y, z);
}
float PositionXGet(PqObjectId id) {
    return PointAxis(FindLight(id), 0, 0);
}
float PositionYGet(PqObjectId id) {
    return PointAxis(FindLight(id), 0, 1);
}
float PositionZGet(PqObjectId id) {
    return PointAxis(FindLight(id), 0, 2);
}

// Accepts the light or its target, while the Get rows below take the light alone.
void TargetPositionSet(PqObjectId id, float x, float y, float z) {
    const LightHandle handle = Find(id, true);
    if (!handle) return;
    const float point[3] = {x, y, z};
    SetLightPosition(handle.light, point, 1);
    // An imported light may have been given no target object; then only the engine light holds the
    // point.
    if (handle.targetObject != nullptr) {
        for (int i = 0; i < 3; ++i) handle.targetObject->position[i] = point[i];
    }
}

void TargetPositionGet(PqObjectId id, float* x, float* y, float* z) {
    PointGet(FindLight(id), 1, x, y, z);
}
float TargetPositionXGet(PqObjectId id) {
    return PointAxis(FindLight(id), 1, 0);
}
float TargetPositionYGet(PqObjectId id) {
    return PointAxis(FindLight(id), 1, 1);
}
float TargetPositionZGet(PqObjectId id) {
    return PointAxis(FindLight(id), 1, 2);
}

// Looks up the sequence by the id passed in, so a target object gives its own sequence and not
// that of its light.
PqObjectId TrackGet(PqObjectId id) {
    return Find(id, true) ? KfSequenceGetFromContext(id) : 0;
}

}  // namespace light

namespace rows {
namespace {

using pq::AdaptHandler;
namespace l = pq3d::light;

// A name may appear twice with different argument strings, as Direct.Create and Color.Set do. Each
// string has to match its handler's parameters: h an object id, f a float, n an integer, F a
// pointer to a float that receives a result.
const InstructionDef kLightRows[] = {
    {"Omni.Create", 0, 0, 0, "fff", kFunction, kObject, AdaptHandler<l::OmniCreate>},
    {"Direct.Create", 0, 0, 0, "ffffff", kFunction, kObject, AdaptHandler<l::DirectCreate>},
    {"Direct.Create", 0, 0, 0, "ffffffn", kFunction, kObject, AdaptHandler<l::DirectCreateFlagged>},
    {"Kill", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<l::Kill>},
    {"Color.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<l::ColorSet>},
    {"Color.Get", 0, 0, 0, "hFFF", kStatement, kNoResult, AdaptHandler<l::ColorGet>},
    {"Color.Red.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::ColorRedGet>},
    {"Color.Green.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::ColorGreenGet>},
    {"Color.Blue.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::ColorBlueGet>},
    {"Color.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<l::ColorSetPacked>},
    {"Color.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<l::ColorGetPacked>},
    {"Intensity.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<l::IntensitySet>},
    {"Intensity.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::IntensityGet>},
    {"Attenuate.Range.Set", 0, 0, 0, "hff", kStatement, kNoResult, AdaptHandler<l::AttenuateRangeSet>},
    {"Attenuate.Range.Get", 0, 0, 0, "hFF", kStatement, kNoResult, AdaptHandler<l::AttenuateRangeGet>},
    {"Mode.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<l::ModeSet>},
    {"Mode.Get", 0, 0, 0, "hn", kFunction, kNumber, AdaptHandler<l::ModeGet>},
    {"Position.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<l::PositionSet>},
    {"Position.Get", 0, 0, 0, "hFFF", kStatement, kNoResult, AdaptHandler<l::PositionGet>},
    {"Position.X.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::PositionXGet>},
    {"Position.Y.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::PositionYGet>},
    {"Position.Z.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::PositionZGet>},
    {"Target.Position.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<l::TargetPositionSet>},
    {"Target.Position.Get", 0, 0, 0, "hFFF", kStatement, kNoResult, AdaptHandler<l::TargetPositionGet>},
    {"Target.Position.X.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::TargetPositionXGet>},
    {"Target.Position.Y.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::TargetPositionYGet>},
    {"Target.Position.Z.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<l::TargetPositionZGet>},
    {"Track.Get", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<l::TrackGet>},
};

}  // namespace

const Rows kLight{kLightRows};

}  // namespace rows
}  // namespace pq3d
