// A camera looking through a viewport: the world-to-camera matrix (rows
// right, up, forward), the eye, the focal length in viewport pixels and the
// depth range. Drawing, picking and unprojection share it.
#ifndef ORBELIN_RUNTIME_SOLIDWERK_VIEW_H
#define ORBELIN_RUNTIME_SOLIDWERK_VIEW_H

#include "solidwerk/items.h"

namespace solidwerk {

struct View {
    Mat34 matrix;
    Vec3 eye;
    float focal = 1;  // pixels: the field of view spans the viewport's height
    float centerX = 0, centerY = 0;
    float nearPlane = 1, farPlane = 1;
};

// False when the camera's numbers cannot make a view.
bool MakeView(const SwCamera& camera, const ViewportItem& viewport, View& view);

// The direction (world space, length 1) through viewport point (x, y).
Vec3 DirectionThrough(const View& view, float x, float y);

}  // namespace solidwerk

#endif
