// The class Light (light.cpp): its rows are in rows::kLight; the importer
// makes light objects for the lights of scene files through the callback
// here.
#ifndef ORBELIN_PLUGINS_PQ3D_LIGHT_H
#define ORBELIN_PLUGINS_PQ3D_LIGHT_H

#include <cstdint>

#include "manager/manager.h"
#include "solidwerk/solidwerk.h"

namespace pq3d {

// What a light object's record holds beside its engine light: the values
// the light update pushes every frame, which rows and keyframes change.
// The mode word keeps the four switches as 0x1, 0x4, 0x10 and 0x40.
struct LightFields {
    float intensity;
    float nearAttenuation;
    float farAttenuation;
    uint32_t mode;
};

// The importer's light-created callback: the light object (and, with flags
// bit 0x4, its target object) for an engine light of a file; 1, or 0 when
// they cannot be made.
int32_t ImportedLightCreated(SwLight* light, int32_t flags);

// The handlers of the rows: light and target objects by id, variables by
// address.
namespace light {
PqObjectId OmniCreate(float x, float y, float z);
PqObjectId DirectCreate(float x, float y, float z, float tx, float ty, float tz);
PqObjectId DirectCreateFlagged(float x, float y, float z, float tx, float ty, float tz, int32_t flags);
void Kill(PqObjectId id);
void ColorSet(PqObjectId id, float red, float green, float blue);
void ColorGet(PqObjectId id, float* red, float* green, float* blue);
float ColorRedGet(PqObjectId id);
float ColorGreenGet(PqObjectId id);
float ColorBlueGet(PqObjectId id);
void ColorSetPacked(PqObjectId id, int32_t color);
int32_t ColorGetPacked(PqObjectId id);
void IntensitySet(PqObjectId id, float intensity);
float IntensityGet(PqObjectId id);
void AttenuateRangeSet(PqObjectId id, float nearAttenuation, float farAttenuation);
void AttenuateRangeGet(PqObjectId id, float* nearAttenuation, float* farAttenuation);
void ModeSet(PqObjectId id, int32_t word);
int32_t ModeGet(PqObjectId id, int32_t word);
void PositionSet(PqObjectId id, float x, float y, float z);
void PositionGet(PqObjectId id, float* x, float* y, float* z);
float PositionXGet(PqObjectId id);
float PositionYGet(PqObjectId id);
float PositionZGet(PqObjectId id);
void TargetPositionSet(PqObjectId id, float x, float y, float z);
void TargetPositionGet(PqObjectId id, float* x, float* y, float* z);
float TargetPositionXGet(PqObjectId id);
float TargetPositionYGet(PqObjectId id);
float TargetPositionZGet(PqObjectId id);
PqObjectId TrackGet(PqObjectId id);
}  // namespace light

}  // namespace pq3d

#endif
