// The class Viewport (viewport.cpp): its rows are in rows::kViewport.
// The handlers in their natural prototypes: viewport objects by id,
// variables by address.
#ifndef ORBELIN_PLUGINS_PQ3D_VIEWPORT_H
#define ORBELIN_PLUGINS_PQ3D_VIEWPORT_H

#include <cstdint>

#include "manager/manager.h"

namespace pq3d::viewport {

// Viewports are handled by object id: Create gives one a picture of its own, CreateOnLayer one
// that shares the current layer's pixels, and the other functions take the id that either
// returned. Settings mostly come as Set and Get pairs, and a Get with several results writes them
// through pointers.
PqObjectId Create(int32_t width, int32_t height);
PqObjectId CreateOnLayer();
void MaterialSetSlot(PqObjectId id, PqObjectId material, int32_t slot);
void MaterialSet(PqObjectId id, PqObjectId material);
PqObjectId MaterialGet(PqObjectId id, int32_t slot);
void DisplayAt(PqObjectId id, int32_t x, int32_t y);
void Display(PqObjectId id);
void Clear(PqObjectId id);
void Hide(PqObjectId id, int32_t hide);
void Kill(PqObjectId id);
void Free(PqObjectId id);
void CameraSet(PqObjectId id, PqObjectId camera);
PqObjectId CameraGet(PqObjectId id);
void ModeSet(PqObjectId id, int32_t mode);
// The answer is 0 or 1, telling which mode of a pair is on, not the mode bits: after ModeSet(id,
// 2), a mask of 3 gives 1.
int32_t ModeGet(PqObjectId id, int32_t mask);
void BackColorSet(PqObjectId id, int32_t red, int32_t green, int32_t blue);
void BackColorGet(PqObjectId id, int32_t* red, int32_t* green, int32_t* blue);
void BackColorSetPacked(PqObjectId id, int32_t color);
int32_t BackColorGetPacked(PqObjectId id);
void RegionSet(PqObjectId id, float x0, float x1, float y0, float y1);
void RegionGet(PqObjectId id, float* x0, float* x1, float* y0, float* y1);
void MousePositionGet(PqObjectId id, float* x, float* y, float* z);

}  // namespace pq3d::viewport

#endif
