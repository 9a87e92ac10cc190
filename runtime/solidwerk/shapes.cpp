// The shape builders. Each shape is built around the origin from points and
// faces, every face turned to face away from a point inside the solid (or
// towards -z for the flat shapes), then scaled, moved to the initial pivot
// and handed over as a mesh. Corners carry their texture coordinates, so
// vertices are shared wherever two faces meet and smoothing groups decide
// where the shading is continuous.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

using solidwerk::Vec3;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;
// Each group is its own bit, so a wall and a cap that share vertices have no group in common and
// the edge between them stays sharp. The cube and the flat shapes use group 0.
constexpr uint32_t kSmooth = 1, kCapTop = 2, kCapBottom = 4, kInner = 8;

// Shared by all builders and read in Finish, so it places every mesh finished after it was set
// until it is set again.
Vec3 initialPivot;

// Texture coordinates belong to the corner, not the vertex, so one welded vertex at a seam can
// have u = 0 in one face and u = 1 in another.
struct Corner {
    int32_t vertex;
    float u, v;
};

// Collects welded points and turned faces, then copies them into a new mesh. Points are only
// appended, so an index from Point stays good for the builder's lifetime and Face and Centroid can
// look it up at any time.
class ShapeBuilder {
public:
    // Shares points that are equal to the bit, so faces built apart meet.
    int32_t Point(Vec3 p) {
        const auto key = std::make_tuple(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);  // -0 and 0 weld
        // The index offered is the number of points so far, which is the place the new point takes
        // when it is pushed. A known point keeps its old index and nothing is pushed.
        const auto [it, added] = index_.try_emplace(key, static_cast<int32_t>(points_.size()));
        if (added) points_.push_back(p);
        return it->second;
    }

    // A face whose normal points along outward (or away from it, flipped).
    void Face(Corner a, Corner b, Corner c, Vec3 outward, uint32_t group) {
        const Vec3 pa = points_[static_cast<size_t>(a.vertex)], pb = points_[static_cast<size_t>(b.vertex)],
                   pc = points_[static_cast<size_t>(c.vertex)];
        // A face that names a vertex twice has no area and is dropped. Builders rely on this: at a
        // pole or a cone's tip they still pass quads, and only the real triangle remains.
        if (a.vertex == b.vertex || b.vertex == c.vertex || a.vertex == c.vertex) return;
        // Only the sign counts, so outward needs no unit length, just a lean to the right side.
        // For (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1); with outward (0,0,-1) the
        // dot product is -1 and the last two corners change places, taking their texture
        // coordinates along.
        if (solidwerk::Dot(solidwerk::Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        faces_.push_back({a, b, c, group});
    }
    // Quad a b c d in order around its edge.
    void Quad(Corner a, Corner b, Corner c, Corner d, Vec3 outward, uint32_t group) {
        // Cut along the diagonal from a to c. Each half is turned on its own, so the corners may
        // run either way round, and if two neighbouring corners coincide exactly one half is left.
        Face(a, b, c, outward, group);
        Face(a, c, d, outward, group);
    }
    Vec3 At(int32_t vertex) const { return points_[static_cast<size_t>(vertex)]; }

    SwMesh* Finish(const float* scale, uint32_t color) {
        // Checked before the mesh is made, so a shape over either limit gives null without making
        // one.
        if (faces_.size() > static_cast<size_t>(kSwMaxTriangles) || points_.size() > static_cast<size_t>(kSwMaxVertices)) {
            return nullptr;
        }
        solidwerk::MeshItem* mesh = solidwerk::NewMeshItem(static_cast<int32_t>(points_.size()),
                                                           static_cast<int32_t>(faces_.size()), color);
        // A null scale means full size.
        const Vec3 s = scale != nullptr ? solidwerk::ToVec3(scale) : Vec3{1, 1, 1};
        for (size_t i = 0; i < points_.size(); ++i) {
            const Vec3 p = points_[i];
            // The pivot is added after scaling, so the scale never moves it. With scale 2 and
            // pivot 100, a point at x = 5 lands at 110.
            mesh->vertices[i].position = Vec3{p.x * s.x, p.y * s.y, p.z * s.z} + initialPivot;
        }
        for (size_t i = 0; i < faces_.size(); ++i) {
            solidwerk::MeshTriangle& t = mesh->triangles[i];
            const Corner corners[3] = {faces_[i].a, faces_[i].b, faces_[i].c};
            for (int k = 0; k < 3; ++k) {
                t.corners[k] = corners[k].vertex;
                t.u[k] = corners[k].u;
                t.v[k] = corners[k].v;
            }
            t.smoothingGroups = faces_[i].group;
        }
        // A mirroring scale turns the faces inside out: turn them back.
        if (s.x * s.y * s.z < 0) {
            // Only the sign of the product matters: (1, 1, -1) mirrors, while (-1, -1, 1) is a
            // half turn and keeps the faces as they are. Face had judged them before scaling, so
            // the turn has to be made up for here.
            for (solidwerk::MeshTriangle& t : mesh->triangles) {
                std::swap(t.corners[1], t.corners[2]);
                std::swap(t.u[1], t.u[2]);
                std::swap(t.v[1], t.v[2]);
            }
        }
        solidwerk::MarkChanged(*mesh);
        return &mesh->head;
    }

private:
    struct FaceRecord {
        Corner a, b, c;
        uint32_t group;
    };
    std::vector<Vec3> points_;
    std::vector<FaceRecord> faces_;
    // Maps a point's coordinates to its place in points_. Both grow together in Point and must
    // stay in step.
    std::map<std::tuple<float, float, float>, int32_t> index_;
};

// The point of a circle of `count` steps at step `step`: the last step comes
// back to the very first point, so a closed band welds at its seam.
struct CirclePoint {
    float c, s;
};
CirclePoint Around(int32_t step, int32_t count) {
    // The remainder makes step `count` give angle 0 again. The sine of a rounded full turn is not
    // exactly 0, and Point, which compares exactly, would then add a second vertex. The count must
    // be above zero; the builders clamp it first.
    const float angle = kTwoPi * static_cast<float>(step % count) / static_cast<float>(count);
    return {std::cos(angle), std::sin(angle)};
}

bool Positive(float size) {
    // NaN already fails the comparison with 0; the finite test is there for infinity.
    return std::isfinite(size) && size > 0;
}

// The floor is the smallest count that still gives a shape, such as 3 steps around a circle.
// Counts out of range are corrected, not refused.
int32_t Clamped(int32_t count, int32_t floor) {
    return std::clamp(count, floor, static_cast<int32_t>(kSwMaxSegments));
}

// Runs a builder; a failed allocation gives null.
template <typename F>
SwMesh* Build(F build) {
    return solidwerk::OrOnFailure(build, static_cast<SwMesh*>(nullptr));
}

// For a convex solid around the origin, the vector from the origin to a face's centroid also leans
// outwards, so builders hand it to Face as the outward direction.
Vec3 Centroid(const ShapeBuilder& b, int32_t v0, int32_t v1, int32_t v2) {
    return (b.At(v0) + b.At(v1) + b.At(v2)) * (1.0f / 3.0f);
}

// A flat disc (or ring when inner > 0) at height y facing `facing`.
void Annulus(ShapeBuilder& b, float outer, float inner, float y, int32_t segments, Vec3 facing, uint32_t group,
             bool inXYPlane) {
    const auto at = [&](float radius, CirclePoint a) {
        return inXYPlane ? Vec3{radius * a.c, radius * a.s, 0} : Vec3{radius * a.c, y, radius * a.s};
    };
    const auto uv = [&](float radius, CirclePoint a) {
        // The outer rim lies on a circle of radius 0.5 around (0.5, 0.5) and the inner one in
        // proportion. With radii 4 and 2, angle 0 gives u = 1 on the outer rim and 0.75 on the
        // inner. It divides by outer, which therefore must not be 0.
        return std::pair{0.5f + 0.5f * radius / outer * a.c, 0.5f - 0.5f * radius / outer * a.s};
    };
    // Indices from Point start at 0, so -1 can mark a ring, which has no centre vertex.
    const int32_t centre = inner > 0 ? -1 : b.Point(inXYPlane ? Vec3{0, 0, 0} : Vec3{0, y, 0});
    for (int32_t j = 0; j < segments; ++j) {
        const CirclePoint a0 = Around(j, segments), a1 = Around(j + 1, segments);
        const auto [u0, v0] = uv(outer, a0);
        const auto [u1, v1] = uv(outer, a1);
        // Rim points come from the same products as in Wall, equal to the bit, so a cap welds to
        // its wall. A formula equal only on paper could differ in the last digit and leave a gap.
        const Corner o0{b.Point(at(outer, a0)), u0, v0}, o1{b.Point(at(outer, a1)), u1, v1};
        if (centre >= 0) {
            b.Face({centre, 0.5f, 0.5f}, o0, o1, facing, group);
        } else {
            const auto [iu0, iv0] = uv(inner, a0);
            const auto [iu1, iv1] = uv(inner, a1);
            // Out along the outer rim and back along the inner one, so the corners go around the
            // quad's edge as Quad expects.
            b.Quad(o0, o1, {b.Point(at(inner, a1)), iu1, iv1}, {b.Point(at(inner, a0)), iu0, iv0}, facing, group);
        }
    }
}

// A band around the y axis between two circles (a cylinder's or a tube's
// wall); outwardSign -1 turns it inwards.
void Wall(ShapeBuilder& b, float radiusTop, float radiusBottom, float height, int32_t segments, float outwardSign,
          uint32_t group) {
    const float top = height / 2, bottom = -height / 2;
    for (int32_t j = 0; j < segments; ++j) {
        const float u0 = static_cast<float>(j) / static_cast<float>(segments);
        // Not wrapped like the circle step: the last segment ends at u = 1 although its points are
        // those of step 0. Wrapping it would squeeze the whole texture backwards into that
        // segment.
        const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        const CirclePoint a0 = Around(j, segments), a1 = Around(j + 1, segments);
        // With radius 0 the whole circle becomes one vertex, which makes the tip of a cone, and
        // each quad shrinks to a triangle.
        const Corner t0{b.Point({radiusTop * a0.c, top, radiusTop * a0.s}), u0, 0};
        const Corner t1{b.Point({radiusTop * a1.c, top, radiusTop * a1.s}), u1, 0};
        const Corner b0{b.Point({radiusBottom * a0.c, bottom, radiusBottom * a0.s}), u0, 1};
        const Corner b1{b.Point({radiusBottom * a1.c, bottom, radiusBottom * a1.s}), u1, 1};
        // The angle through the middle of the segment. With 4 segments the first has u from 0 to
        // 0.25, so mid is an eighth of a turn. The direction is level even for a cone's slanted
        // wall, which is enough for the sign test in Face.
        const float mid = kTwoPi * (u0 + u1) / 2;
        const Vec3 outward = Vec3{std::cos(mid), 0, std::sin(mid)} * outwardSign;
        b.Quad(t0, t1, b1, b0, outward, group);
    }
}

// Rings of latitude from the north pole down to polar angle `last` (pi for
// a whole sphere, pi/2 for a hemisphere).
void SphereBands(ShapeBuilder& b, float radius, int32_t rings, int32_t segments, float last) {
    const auto point = [&](int32_t i, int32_t j) {
        const float theta = last * static_cast<float>(i) / static_cast<float>(rings);
        const CirclePoint phi = Around(j, segments);
        // The poles and the hemisphere's rim exactly, so a pole is one point
        // and the rim meets the cap.
        const bool southPole = i == rings && last == kPi;
        const bool rim = i == rings && last != kPi;
        const bool pole = i == 0 || southPole;
        // The sine of a rounded pi is not quite 0, so the south pole would otherwise become a ring
        // of tiny, separate vertices. Likewise the cosine of a rounded pi/2 is not quite 0, and
        // the rim would miss the cap at height 0.
        const float ring = pole ? 0.0f : (rim ? radius : radius * std::sin(theta));
        float height = radius * std::cos(theta);
        if (i == 0) height = radius;
        if (rim) height = 0;
        if (southPole) height = -radius;
        // v is measured against a half turn whatever `last` is, so a hemisphere uses only v from 0
        // to 0.5.
        return Corner{b.Point({ring * phi.c, height, ring * phi.s}),
                      static_cast<float>(j) / static_cast<float>(segments), theta / kPi};
    };
    for (int32_t i = 0; i < rings; ++i) {
        for (int32_t j = 0; j < segments; ++j) {
            const Corner a = point(i, j), c = point(i, j + 1), d = point(i + 1, j + 1), e = point(i + 1, j);
            // Taken from a, d and e because a and c coincide at the north pole. At the south pole
            // d and e coincide, and the sum still leans outwards.
            const Vec3 outward = Centroid(b, a.vertex, d.vertex, e.vertex);
            b.Quad(a, c, d, e, outward, kSmooth);  // at a pole the quad loses a corner and stays one face
        }
    }
}

}  // namespace

extern "C" {

void SetMeshInitialPivot(float x, float y, float z) {
    // Changes only meshes built later; finished ones already have the old pivot in their vertices.
    initialPivot = {x, y, z};
}

SwMesh* CubeCreate(float size, const float* scale, uint32_t color, int32_t /*flags*/) {
    if (!Positive(size)) return nullptr;
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        const float h = size / 2;
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                // The face's two other axes, walked around its edge.
                const auto corner = [&](float s, float t) {
                    float p[3];
                    p[axis] = side * h;
                    // The other two axes follow in cyclic order, so for y they are z and x. Which
                    // way the corners run differs between the two sides; Face puts that right
                    // using n.
                    p[(axis + 1) % 3] = s * h;
                    p[(axis + 2) % 3] = t * h;
                    return Corner{b.Point({p[0], p[1], p[2]}), (s + 1) / 2, (1 - t) / 2};
                };
                float n[3] = {0, 0, 0};
                n[axis] = side;
                // The six faces ask for 24 corners, which weld into 8 vertices.
                b.Quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), {n[0], n[1], n[2]}, 0);
            }
        }
        return b.Finish(scale, color);
    });
}

SwMesh* ChCubeCreate(float size, float edge, const float* scale, int32_t segments, uint32_t color,
                     int32_t /*flags*/) {
    // The edge may be 0 or negative, but not NaN, which would pass through the clamp below
    // unchanged.
    if (!Positive(size) || !std::isfinite(edge)) return nullptr;
    const float h = size / 2;
    // An edge of 0 gives a plain cube, since the grid lines then coincide and the empty cells are
    // dropped; an edge of half the size rounds the cube into a ball.
    const float e = std::clamp(edge, 0.0f, h);
    const int32_t steps = Clamped(segments, 1);
    const int64_t perSide = 2 * static_cast<int64_t>(steps) + 1;
    // Counted before any work, as a fine grid is costly to build. Six faces of perSide x perSide
    // cells with two triangles each give the factor 12: 2 steps make 5 cells a side and 300
    // triangles.
    const int64_t triangles = solidwerk::CheckedArea(perSide, perSide * 12, kSwMaxTriangles);
    if (triangles < 0 || triangles > kSwMaxTriangles) return nullptr;
    return Build([&]() -> SwMesh* {
        // Grid lines of a face: steps over each rounded edge, one over the flat middle.
        std::vector<float> lines;
        for (int32_t i = 0; i <= steps; ++i) {
            const float angle = (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
            // Size 10, edge 2 and 2 steps give h = 5 and the lines -5, -4.41, -3; the second loop
            // mirrors them to 3, 4.41, 5. Spacing by the cosine sets the lines close together near
            // the border.
            lines.push_back(-(h - e) - e * std::cos(angle));
        }
        for (int32_t i = steps; i >= 0; --i) {
            const float angle = (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
            lines.push_back((h - e) + e * std::cos(angle));
        }
        lines.front() = -h;  // exactly, so the faces' borders weld
        lines.back() = h;
        // Finds the nearest point of an inner cube of half size h - e and goes out from it by e.
        // With h = 5 and e = 2 the corner (5, 5, 5) goes from (3, 3, 3) to about (4.15, 4.15,
        // 4.15), while (5, 3, 3) stays put. With e = 0 there is no direction to go in, and the
        // point is returned as it is.
        const auto rounded = [&](Vec3 p) {
            const Vec3 inside{std::clamp(p.x, -(h - e), h - e), std::clamp(p.y, -(h - e), h - e),
                              std::clamp(p.z, -(h - e), h - e)};
            const Vec3 out = p - inside;
            return solidwerk::Length(out) > 0 ? inside + solidwerk::Normalized(out) * e : p;
        };
        ShapeBuilder b;
        const size_t n = lines.size();
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                const auto corner = [&](size_t i, size_t j) {
                    float p[3];
                    p[axis] = side * h;
                    p[(axis + 1) % 3] = lines[i];
                    p[(axis + 2) % 3] = lines[j];
                    // The texture follows the flat grid line, not the rounded point, so each face
                    // still covers u and v from 0 to 1.
                    return Corner{b.Point(rounded({p[0], p[1], p[2]})), (lines[i] + h) / size,
                                  (h - lines[j]) / size};
                };
                for (size_t i = 0; i + 1 < n; ++i) {
                    for (size_t j = 0; j + 1 < n; ++j) {
                        const Corner a = corner(i, j), c = corner(i + 1, j), d = corner(i + 1, j + 1), f = corner(i, j + 1);
                        b.Quad(a, c, d, f, Centroid(b, a.vertex, c.vertex, d.vertex), kSmooth);
                    }
                }
            }
        }
        return b.Finish(scale, color);
    });
}

SwMesh* SphereCreate(float radius, const float* scale, int32_t rings, int32_t segments, uint32_t color,
                     int32_t /*flags*/) {
    if (!Positive(radius)) return nullptr;
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        // The smallest sphere has 2 rings and 3 segments: two poles and a triangle around the
        // middle, six faces in all.
        SphereBands(b, radius, Clamped(rings, 2), Clamped(segments, 3), kPi);
        return b.Finish(scale, color);
    });
}

// An icosahedron (kind 0) or octahedron (kind 1) whose faces are cut in four
// `divisions` times, every new point pushed out onto the sphere.
SwMesh* GeoSphereCreate(float radius, const float* scale, int32_t divisions, uint32_t color, int32_t kind,
                        int32_t /*flags*/) {
    if (!Positive(radius) || (kind != 0 && kind != 1)) return nullptr;
    // Each level multiplies the faces by 4, so 7 levels turn the icosahedron's 20 into 327,680.
    // Finish still checks the result against the mesh limits.
    const int32_t levels = std::clamp(divisions, 0, 7);
    return Build([&]() -> SwMesh* {
        std::vector<Vec3> points;
        std::vector<std::array<int32_t, 3>> faces;
        if (kind == 0) {
            // The golden ratio: with it the twelve points below are the corners of a regular
            // icosahedron, all equally far from the origin.
            const float t = (1.0f + std::sqrt(5.0f)) / 2;
            points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
            faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                     {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                     {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
        } else {
            points = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            faces = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0}, {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
        }
        for (Vec3& p : points) p = solidwerk::Normalized(p) * radius;
        for (int32_t level = 0; level < levels; ++level) {
            // Remembers the middle of each cut edge, so the two faces on an edge share one new
            // point. It starts empty at each level, because the edges of the level before have all
            // been split.
            std::map<std::pair<int32_t, int32_t>, int32_t> middles;
            const auto middle = [&](int32_t a, int32_t c) {
                // Neighbouring faces walk their common edge in opposite directions, so the smaller
                // index goes first to give both the same key.
                const auto key = std::minmax(a, c);
                const auto [it, added] = middles.try_emplace({key.first, key.second}, static_cast<int32_t>(points.size()));
                if (added) {
                    points.push_back(solidwerk::Normalized(points[static_cast<size_t>(a)] + points[static_cast<size_t>(c)]) *
                                     radius);
                }
                return it->second;
            };
            std::vector<std::array<int32_t, 3>> finer;
            finer.reserve(faces.size() * 4);
            for (const auto& f : faces) {
                const int32_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
                // Three corner triangles and the middle one replace the face. One level takes the
                // icosahedron from 12 points and 20 faces to 42 and 80, one new point for each of
                // its 30 edges.
                finer.push_back({f[0], ab, ca});
                finer.push_back({f[1], bc, ab});
                finer.push_back({f[2], ca, bc});
                finer.push_back({ab, bc, ca});
            }
            faces = std::move(finer);
        }
        ShapeBuilder b;
        const auto corner = [&](int32_t i) {
            const Vec3 p = points[static_cast<size_t>(i)];
            const float u = 0.5f + std::atan2(p.z, p.x) / kTwoPi;
            // Rounding can push the quotient just past 1, where acos gives NaN; hence the clamp.
            const float v = std::acos(std::clamp(p.y / radius, -1.0f, 1.0f)) / kPi;
            return Corner{b.Point(p), u, v};
        };
        for (const auto& f : faces) {
            const Corner a = corner(f[0]), c = corner(f[1]), d = corner(f[2]);
            b.Face(a, c, d, Centroid(b, a.vertex, c.vertex, d.vertex), kSmooth);
        }
        return b.Finish(scale, color);
    });
}

SwMesh* HemisphereCreate(float radius, const float* scale, int32_t rings, int32_t segments, uint32_t color,
                         int32_t cut, int32_t /*flags*/) {
    if (!Positive(radius)) return nullptr;
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        // The bands and the cap must use the same count, or their rim points would not weld.
        const int32_t around = Clamped(segments, 3);
        SphereBands(b, radius, Clamped(rings, 1), around, kPi / 2);
        // Without the cut the hemisphere stays open below.
        if (cut != 0) Annulus(b, radius, 0, 0, around, {0, -1, 0}, kCapBottom, false);
        return b.Finish(scale, color);
    });
}

SwMesh* CylinderCreate(float radiusTop, float radiusBottom, float height, const float* scale, int32_t segments,
                       uint32_t color, int32_t /*flags*/) {
    // One radius may be 0, which makes a cone; with both 0 there is no solid left.
    if (!Positive(height) || !std::isfinite(radiusTop) || !std::isfinite(radiusBottom) || radiusTop < 0 ||
        radiusBottom < 0 || (radiusTop == 0 && radiusBottom == 0)) {
        return nullptr;
    }
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        const int32_t around = Clamped(segments, 3);
        Wall(b, radiusTop, radiusBottom, height, around, 1, kSmooth);
        // An end of radius 0 is a point and gets no cap; Annulus would divide by that radius.
        if (radiusTop > 0) Annulus(b, radiusTop, 0, height / 2, around, {0, 1, 0}, kCapTop, false);
        if (radiusBottom > 0) Annulus(b, radiusBottom, 0, -height / 2, around, {0, -1, 0}, kCapBottom, false);
        return b.Finish(scale, color);
    });
}

SwMesh* TubeCreate(float outerRadius, float innerRadius, float height, const float* scale, int32_t segments,
                   uint32_t color, int32_t /*flags*/) {
    if (!Positive(outerRadius) || !Positive(height) || !std::isfinite(innerRadius) || innerRadius < 0 ||
        innerRadius >= outerRadius) {
        return nullptr;
    }
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        const int32_t around = Clamped(segments, 3);
        Wall(b, outerRadius, outerRadius, height, around, 1, kSmooth);
        // The inner wall faces the axis, hence the -1. With an inner radius of 0 it is left out
        // and the ends become full discs, so the result is a closed cylinder.
        if (innerRadius > 0) Wall(b, innerRadius, innerRadius, height, around, -1, kInner);
        Annulus(b, outerRadius, innerRadius, height / 2, around, {0, 1, 0}, kCapTop, false);
        Annulus(b, outerRadius, innerRadius, -height / 2, around, {0, -1, 0}, kCapBottom, false);
        return b.Finish(scale, color);
    });
}

// Around the y axis: rings steps around the main circle, segments around
// the tube.
SwMesh* TorusCreate(float radius, float tubeRadius, const float* scale, int32_t rings, int32_t segments,
                    uint32_t color, int32_t /*flags*/) {
    if (!Positive(radius) || !Positive(tubeRadius)) return nullptr;
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        const int32_t around = Clamped(rings, 3), tube = Clamped(segments, 3);
        const auto corner = [&](int32_t i, int32_t j) {
            const float u = static_cast<float>(i) / static_cast<float>(around);
            const float v = static_cast<float>(j) / static_cast<float>(tube);
            const CirclePoint a = Around(i, around), t = Around(j, tube);
            // The distance from the y axis: with radius 4 and tube radius 1 it runs from 5 on the
            // outside to 3 on the inside.
            const float r = radius + tubeRadius * t.c;
            return Corner{b.Point({r * a.c, tubeRadius * t.s, r * a.s}), u, v};
        };
        for (int32_t i = 0; i < around; ++i) {
            const float mid = kTwoPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(around);
            const Vec3 ringPoint{radius * std::cos(mid), 0, radius * std::sin(mid)};
            for (int32_t j = 0; j < tube; ++j) {
                const Corner a = corner(i, j), c = corner(i + 1, j), d = corner(i + 1, j + 1), e = corner(i, j + 1);
                // Outwards here means away from the middle of the tube, not from the origin: the
                // faces around the hole look towards the axis, and a plain centroid would turn
                // them inside out.
                b.Quad(a, c, d, e, Centroid(b, a.vertex, c.vertex, d.vertex) - ringPoint, kSmooth);
            }
        }
        return b.Finish(scale, color);
    });
}

SwMesh* DiskCreate(float radius, const float* scale, int32_t segments, uint32_t color, int32_t /*flags*/) {
    if (!Positive(radius)) return nullptr;
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        // In the xy plane Annulus ignores the height and puts everything at z = 0.
        Annulus(b, radius, 0, 0, Clamped(segments, 3), {0, 0, -1}, 0, true);
        return b.Finish(scale, color);
    });
}

SwMesh* RingCreate(float outerRadius, float innerRadius, const float* scale, int32_t segments, uint32_t color,
                   int32_t /*flags*/) {
    if (!std::isfinite(outerRadius) || !std::isfinite(innerRadius)) return nullptr;
    // The radii may come in either order. Equal ones leave no width and are refused, while a
    // smaller one of 0 gives a full disc.
    const float outer = std::max(outerRadius, innerRadius), inner = std::min(outerRadius, innerRadius);
    if (!Positive(outer) || inner < 0 || inner == outer) return nullptr;
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        Annulus(b, outer, inner, 0, Clamped(segments, 3), {0, 0, -1}, 0, true);
        return b.Finish(scale, color);
    });
}

SwMesh* GridCreate(float size, const float* scale, int32_t columns, int32_t rows, uint32_t color, int32_t /*flags*/) {
    if (!Positive(size)) return nullptr;
    const int32_t across = Clamped(columns, 1), down = Clamped(rows, 1);
    return Build([&]() -> SwMesh* {
        ShapeBuilder b;
        const auto corner = [&](int32_t i, int32_t j) {
            const float u = static_cast<float>(i) / static_cast<float>(across);
            const float v = static_cast<float>(j) / static_cast<float>(down);
            // Row 0 is the top edge, with u = v = 0 at the top left. For size 8 with 2 columns and
            // 3 rows, x takes -4, 0, 4 and y takes 4, 1.33, -1.33, -4, making 12 welded vertices.
            return Corner{b.Point({(u - 0.5f) * size, (0.5f - v) * size, 0}), u, v};
        };
        for (int32_t j = 0; j < down; ++j) {
            for (int32_t i = 0; i < across; ++i) {
                b.Quad(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1), {0, 0, -1}, 0);
            }
        }
        return b.Finish(scale, color);
    });
}

SwMesh* BillboardCreate(float size, const float* scale, uint32_t color, int32_t flags) {
    // A single grid cell: 4 vertices and 2 triangles.
    return GridCreate(size, scale, 1, 1, color, flags);
}

}  // extern "C"
