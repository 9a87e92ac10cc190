// The class Camera (camera.cpp): its rows are in rows::kCamera; the
// importer makes camera objects for the cameras of scene files through the
// callback here.
#ifndef ORBELIN_PLUGINS_PQ3D_CAMERA_H
#define ORBELIN_PLUGINS_PQ3D_CAMERA_H

#include <cstdint>

#include "manager/manager.h"
#include "solidwerk/solidwerk.h"

namespace pq3d {

// The importer's camera-created callback: the camera and target objects
// for an engine camera of a file; 1, or 0 when they cannot be made.
int32_t ImportedCameraCreated(SwCamera* camera);

// The field of view and roll a camera object (kind 3) keeps and its update
// pushes to the engine camera; null for any other object.
float* StoredFieldOfView(PqObject* camera);
float* StoredRoll(PqObject* camera);

// The handlers of the rows, in their natural prototypes: camera and target
// objects by id, variables by address.
namespace camera {
PqObjectId Create(float ex, float ey, float ez, float tx, float ty, float tz);
void Kill(PqObjectId id);
void Link(PqObjectId id, PqObjectId mesh);
void TargetLink(PqObjectId id, PqObjectId mesh);
PqObjectId TargetGet(PqObjectId id);
void ControlModeSet(PqObjectId id, int32_t word);
int32_t ControlModeGet(PqObjectId id);
void ControlReset(PqObjectId id);
void ZoomMove(PqObjectId id, float amount);
void ZoomScaleSet(PqObjectId id, float scale);
float ZoomScaleGet(PqObjectId id);
void PanMove(PqObjectId id, float a, float b, float c);
void PanScaleSet(PqObjectId id, float x, float y);
void PanScaleGet(PqObjectId id, float* x, float* y);
float PanScaleXGet(PqObjectId id);
float PanScaleYGet(PqObjectId id);
void OrbitMove(PqObjectId id, float a, float b);
void OrbitScaleSet(PqObjectId id, float scale);
float OrbitScaleGet(PqObjectId id);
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
void RollSet(PqObjectId id, float roll);
float RollGet(PqObjectId id);
void FovSet(PqObjectId id, float fieldOfView);
float FovGet(PqObjectId id);
void NearPlaneSet(PqObjectId id, float nearPlane);
float NearPlaneGet(PqObjectId id);
void FarPlaneSet(PqObjectId id, float farPlane);
float FarPlaneGet(PqObjectId id);
PqObjectId TrackGet(PqObjectId id);
}  // namespace camera

}  // namespace pq3d

#endif
