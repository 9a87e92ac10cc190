// UV mappers: texture coordinates for every triangle corner from a planar,
// cylindrical or spherical projection through the mapper's placement,
// spread over the mesh's extent in mapper space and tiled.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"
#include "system/system.h"

using solidwerk::Vec3;

extern "C" {

// Creates mappers and projects them onto meshes, overwriting the u and v stored in each triangle's
// corners. A mapper holds a type, flip flags, tiling and a placement matrix, which starts as a
// pure rotation; an unknown type or a failed allocation gives null. ApplyUVMapper takes the
// vertices through the inverse of that matrix, measures their extent, then projects corner by
// corner. It keeps no link between mesh and mapper, so later changes to either need another call.
SwUVMapper* CreateUVMapper(int32_t type, int32_t flags, float tileU, float tileV, float angleX, float angleY,
                           float angleZ) {
    if (type != kSwUVPlanar && type != kSwUVCylindrical && type != kSwUVSpherical) return nullptr;
    auto* mapper = static_cast<SwUVMapper*>(AllocateMemory(static_cast<int32_t>(sizeof(SwUVMapper))));
    if (mapper == nullptr) return nullptr;
    mapper->type = type;
    mapper->flags = static_cast<uint32_t>(flags);
    mapper->tileU = tileU;
    mapper->tileV = tileV;
    const solidwerk::Mat34 rotation = solidwerk::RotationFromDegrees(angleX, angleY, angleZ);
    std::copy(&rotation.m[0][0], &rotation.m[0][0] + 12, &mapper->matrix[0][0]);
    return mapper;
}

void DeleteUVMapper(SwUVMapper* mapper) {
    FreeMemory(mapper);
}

void ApplyUVMapper(SwMesh* handle, SwUVMapper* mapper) {
    if (handle == nullptr || mapper == nullptr) return;
    solidwerk::MeshItem* mesh = solidwerk::ItemOf(handle);
    if (mesh->vertices.empty()) return;
    const solidwerk::Mat34 toMapper = solidwerk::Inverse(solidwerk::Mat34::FromArray(mapper->matrix));
    // Starting from a real vertex, not zero, keeps the origin out of the extent when the mesh lies
    // away from it.
    Vec3 low = toMapper.Apply(mesh->vertices[0].position), high = low;
    for (const solidwerk::MeshVertex& vertex : mesh->vertices) {
        const Vec3 p = toMapper.Apply(vertex.position);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // A flat extent gives 0.5 rather than a division by zero.
    const auto spread = [](float value, float from, float to) { return to > from ? (value - from) / (to - from) : 0.5f; };
    const Vec3 centre = (low + high) * 0.5f;
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    for (solidwerk::MeshTriangle& triangle : mesh->triangles) {
        for (int k = 0; k < 3; ++k) {
            const int32_t v = triangle.corners[k];
            if (v < 0 || static_cast<size_t>(v) >= mesh->vertices.size()) continue;
            const Vec3 p = toMapper.Apply(mesh->vertices[static_cast<size_t>(v)].position);
            float u = 0, w = 0;
            if (mapper->type == kSwUVPlanar) {
                u = spread(p.x, low.x, high.x);
                w = 1 - spread(p.y, low.y, high.y);
            } else {
                const Vec3 d = p - centre;
                // The angle about the mapper's y axis: +x gives 0.5, +z gives 0.75.
                u = 0.5f + std::atan2(d.z, d.x) / kTwoPi;
                if (mapper->type == kSwUVCylindrical) {
                    w = 1 - spread(p.y, low.y, high.y);
                } else {
                    const float length = solidwerk::Length(d);
                    // 0 at the top, 0.5 at the equator, 1 at the bottom. The clamp stops rounding
                    // from pushing acos out of its domain.
                    w = length > 0 ? std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) / std::numbers::pi_v<float> : 0.5f;
                }
            }
            // Flips come before tiling: 0.25 flipped and tiled by 4 is 3, where the other order
            // would give 0.
            if ((mapper->flags & kSwUVFlipU) != 0) u = 1 - u;
            if ((mapper->flags & kSwUVFlipV) != 0) w = 1 - w;
            triangle.u[k] = u * mapper->tileU;
            triangle.v[k] = w * mapper->tileV;
        }
    }
}

}  // extern "C"
