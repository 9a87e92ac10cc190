// The Track rows and the field functions. The rows name no object: the
// object a field belongs to is the one the recorded sequence is later
// played on, and the field functions find the field in it.
#include "plugins/pq3d/track_rows.h"

#include <array>
#include <cstddef>

#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/camera.h"
#include "plugins/pq3d/keyed_fields.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/mesh_skin.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "sequencer/sequencer.h"

namespace pq3d {
namespace {

// The fields the rows key, each with the class whose field functions make
// its remembered key track stale.
enum class KeyedClass { kCamera, kLight, kMaterial, kMesh };
// The values index both kKeyedFields and cache, so the order here and the order of the rows in
// that table have to agree. The four material colours must stay next to each other, because
// ColorField reaches them by adding the slot to kMaterialColor0. kKeyedFieldCount sizes both
// arrays and has to stay last.
enum KeyedField : std::size_t {
    kCameraFov,
    kCameraRoll,
    kLightIntensity,
    kLightNear,
    kLightFar,
    kLightMode,
    kMaterialColor0,
    kMaterialColor1,
    kMaterialColor2,
    kMaterialColor3,
    kMaterialAlphaLevel,
    kMaterialShininess,
    kMaterialSpecularLevel,
    kMeshPivot,
    kKeyedFieldCount
};

// What KeyTrackOf needs to make a key track. The value kind and the field function go to
// KfCreateKey; the owner tells Forget which remembered tracks to drop.
struct KeyedFieldDef {
    KeyedClass owner;
    int32_t valueKind;
    KfFieldFunction function;
};

// Looked up by position with a KeyedField. The array type rejects a surplus row, but a missing one
// would compile and leave a zeroed entry at the end, with a null field function, so a new enum
// value needs its row at the same place.
constexpr std::array<KeyedFieldDef, kKeyedFieldCount> kKeyedFields = {{
    {KeyedClass::kCamera, kKfValueFloat, field::CameraFov},
    {KeyedClass::kCamera, kKfValueFloat, field::CameraRoll},
    {KeyedClass::kLight, kKfValueFloat, field::LightIntensity},
    {KeyedClass::kLight, kKfValueFloat, field::LightNear},
    {KeyedClass::kLight, kKfValueFloat, field::LightFar},
    {KeyedClass::kLight, kKfValueInteger, field::LightMode},
    {KeyedClass::kMaterial, kKfValueColor, field::MaterialColor0},
    {KeyedClass::kMaterial, kKfValueColor, field::MaterialColor1},
    {KeyedClass::kMaterial, kKfValueColor, field::MaterialColor2},
    {KeyedClass::kMaterial, kKfValueColor, field::MaterialColor3},
    {KeyedClass::kMaterial, kKfValueInteger, field::MaterialAlphaLevel},
    {KeyedClass::kMaterial, kKfValueFloat, field::MaterialShininess},
    {KeyedClass::kMaterial, kKfValueFloat, field::MaterialSpecularLevel},
    {KeyedClass::kMesh, kKfValueVector, field::MeshPivot},
}};

// The interpolation a key row gives a key track it makes; interpolation
// rows leave a new track as the Sequencer makes it.
constexpr int32_t kKeyInterpolation = kKfLinear;
// The mode is a set of bits, so it must jump from key to key: a blend from 0x1 to 0x4 could pass
// through 0x2 and 0x3, which are different switches.
constexpr int32_t kModeKeyInterpolation = kKfStep;
// Tells KeyTrackOf not to call KfSetInterpolationType on a new track.
constexpr int32_t kNoInterpolation = 0;

// A key track together with the sequence it was made in, as a track number is used only along with
// its sequence. Zeros mean that nothing is remembered.
struct CachedKeyTrack {
    KfSequence sequence = 0;
    int32_t track = 0;
};
// One entry for each field, not for each object, since the rows name no object. Successive key
// rows of a field therefore extend one track until Forget or ForgetAllKeyTracks clears the entry
// or another sequence is being recorded.
std::array<CachedKeyTrack, kKeyedFieldCount> cache{};

// A remembered track counts only for the sequence it was made in, and only
// while that sequence lives: a freed sequence's tracks are gone with it.
int32_t CachedTrack(KeyedField keyed, KfSequence sequence) {
    const CachedKeyTrack& cached = cache[keyed];
    // An empty entry holds sequence 0, so the test for 0 keeps it from matching when there is no
    // sequence either.
    if (sequence == 0 || cached.sequence != sequence || cached.track == 0) return 0;
    // Freeing a sequence does not clear its entry here, so a matching id alone does not show that
    // the sequence still lives.
    if (CheckObjectType(sequence, kPqKindSequence) == 0) return 0;
    return cached.track;
}

// Clears the entries of the whole class, not just of the field that was asked for: a lookup of the
// camera's field of view also drops the remembered roll track. Only the memory goes; the tracks
// and their keys stay in their sequences, and the next row of each field makes a new track.
void Forget(KeyedClass owner) {
    for (std::size_t i = 0; i < kKeyedFieldCount; ++i) {
        if (kKeyedFields[i].owner == owner) cache[i] = CachedKeyTrack{};
    }
}

// The steps every row begins with: the Track service readies the sequence
// being recorded. False without the service.
bool BeginRow(KfSequence& sequence) {
    // PrepareKey has to run before KfGetLastSequence, since it may make the sequence that the row
    // then records into. A service without PrepareKey is accepted, and the last sequence is taken
    // as it is. A true result only means that the service was there; the sequence itself is not
    // checked.
    const TrackService* service = State().track;
    if (service == nullptr) return false;
    if (service->PrepareKey != nullptr) service->PrepareKey();
    sequence = KfGetLastSequence();
    return true;
}

// Returns the field's remembered track or makes and remembers a new one. The interpolation applies
// only to a new track, so a key row never overrides a type set earlier: after
// Camera.Fov.Interpolation.Set has made the track, Key.Camera.Fov.Set finds it and leaves its type
// alone. A failed creation gives 0 and is not remembered, so the next row tries again.
int32_t KeyTrackOf(KeyedField keyed, KfSequence sequence, int32_t interpolation) {
    if (const int32_t track = CachedTrack(keyed, sequence)) return track;
    const KeyedFieldDef& def = kKeyedFields[keyed];
    const int32_t track = KfCreateKey(sequence, def.valueKind, def.function);
    if (track == 0) return 0;
    if (interpolation != kNoInterpolation) KfSetInterpolationType(sequence, track, interpolation);
    cache[keyed] = CachedKeyTrack{sequence, track};
    return track;
}

// The track may be made here, before it has any key. It is asked for with kNoInterpolation because
// the row's own type is set straight afterwards.
void InterpolationRow(KeyedField keyed, int32_t type) {
    KfSequence sequence = 0;
    if (!BeginRow(sequence)) return;
    KfSetInterpolationType(sequence, KeyTrackOf(keyed, sequence, kNoInterpolation), type);
}

// The value must have the layout of the field's value kind in kKeyedFields, since the void pointer
// hides its type from the compiler: a float, an int32_t or three floats for the fields that come
// through here. The row carries no time of its own; the key goes to the time KfKeyGetLastTime
// gives, asked after PrepareKey has run.
void KeyRow(KeyedField keyed, int32_t interpolation, const void* value) {
    KfSequence sequence = 0;
    if (!BeginRow(sequence)) return;
    KfAddKey(sequence, KeyTrackOf(keyed, sequence, interpolation), value, KfKeyGetLastTime(0));
}

// Must be checked before ColorField, which does no check of its own: slot 4 would land on
// kMaterialAlphaLevel and put colour values into an integer track.
bool IsColorSlot(int32_t slot) {
    return slot >= 0 && slot <= 3;
}

// Slot 2, for example, gives kMaterialColor0 + 2, which is kMaterialColor2.
KeyedField ColorField(int32_t slot) {
    return static_cast<KeyedField>(kMaterialColor0 + static_cast<std::size_t>(slot));
}

// The object when it is live and of the kind.
PqObject* ObjectOfKind(PqObjectId id, int32_t kind) {
    // The kind is checked before the object is fetched, so an id of another kind gives null and
    // its fields are not mistaken for those of the wanted class.
    return CheckObjectType(id, kind) != 0 ? GetPqObject(id) : nullptr;
}

// Fields has to be the structure that belongs to the kind; the two are given separately, and
// nothing here compares them. Null when ExtraOf finds nothing for the id and kind.
template <typename Fields>
Fields* FieldsOfKind(PqObjectId id, int32_t kind) {
    ObjectExtra* extra = ExtraOf(id, kind);
    return extra != nullptr ? &ClassFields<Fields>(*extra) : nullptr;
}

// Turns an address into the answer a field function gives. On null, out is left untouched, so a
// caller has to look at the returned pointer before reading it. Otherwise the address is that of
// the field itself, and what is written through it changes the object directly.
void** Found(void** out, void* address) {
    if (address == nullptr) return nullptr;
    *out = address;
    return out;
}

}  // namespace

namespace field {

// Forget comes before the object is looked up, here and in the other field functions that call it,
// so even a lookup that finds nothing ends the class's remembered tracks. Position has no key row,
// yet asking for it still drops the field of view and roll tracks.
void** CameraPosition(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kCamera);
    PqObject* object = ObjectOfKind(id, kKindCamera);
    return Found(out, object != nullptr ? object->position : nullptr);
}

// The target is an object of its own kind, so the id must be the target's; the camera's own id
// gives null.
void** CameraTarget(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kCamera);
    PqObject* object = ObjectOfKind(id, kKindCameraTarget);
    return Found(out, object != nullptr ? object->position : nullptr);
}

// Serves the importer's table and the tracks made by Key.Camera.Fov.Set alike. When the Sequencer
// looks up the field for such a track, the track stops being the one that later rows extend.
void** CameraFov(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kCamera);
    return Found(out, StoredFieldOfView(ObjectOfKind(id, kKindCamera)));
}

// As with the field of view, the storage is found by a helper of the camera code, not by naming a
// field here.
void** CameraRoll(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kCamera);
    return Found(out, StoredRoll(ObjectOfKind(id, kKindCamera)));
}

// Moving a light by a track also ends the remembered intensity, attenuation and mode tracks,
// though position is not keyed by a row.
void** LightPosition(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    PqObject* object = ObjectOfKind(id, kKindLight);
    return Found(out, object != nullptr ? object->position : nullptr);
}

// Takes the id of the light's target object, not of the light.
void** LightTarget(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    PqObject* object = ObjectOfKind(id, kKindLightTarget);
    return Found(out, object != nullptr ? object->position : nullptr);
}

// The colour lies in the object itself, unlike intensity, attenuation and mode, which lie in
// LightKeyedFields.
void** LightColor(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    PqObject* object = ObjectOfKind(id, kKindLight);
    return Found(out, object != nullptr ? object->color : nullptr);
}

// The address points into the light's extra data, so it is good only as long as that data stays
// where it is.
void** LightIntensity(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    LightKeyedFields* fields = FieldsOfKind<LightKeyedFields>(id, kKindLight);
    return Found(out, fields != nullptr ? &fields->intensity : nullptr);
}

// The importer's tracks and the Key.Light.Attenuate.Near.Set row both end at this field.
void** LightNear(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    LightKeyedFields* fields = FieldsOfKind<LightKeyedFields>(id, kKindLight);
    return Found(out, fields != nullptr ? &fields->nearAttenuation : nullptr);
}

void** LightFar(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    LightKeyedFields* fields = FieldsOfKind<LightKeyedFields>(id, kKindLight);
    return Found(out, fields != nullptr ? &fields->farAttenuation : nullptr);
}

// An integer field, as its kKfValueInteger entry in kKeyedFields says. It has no slot in the
// importer's table, so it is reached through the tracks of Key.Light.Mode.Set.
void** LightMode(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kLight);
    LightKeyedFields* fields = FieldsOfKind<LightKeyedFields>(id, kKindLight);
    return Found(out, fields != nullptr ? &fields->mode : nullptr);
}

namespace {
// Shared by the four functions below. A field function has no parameter for the slot, so each
// colour needs a function of its own. The slot is not checked here and must be 0 to 3.
void** MaterialColor(void** out, PqObjectId id, int slot) {
    Forget(KeyedClass::kMaterial);
    MaterialKeyedFields* fields = FieldsOfKind<MaterialKeyedFields>(id, kKindMaterial);
    return Found(out, fields != nullptr ? fields->colors[slot] : nullptr);
}
}  // namespace

void** MaterialColor0(void** out, int32_t, int32_t, PqObjectId id) {
    return MaterialColor(out, id, 0);
}

void** MaterialColor1(void** out, int32_t, int32_t, PqObjectId id) {
    return MaterialColor(out, id, 1);
}

void** MaterialColor2(void** out, int32_t, int32_t, PqObjectId id) {
    return MaterialColor(out, id, 2);
}

void** MaterialColor3(void** out, int32_t, int32_t, PqObjectId id) {
    return MaterialColor(out, id, 3);
}

// Must stay an integer field to match kKfValueInteger in kKeyedFields; the shininess and specular
// level beside it are keyed as floats.
void** MaterialAlphaLevel(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kMaterial);
    MaterialKeyedFields* fields = FieldsOfKind<MaterialKeyedFields>(id, kKindMaterial);
    return Found(out, fields != nullptr ? &fields->alphaLevel : nullptr);
}

void** MaterialShininess(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kMaterial);
    MaterialKeyedFields* fields = FieldsOfKind<MaterialKeyedFields>(id, kKindMaterial);
    return Found(out, fields != nullptr ? &fields->shininess : nullptr);
}

void** MaterialSpecularLevel(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kMaterial);
    MaterialKeyedFields* fields = FieldsOfKind<MaterialKeyedFields>(id, kKindMaterial);
    return Found(out, fields != nullptr ? &fields->specularLevel : nullptr);
}

// The importer's mesh position tracks interleave with keyed pivots of the
// same meshes, so this one leaves the Mesh keys alone.
void** MeshPosition(void** out, int32_t, int32_t, PqObjectId id) {
    PqObject* object = ObjectOfKind(id, kKindMesh);
    return Found(out, object != nullptr ? object->position : nullptr);
}

// Unlike the other field functions this one changes the object: the lookup itself switches the
// mesh to quaternions, before any value has been written, and nothing here switches it back. The
// null check has to come first because of that write.
void** MeshRotation(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kMesh);
    PqObject* object = ObjectOfKind(id, kKindMesh);
    if (object == nullptr) return nullptr;
    // The tracks of files turn meshes by quaternions.
    object->flags |= kMeshQuaternion;
    return Found(out, object->rotation);
}

// The address is that of hidden, so the values of a track are stored in that field's sense, not as
// a flag for being visible.
void** MeshVisibility(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kMesh);
    PqObject* object = ObjectOfKind(id, kKindMesh);
    return Found(out, object != nullptr ? &object->hidden : nullptr);
}

// Has no slot in the importer's table and is reached through the tracks of Key.Mesh.Pivot.Set.
// Playing such a track makes the next pivot key start a new one.
void** MeshPivot(void** out, int32_t, int32_t, PqObjectId id) {
    Forget(KeyedClass::kMesh);
    MeshFields* fields = FieldsOfKind<MeshFields>(id, kKindMesh);
    return Found(out, fields != nullptr ? fields->pivot : nullptr);
}

}  // namespace field

// Each function is stored under its own index constant, so the order of the calls does not matter,
// and colour 3 may stand before colour 2. LightMode and MeshPivot get no slot; the Sequencer
// reaches them through kKeyedFields.
void FillSkinAndFieldSlots(ImporterCallbacks& table) {
    // The cast drops the signature, so the compiler cannot notice a function put into the wrong
    // slot. Whoever calls a slot must use the signature the function really has.
    const auto slot = [&table](int index, auto function) {
        table.slots[index] = reinterpret_cast<ImporterFunction>(function);
    };
    slot(kImporterBoneCreated, ImportedBoneCreated);
    slot(kImporterFieldBonePosition, BonePositionField);
    slot(kImporterFieldBoneOrientation, BoneOrientationField);
    slot(kImporterFieldMeshPosition, field::MeshPosition);
    slot(kImporterFieldMeshRotation, field::MeshRotation);
    slot(kImporterFieldMeshVisibility, field::MeshVisibility);
    slot(kImporterFieldCameraPosition, field::CameraPosition);
    slot(kImporterFieldCameraTarget, field::CameraTarget);
    slot(kImporterFieldCameraRoll, field::CameraRoll);
    slot(kImporterFieldCameraFov, field::CameraFov);
    slot(kImporterFieldLightPosition, field::LightPosition);
    slot(kImporterFieldLightTarget, field::LightTarget);
    slot(kImporterFieldLightColor, field::LightColor);
    slot(kImporterFieldLightIntensity, field::LightIntensity);
    slot(kImporterFieldLightNear, field::LightNear);
    slot(kImporterFieldLightFar, field::LightFar);
    slot(kImporterFieldMaterialColor0, field::MaterialColor0);
    slot(kImporterFieldMaterialColor1, field::MaterialColor1);
    slot(kImporterFieldMaterialColor3, field::MaterialColor3);
    slot(kImporterFieldMaterialColor2, field::MaterialColor2);
    slot(kImporterFieldMaterialAlphaLevel, field::MaterialAlphaLevel);
    slot(kImporterFieldMaterialShininess, field::MaterialShininess);
    slot(kImporterFieldMaterialSpecularLevel, field::MaterialSpecularLevel);
}

// Covers all classes at once, where Forget clears one. Tracks already made stay in their
// sequences.
void ForgetAllKeyTracks() {
    cache.fill(CachedKeyTrack{});
}

namespace track {

// Sets the type of the whole track, not of the next key. Given before the first key it makes the
// track, which the key row then reuses.
void CameraFovInterpolationSet(int32_t type) {
    InterpolationRow(kCameraFov, type);
}

// A track made by this row is linear; one that is already remembered keeps the type it has.
void KeyCameraFovSet(float fieldOfView) {
    KeyRow(kCameraFov, kKeyInterpolation, &fieldOfView);
}

void CameraRollInterpolationSet(int32_t type) {
    InterpolationRow(kCameraRoll, type);
}

void KeyCameraRollSet(float roll) {
    KeyRow(kCameraRoll, kKeyInterpolation, &roll);
}

void LightIntensityInterpolationSet(int32_t type) {
    InterpolationRow(kLightIntensity, type);
}

void KeyLightIntensitySet(float intensity) {
    KeyRow(kLightIntensity, kKeyInterpolation, &intensity);
}

// Near and far have separate tracks, so their interpolation types are set independently.
void LightAttenuateNearInterpolationSet(int32_t type) {
    InterpolationRow(kLightNear, type);
}

void KeyLightAttenuateNearSet(float distance) {
    KeyRow(kLightNear, kKeyInterpolation, &distance);
}

void LightAttenuateFarInterpolationSet(int32_t type) {
    InterpolationRow(kLightFar, type);
}

void KeyLightAttenuateFarSet(float distance) {
    KeyRow(kLightFar, kKeyInterpolation, &distance);
}

// The on bits are 0x1, 0x4, 0x10 and 0x40, each with its off bit one place higher. For 0x39 the
// first pair has only its on bit and gives 0x1, the second only its off bit, the third both and
// the fourth none, so the result is 0x1. Off, both and neither all record a cleared switch: a key
// holds the whole mode and cannot leave a switch as it was. Bits above 0x80 are ignored.
int32_t LightModeKeyValue(int32_t switches) {
    int32_t value = 0;
    for (int32_t on = 0x1; on <= 0x40; on <<= 2) {
        const int32_t off = on << 1;
        if ((switches & on) != 0 && (switches & off) == 0) value |= on;
    }
    return value;
}

// The switches are reduced before recording, so off bits never reach the track.
void KeyLightModeSet(int32_t switches) {
    const int32_t value = LightModeKeyValue(switches);
    KeyRow(kLightMode, kModeKeyInterpolation, &value);
}

// Written out instead of calling InterpolationRow because the slot has to be checked before it
// becomes a field. BeginRow comes first in the test, so a bad slot still has the sequence
// prepared, but makes no track.
void MaterialColorInterpolationSet(int32_t type, int32_t slot) {
    KfSequence sequence = 0;
    if (!BeginRow(sequence) || !IsColorSlot(slot)) return;
    KfSetInterpolationType(sequence, KeyTrackOf(ColorField(slot), sequence, kNoInterpolation), type);
}

void KeyMaterialColorSet(float red, float green, float blue, int32_t slot) {
    KfSequence sequence = 0;
    if (!BeginRow(sequence) || !IsColorSlot(slot)) return;
    // A colour key is handed over as four floats, the fourth fixed at 0. A bad slot has returned
    // by now and adds no key.
    const float value[4] = {red, green, blue, 0.0f};
    KfAddKey(sequence, KeyTrackOf(ColorField(slot), sequence, kKeyInterpolation), value, KfKeyGetLastTime(0));
}

void MaterialAlphaLevelInterpolationSet(int32_t type) {
    InterpolationRow(kMaterialAlphaLevel, type);
}

// Linear although the value is an integer: a level can pass through the numbers between two keys,
// which the bits of the light mode cannot.
void KeyMaterialAlphaLevelSet(int32_t level) {
    KeyRow(kMaterialAlphaLevel, kKeyInterpolation, &level);
}

void MaterialShininessInterpolationSet(int32_t type) {
    InterpolationRow(kMaterialShininess, type);
}

void KeyMaterialShininessSet(float shininess) {
    KeyRow(kMaterialShininess, kKeyInterpolation, &shininess);
}

void MaterialSpecularLevelInterpolationSet(int32_t type) {
    InterpolationRow(kMaterialSpecularLevel, type);
}

void KeyMaterialSpecularLevelSet(float level) {
    KeyRow(kMaterialSpecularLevel, kKeyInterpolation, &level);
}

void MeshPivotInterpolationSet(int32_t type) {
    InterpolationRow(kMeshPivot, type);
}

// Three floats to match kKfValueVector; the pivot is keyed as a whole, so one axis cannot have a
// track of its own.
void KeyMeshPivotSet(float x, float y, float z) {
    const float value[3] = {x, y, z};
    KeyRow(kMeshPivot, kKeyInterpolation, value);
}

}  // namespace track

namespace rows {
namespace {

using pq::AdaptHandler;
namespace t = pq3d::track;

// The text after the numbers has one letter for each parameter of the handler, "n" for an int32_t
// and "f" for a float. It has to change together with the handler's signature.
const InstructionDef kCameraTrackRows[] = {
    {"Camera.Fov.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::CameraFovInterpolationSet>},
    {"Key.Camera.Fov.Set", 0, 0, 0, "f", kStatement, kNoResult, AdaptHandler<t::KeyCameraFovSet>},
    {"Camera.Roll.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::CameraRollInterpolationSet>},
    {"Key.Camera.Roll.Set", 0, 0, 0, "f", kStatement, kNoResult, AdaptHandler<t::KeyCameraRollSet>},
};

// The mode has a key row but no interpolation row, so its track keeps the stepping that KeyTrackOf
// gave it.
const InstructionDef kLightTrackRows[] = {
    {"Light.Intensity.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::LightIntensityInterpolationSet>},
    {"Key.Light.Intensity.Set", 0, 0, 0, "f", kStatement, kNoResult, AdaptHandler<t::KeyLightIntensitySet>},
    {"Light.Attenuate.Near.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::LightAttenuateNearInterpolationSet>},
    {"Key.Light.Attenuate.Near.Set", 0, 0, 0, "f", kStatement, kNoResult,
     AdaptHandler<t::KeyLightAttenuateNearSet>},
    {"Light.Attenuate.Far.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::LightAttenuateFarInterpolationSet>},
    {"Key.Light.Attenuate.Far.Set", 0, 0, 0, "f", kStatement, kNoResult,
     AdaptHandler<t::KeyLightAttenuateFarSet>},
    {"Key.Light.Mode.Set", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<t::KeyLightModeSet>},
};

// The colour rows take the slot as their last parameter: "fffn" is red, green, blue and slot, and
// "nn" is type and slot.
const InstructionDef kMaterialTrackRows[] = {
    {"Material.Color.Interpolation.Set", 0, 0, 0, "nn", kStatement, kNoResult,
     AdaptHandler<t::MaterialColorInterpolationSet>},
    {"Key.Material.Color.Set", 0, 0, 0, "fffn", kStatement, kNoResult, AdaptHandler<t::KeyMaterialColorSet>},
    {"Material.Alpha.Level.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::MaterialAlphaLevelInterpolationSet>},
    {"Key.Material.Alpha.Level.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::KeyMaterialAlphaLevelSet>},
    {"Material.Shininess.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::MaterialShininessInterpolationSet>},
    {"Key.Material.Shininess.Set", 0, 0, 0, "f", kStatement, kNoResult,
     AdaptHandler<t::KeyMaterialShininessSet>},
    {"Material.Specular.Level.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::MaterialSpecularLevelInterpolationSet>},
    {"Key.Material.Specular.Level.Set", 0, 0, 0, "f", kStatement, kNoResult,
     AdaptHandler<t::KeyMaterialSpecularLevelSet>},
};

const InstructionDef kMeshTrackRows[] = {
    {"Mesh.Pivot.Interpolation.Set", 0, 0, 0, "n", kStatement, kNoResult,
     AdaptHandler<t::MeshPivotInterpolationSet>},
    {"Key.Mesh.Pivot.Set", 0, 0, 0, "fff", kStatement, kNoResult, AdaptHandler<t::KeyMeshPivotSet>},
};

}  // namespace

// A const at namespace scope is visible to other source files only if an extern declaration has
// been seen before it. These four follow the arrays they are built from.
const Rows kCameraTrack{kCameraTrackRows};
const Rows kLightTrack{kLightTrackRows};
const Rows kMaterialTrack{kMaterialTrackRows};
const Rows kMeshTrack{kMeshTrackRows};

}  // namespace rows
}  // namespace pq3d
