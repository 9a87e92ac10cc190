// Immediate primitive displays: a ready-made shape rendered by a camera of
// its own into a small off-screen picture shown on the layer, made in one
// call (display.cpp; rows in rows::kMeshImmediate). The script holds the
// display object (3D kind 11); the mesh object behind it (kind 2) is the
// display's child and goes with it.
#ifndef ORBELIN_PLUGINS_PQ3D_DISPLAY_H
#define ORBELIN_PLUGINS_PQ3D_DISPLAY_H

#include <cstdint>

#include "manager/manager.h"

namespace pq3d::display {

enum class Shape { kCube, kSphere, kCylinder, kTube, kTorus, kQuad, kDisk, kRing };

// Makes a display of the shape at (x, y) of the current layer, width x
// height pixels, textured with the picture named texture when it loads
// (null: untextured), animated by sequence (0: a sequence of its own).
// 0 when any part cannot be made; nothing made for it is left behind.
PqObjectId Make(Shape shape, int32_t x, int32_t y, int32_t width, int32_t height, const char* texture,
                PqObjectId sequence);

// Releases everything the display holds except the object itself, whose
// passes then draw nothing; a second call releases nothing. Anything but a
// display is left alone.
void TearDown(PqObjectId display);

namespace testing {
// Makes the next shape build fail as an engine out of memory would, so the
// failure path after the camera, viewport and mesh object is reachable.
void FailNextShapeBuild();
}  // namespace testing

}  // namespace pq3d::display

#endif
