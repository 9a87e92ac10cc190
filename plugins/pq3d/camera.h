// The class Camera (camera.cpp): its rows are in rows::kCamera; the
// importer makes camera objects for the cameras of scene files through the
// callback here.
#ifndef ORBELIN_PLUGINS_PQ3D_CAMERA_H
#define ORBELIN_PLUGINS_PQ3D_CAMERA_H

#include <cstdint>

#include "solidwerk/solidwerk.h"

namespace pq3d {

// The importer's camera-created callback: the camera and target objects
// for an engine camera of a file; 1, or 0 when they cannot be made.
int32_t ImportedCameraCreated(SwCamera* camera);

}  // namespace pq3d

#endif
