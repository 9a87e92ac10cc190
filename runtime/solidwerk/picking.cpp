// Picking: the nearest triangle of a scene's shown, pickable meshes that a
// ray meets, with both sides of every face counting, through each mesh's
// current pose (skinning and world transform, parents included).
#include <cmath>
#include <limits>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

namespace solidwerk {

namespace {

// The infinite starting distance lets the first real hit win, and a null mesh marks a miss.
struct Hit {
    MeshItem* mesh = nullptr;
    int32_t triangle = -1;
    float distance = std::numeric_limits<float>::infinity();
    float b1 = 0, b2 = 0;
};

// Moller-Trumbore: the distance along the ray and the weights of corners 1
// and 2, or false for a miss.
bool Intersect(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c, float& distance, float& w1, float& w2) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = Cross(direction, e2);
    const float det = Dot(e1, p);
    // A determinant near zero means that the ray runs parallel to the triangle or that the
    // triangle has no area. Taking the absolute value keeps hits from both sides.
    if (std::abs(det) < 1e-12f) return false;
    const float inverse = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = Dot(s, p) * inverse;
    if (u < 0 || u > 1) return false;
    const Vec3 q = Cross(s, e1);
    const float v = Dot(direction, q) * inverse;
    if (v < 0 || u + v > 1) return false;
    const float t = Dot(e2, q) * inverse;
    // Hits behind or at the origin are dropped, and the negated comparison drops NaN as well.
    if (!(t > 0)) return false;
    distance = t;
    w1 = u;
    w2 = v;
    return true;
}

void PickTree(MeshItem& mesh, const Mat34& parentWorld, const SwRay& ray, Hit& best, std::vector<Vec3>& positions,
              int depth) {
    // A hidden mesh hides its whole subtree, while one that is merely not pickable still has its
    // children tested. The depth limit bounds the recursion.
    if (mesh.hidden || depth > 64) return;
    const Mat34 world = parentWorld * LocalTransform(mesh);
    if (mesh.pickable) {
        // The positions buffer is shared by the whole recursion and overwritten for each mesh, so
        // a mesh's triangles must be finished before its children are visited.
        SkinnedPositions(mesh, positions);
        for (Vec3& p : positions) p = world.Apply(p);
        const Vec3 origin = ToVec3(ray.origin), direction = ToVec3(ray.direction);
        for (size_t t = 0; t < mesh.triangles.size(); ++t) {
            const int32_t* c = mesh.triangles[t].corners;
            bool valid = true;
            for (int k = 0; k < 3; ++k) valid = valid && c[k] >= 0 && static_cast<size_t>(c[k]) < positions.size();
            if (!valid) continue;
            float distance = 0, w1 = 0, w2 = 0;
            if (!Intersect(origin, direction, positions[static_cast<size_t>(c[0])], positions[static_cast<size_t>(c[1])],
                           positions[static_cast<size_t>(c[2])], distance, w1, w2)) {
                continue;
            }
            // The distance counts in lengths of the ray's direction, which need not be a unit
            // vector. On a tie the triangle found first stays.
            if (distance < best.distance) best = {&mesh, static_cast<int32_t>(t), distance, w1, w2};
        }
    }
    for (MeshItem* child : mesh.children) PickTree(*child, world, ray, best, positions, depth + 1);
}

Hit Pick(SwScene* handle, const SwRay* ray) {
    Hit best;
    if (handle == nullptr || ray == nullptr) return best;
    SceneItem* scene = ItemOf(handle);
    OrOnFailure(
        [&] {
            std::vector<Vec3> positions;
            // A child listed next to its parent is tested twice, which costs time but cannot
            // replace an equally near hit.
            for (MeshItem* mesh : scene->meshes) {
                Mat34 parentWorld;
                if (mesh->parent != nullptr) parentWorld = WorldTransform(*mesh->parent);
                PickTree(*mesh, parentWorld, *ray, best, positions, 0);
            }
            return true;
        },
        false);
    return best;
}

}  // namespace

}  // namespace solidwerk

extern "C" {

SwMesh* PickSceneMesh(SwScene* scene, const SwRay* ray) {
    const solidwerk::Hit hit = solidwerk::Pick(scene, ray);
    return hit.mesh != nullptr ? &hit.mesh->head : nullptr;
}

const SwPolygonHit* PickSceneMeshPolygon(SwScene* scene, const SwRay* ray) {
    // Callers get a pointer to this one record, which the next successful call overwrites, so they
    // must copy what they want to keep.
    static SwPolygonHit record;
    const solidwerk::Hit hit = solidwerk::Pick(scene, ray);
    if (hit.mesh == nullptr) return nullptr;
    record = SwPolygonHit{&hit.mesh->head, hit.triangle, {hit.distance, hit.b1, hit.b2}};
    return &record;
}

}  // extern "C"
