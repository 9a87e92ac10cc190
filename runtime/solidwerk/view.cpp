// Cameras seen through viewports, and the way back from a viewport point to
// the world: rays for picking and points for the mouse.
#include "solidwerk/view.h"

#include <algorithm>
#include <cmath>

#include "solidwerk/solidwerk.h"

namespace solidwerk {

namespace {

constexpr float kSmallestNear = 0.001f;
constexpr float kDefaultFieldOfView = 60;

}  // namespace

// Roll turns the camera about its forward axis, counter-clockwise as the
// camera sees it for positive degrees.
bool MakeView(const SwCamera& camera, const ViewportItem& viewport, View& view) {
    float lookAt[12];
    CreateLookAtMatrix(lookAt, camera.eye, camera.target);
    Mat34 m;
    std::copy_n(lookAt, 12, &m.m[0][0]);
    const float roll = std::isfinite(camera.roll) ? camera.roll : 0.0f;
    view.matrix = RotationFromDegrees(0, 0, -roll) * m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!std::isfinite(view.matrix.m[i][j])) return false;
        }
    }
    view.eye = ToVec3(camera.eye);
    float fieldOfView = camera.fieldOfView;
    if (!std::isfinite(fieldOfView) || fieldOfView <= 0) fieldOfView = kDefaultFieldOfView;
    fieldOfView = std::clamp(fieldOfView, 0.5f, 179.0f);
    view.centerX = viewport.head.centerX;
    view.centerY = viewport.head.centerY;
    view.focal = (static_cast<float>(viewport.height) / 2) / std::tan(fieldOfView * kDegreesToRadians / 2);
    view.nearPlane = std::isfinite(camera.nearPlane) ? std::max(camera.nearPlane, kSmallestNear) : 1.0f;
    view.farPlane = camera.farPlane > view.nearPlane && !std::isnan(camera.farPlane) ? camera.farPlane : 1e30f;
    return true;
}

Vec3 DirectionThrough(const View& view, float x, float y) {
    const Vec3 inCamera{(x - view.centerX) / view.focal, (view.centerY - y) / view.focal, 1};
    // The view matrix's rotation is orthonormal: its transpose turns back.
    const Vec3 right = view.matrix.Row(0), up = view.matrix.Row(1), forward = view.matrix.Row(2);
    return Normalized(right * inCamera.x + up * inCamera.y + forward * inCamera.z);
}

}  // namespace solidwerk

extern "C" {

float* UnTransformOneVertex(float* out, const float* point, SwViewport* viewport, SwCamera* camera) {
    if (out == nullptr || point == nullptr || viewport == nullptr || camera == nullptr) return nullptr;
    solidwerk::View view;
    if (!solidwerk::MakeView(*camera, *solidwerk::ItemOf(viewport), view)) return nullptr;
    const float depth = std::isfinite(point[2]) ? std::max(point[2], view.nearPlane) : view.nearPlane;
    const solidwerk::Vec3 direction = solidwerk::DirectionThrough(view, point[0], point[1]);
    const float along = solidwerk::Dot(direction, view.matrix.Row(2));  // > 0 for any point in view
    if (!(along > 0)) return nullptr;
    solidwerk::Store(view.eye + direction * (depth / along), out);
    return out;
}

SwRay* CreateRayonFromMouse(SwRay* ray, const float* point, SwViewport* viewport, SwCamera* camera) {
    if (ray == nullptr || point == nullptr || viewport == nullptr || camera == nullptr) return nullptr;
    solidwerk::View view;
    if (!solidwerk::MakeView(*camera, *solidwerk::ItemOf(viewport), view)) return nullptr;
    solidwerk::Store(view.eye, ray->origin);
    solidwerk::Store(solidwerk::DirectionThrough(view, point[0], point[1]), ray->direction);
    return ray;
}

}  // extern "C"
