// Cameras and lights: plain records with checked setters, and the look-at
// matrix that turns the world into a camera's view.
#include <algorithm>
#include <cmath>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"
#include "system/system.h"

using solidwerk::Vec3;

namespace {

// CreateCamera takes no far plane, so each camera starts with this one until SetCameraFar changes
// it.
constexpr float kDefaultFarPlane = 100000000.0f;

// No constructor runs on the memory, so T must be a plain record. FreeMemory is the matching
// release, as in DeleteCamera and DeleteLight.
template <typename T>
T* AllocateRecord() {
    return static_cast<T*>(AllocateMemory(static_cast<int32_t>(sizeof(T))));
}

// The common part of both light constructors. A null target is accepted and leaves the target
// unwritten; nothing else tells the two sorts of light apart, as flags are stored as passed.
SwLight* MakeLight(const float* position, const float* target, const float* color, float intensity,
                   float nearAttenuation, float farAttenuation, uint32_t flags) {
    if (position == nullptr || color == nullptr) return nullptr;
    auto* light = AllocateRecord<SwLight>();
    if (light == nullptr) return nullptr;
    light->flags = flags;
    std::copy_n(position, 3, light->position);
    if (target != nullptr) std::copy_n(target, 3, light->target);
    // Copied unscaled, so callers give 0..1 here, unlike SetLightColor. A channel of 0.5 reads
    // back from GetLightColor as 127.5.
    std::copy_n(color, 3, light->color);
    light->intensity = intensity;
    light->nearAttenuation = nearAttenuation;
    light->farAttenuation = farAttenuation;
    return light;
}

}  // namespace

extern "C" {

// Gives null for a missing eye or target or a failed allocation. The caller owns the camera and
// ends it with DeleteCamera.
SwCamera* CreateCamera(const float* eye, const float* target, float roll, float fieldOfView, float nearPlane) {
    if (eye == nullptr || target == nullptr) return nullptr;
    auto* camera = AllocateRecord<SwCamera>();
    if (camera == nullptr) return nullptr;
    std::copy_n(eye, 3, camera->eye);
    std::copy_n(target, 3, camera->target);
    camera->roll = roll;
    camera->fieldOfView = fieldOfView;
    camera->nearPlane = nearPlane;
    camera->farPlane = kDefaultFarPlane;
    return camera;
}

void DeleteCamera(SwCamera* camera) {
    if (camera == nullptr) return;
    // Scenes and viewports hold bare pointers to the camera, so they must let go before the memory
    // is freed.
    solidwerk::ForgetCamera(camera);
    FreeMemory(camera);
}

// which picks the point: 0 the eye, 1 the target. Any other number leaves the camera unchanged.
void SetCameraPosition(SwCamera* camera, const float* position, int32_t which) {
    if (camera == nullptr || position == nullptr || (which != 0 && which != 1)) return;
    std::copy_n(position, 3, which == 0 ? camera->eye : camera->target);
}

// out needs room for three floats. On a null result it has not been written.
float* GetCameraPosition(SwCamera* camera, float* out, int32_t which) {
    if (camera == nullptr || out == nullptr || (which != 0 && which != 1)) return nullptr;
    std::copy_n(which == 0 ? camera->eye : camera->target, 3, out);
    return out;
}

// Like the three setters below, ignores a null camera and stores the number as given, with no
// range check.
void SetCameraRoll(SwCamera* camera, float roll) {
    if (camera != nullptr) camera->roll = roll;
}

void SetCameraFov(SwCamera* camera, float fieldOfView) {
    if (camera != nullptr) camera->fieldOfView = fieldOfView;
}

void SetCameraNear(SwCamera* camera, float nearPlane) {
    if (camera != nullptr) camera->nearPlane = nearPlane;
}

void SetCameraFar(SwCamera* camera, float farPlane) {
    if (camera != nullptr) camera->farPlane = farPlane;
}

// This and the three getters below answer 0 for a null camera, which looks the same as a stored 0.
float GetCameraRoll(const SwCamera* camera) {
    return camera != nullptr ? camera->roll : 0.0f;
}

float GetCameraFov(const SwCamera* camera) {
    return camera != nullptr ? camera->fieldOfView : 0.0f;
}

float GetCameraNear(const SwCamera* camera) {
    return camera != nullptr ? camera->nearPlane : 0.0f;
}

float GetCameraFar(const SwCamera* camera) {
    return camera != nullptr ? camera->farPlane : 0.0f;
}

// Rows: right, up, forward (from the eye to the target); the last column
// moves the eye to the origin. Up leans on the world's y axis, or on z when
// the camera looks straight up or down.
float* CreateLookAtMatrix(float* out, const float* eye, const float* target) {
    if (out == nullptr || eye == nullptr || target == nullptr) return nullptr;
    const Vec3 from = solidwerk::ToVec3(eye);
    Vec3 forward = solidwerk::Normalized(solidwerk::ToVec3(target) - from);
    // An eye that sits on its target gives no direction; the view then looks along +z.
    if (solidwerk::Length(forward) == 0) forward = {0, 0, 1};
    // Looking along +z, y cross z gives right = +x, and forward cross right below gives up = +y.
    Vec3 right = solidwerk::Cross(Vec3{0, 1, 0}, forward);
    // Straight up or down, forward is parallel to y and the cross product vanishes. The sign of
    // the z axis is chosen so that right comes out as +x in both cases: (0,0,-1) cross (0,1,0) and
    // (0,0,1) cross (0,-1,0) are both (1,0,0).
    if (solidwerk::Length(right) < 1e-6f) right = solidwerk::Cross(Vec3{0, 0, forward.y > 0 ? -1.0f : 1.0f}, forward);
    // The cross product is as long as the sine of the angle between its inputs, about 0.707 at 45
    // degrees, so it must be scaled to 1. Up needs no scaling, being the product of two
    // perpendicular unit vectors.
    right = solidwerk::Normalized(right);
    const Vec3 up = solidwerk::Cross(forward, right);
    const Vec3 rows[3] = {right, up, forward};
    // Writes 12 floats, row by row. With the eye at (0,0,-5) looking at the origin, the forward
    // row ends in 5: the eye maps to depth 0 and the origin to depth 5.
    for (int i = 0; i < 3; ++i) {
        out[i * 4 + 0] = rows[i].x;
        out[i * 4 + 1] = rows[i].y;
        out[i * 4 + 2] = rows[i].z;
        out[i * 4 + 3] = -solidwerk::Dot(rows[i], from);
    }
    return out;
}

SwLight* CreateOmniLight(const float* position, const float* color, float intensity, float nearAttenuation,
                         float farAttenuation, uint32_t flags) {
    return MakeLight(position, nullptr, color, intensity, nearAttenuation, farAttenuation, flags);
}

SwLight* CreateDirectLight(const float* position, const float* target, const float* color, float intensity,
                           float nearAttenuation, float farAttenuation, uint32_t flags) {
    // Checked here because MakeLight would take a null target for an omni light.
    if (target == nullptr) return nullptr;
    return MakeLight(position, target, color, intensity, nearAttenuation, farAttenuation, flags);
}

void DeleteLight(SwLight* light) {
    if (light == nullptr) return;
    // Meshes and scenes may still list the light, so its address leaves them before the memory
    // does.
    solidwerk::ForgetLight(light);
    FreeMemory(light);
}

// 0 writes the position and 1 the target, for omni lights too, since the sort of light is not
// looked at.
void SetLightPosition(SwLight* light, const float* position, int32_t which) {
    if (light == nullptr || position == nullptr || (which != 0 && which != 1)) return;
    std::copy_n(position, 3, which == 0 ? light->position : light->target);
}

float* GetLightPosition(SwLight* light, float* out, int32_t which) {
    if (light == nullptr || out == nullptr || (which != 0 && which != 1)) return nullptr;
    std::copy_n(which == 0 ? light->position : light->target, 3, out);
    return out;
}

// The script's scale is 0..255; the record keeps 0..1.
void SetLightColor(SwLight* light, float red, float green, float blue) {
    if (light == nullptr) return;
    // 51 becomes 0.2 and 255 becomes 1. Nothing is clamped, so 510 is kept as 2.
    light->color[0] = red / 255.0f;
    light->color[1] = green / 255.0f;
    light->color[2] = blue / 255.0f;
}

// A view of a per-light copy on the 0..255 scale, changed by the next call
// for any light.
const float* GetLightColor(const SwLight* light) {
    static float scaled[3];
    if (light == nullptr) return nullptr;
    for (int i = 0; i < 3; ++i) scaled[i] = light->color[i] * 255.0f;
    return scaled;
}

void SetLightIntensity(SwLight* light, float intensity) {
    if (light != nullptr) light->intensity = intensity;
}

float GetLightIntensity(const SwLight* light) {
    return light != nullptr ? light->intensity : 0.0f;
}

// Replaces both distances together; to change one, pass the other's current value back in.
void SetLightAttenuation(SwLight* light, float nearAttenuation, float farAttenuation) {
    if (light == nullptr) return;
    light->nearAttenuation = nearAttenuation;
    light->farAttenuation = farAttenuation;
}

float GetLightNearAttenuation(const SwLight* light) {
    return light != nullptr ? light->nearAttenuation : 0.0f;
}

float GetLightFarAttenuation(const SwLight* light) {
    return light != nullptr ? light->farAttenuation : 0.0f;
}

// Every call settles all four switches: 0 clears a bit, it does not mean "leave as is". With (1,
// 0, 0, 0) the light is on and the other three are cleared, while flag bits outside these four
// survive.
void SetLightStatus(SwLight* light, int32_t on, int32_t attenuate, int32_t specular, int32_t shadow) {
    if (light == nullptr) return;
    const auto set = [light](int32_t value, uint32_t bit) {
        light->flags = value != 0 ? (light->flags | bit) : (light->flags & ~bit);
    };
    set(on, static_cast<uint32_t>(kSwLightOn));
    set(attenuate, kSwLightAttenuate);
    set(specular, kSwLightSpecular);
    set(shadow, kSwLightShadow);
}

}  // extern "C"
