// The rows the plug-in adds to the class "Track" of the Track plug-in, and
// the field functions through which the Sequencer finds the animated
// values of the plug-in's objects: those of the rows and those the
// importer animates from files.
//
// A row records into the Sequencer's last sequence, after asking the Track
// service to make sure there is one. Each field remembers the key track it
// made and its sequence, and reuses it while that sequence is still the one
// being recorded and still alive. A class's field functions, once the
// Sequencer calls them, make the class's next rows start new key tracks.
#ifndef ORBELIN_PLUGINS_PQ3D_TRACK_ROWS_H
#define ORBELIN_PLUGINS_PQ3D_TRACK_ROWS_H

#include <cstdint>

#include "manager/manager.h"
#include "meshfetch/meshfetch.h"

namespace pq3d {

// Field functions as the Sequencer calls them: the field's address in out
// and out for a live object of the field's kind, null otherwise.
namespace field {
void** CameraPosition(void** out, int32_t a, int32_t b, PqObjectId object);
void** CameraTarget(void** out, int32_t a, int32_t b, PqObjectId object);
void** CameraFov(void** out, int32_t a, int32_t b, PqObjectId object);
void** CameraRoll(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightPosition(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightTarget(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightColor(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightIntensity(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightNear(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightFar(void** out, int32_t a, int32_t b, PqObjectId object);
void** LightMode(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialColor0(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialColor1(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialColor2(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialColor3(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialAlphaLevel(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialShininess(void** out, int32_t a, int32_t b, PqObjectId object);
void** MaterialSpecularLevel(void** out, int32_t a, int32_t b, PqObjectId object);
void** MeshPosition(void** out, int32_t a, int32_t b, PqObjectId object);
void** MeshRotation(void** out, int32_t a, int32_t b, PqObjectId object);
void** MeshVisibility(void** out, int32_t a, int32_t b, PqObjectId object);
void** MeshPivot(void** out, int32_t a, int32_t b, PqObjectId object);
}  // namespace field

// Puts the bone-created callback and every field function into the
// importer's table.
void FillSkinAndFieldSlots(ImporterCallbacks& table);

// Forgets every remembered key track; the plug-in starts its load with none.
void ForgetAllKeyTracks();

// The Track rows' handlers.
namespace track {
void CameraFovInterpolationSet(int32_t type);
void KeyCameraFovSet(float fieldOfView);
void CameraRollInterpolationSet(int32_t type);
void KeyCameraRollSet(float roll);
void LightIntensityInterpolationSet(int32_t type);
void KeyLightIntensitySet(float intensity);
void LightAttenuateNearInterpolationSet(int32_t type);
void KeyLightAttenuateNearSet(float distance);
void LightAttenuateFarInterpolationSet(int32_t type);
void KeyLightAttenuateFarSet(float distance);
void KeyLightModeSet(int32_t switches);
void MaterialColorInterpolationSet(int32_t type, int32_t slot);
void KeyMaterialColorSet(float red, float green, float blue, int32_t slot);
void MaterialAlphaLevelInterpolationSet(int32_t type);
void KeyMaterialAlphaLevelSet(int32_t level);
void MaterialShininessInterpolationSet(int32_t type);
void KeyMaterialShininessSet(float shininess);
void MaterialSpecularLevelInterpolationSet(int32_t type);
void KeyMaterialSpecularLevelSet(float level);
void MeshPivotInterpolationSet(int32_t type);
void KeyMeshPivotSet(float x, float y, float z);

// The mode value Key.Light.Mode.Set records: of each switch pair (on bit,
// off bit) given with exactly one bit, the on bit when that is the one.
int32_t LightModeKeyValue(int32_t switches);
}  // namespace track

}  // namespace pq3d

#endif
