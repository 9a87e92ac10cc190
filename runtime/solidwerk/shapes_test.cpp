// The shape builders: counts, extents, faces turned outwards, and the
// arguments they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

namespace {

using solidwerk::ItemOf;
using solidwerk::Vec3;

const float kUnit[3] = {1, 1, 1};

struct MeshDeleter {
    // The public pointer is the head of a larger item, so the mesh has to go back through
    // DeleteMesh. A unique_ptr skips its deleter for null, so a refused shape can be held as well.
    void operator()(SwMesh* mesh) const { DeleteMesh(mesh); }
};
using MeshPtr = std::unique_ptr<SwMesh, MeshDeleter>;

struct Bounds {
    Vec3 low, high;
};

Bounds BoundsOf(const SwMesh* mesh) {
    const auto& vertices = ItemOf(mesh)->vertices;
    // Starts from the first vertex instead of zero, so a shape away from the origin gets its true
    // box. The mesh must have at least one vertex.
    Bounds b{vertices[0].position, vertices[0].position};
    for (const auto& v : vertices) {
        const Vec3 p = v.position;
        b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
        b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
    }
    return b;
}

// Every face of a closed shape around `inside` has its normal pointing away.
int InwardFaces(const SwMesh* mesh, Vec3 inside) {
    int inward = 0;
    const auto* item = ItemOf(mesh);
    for (const auto& t : item->triangles) {
        const Vec3 a = item->vertices[static_cast<size_t>(t.corners[0])].position;
        const Vec3 b = item->vertices[static_cast<size_t>(t.corners[1])].position;
        const Vec3 c = item->vertices[static_cast<size_t>(t.corners[2])].position;
        const Vec3 n = solidwerk::Cross(b - a, c - a);
        // Compares the face's normal with the direction from `inside` to its centroid. Zero counts
        // as inward too, so a face without area is also caught.
        if (solidwerk::Dot(n, (a + b + c) * (1.0f / 3) - inside) <= 0) ++inward;
    }
    return inward;
}

// `closed` marks the shapes whose every face looks away from the middle of their box. The tube and
// torus are solid too, but the faces around their holes look towards the middle, so they are set
// to false like the flat shapes.
struct ShapeCase {
    std::string name;
    std::function<SwMesh*()> build;
    int32_t vertices;
    int32_t triangles;
    Vec3 low, high;
    bool closed;
};

TEST(Shapes, BuildTheCountsAndExtentsTheyPromise) {
    // With 6 segments the corners lie at multiples of 60 degrees: x reaches the full radius, but z
    // stops at 5 x 0.866 = 4.33.
    const float h = std::sqrt(3.0f) / 2;  // sin 60 degrees
    // Counts are written as sums where that shows their origin. The chamfered cube has 6 grid
    // lines each way, so its vertices are the shell of a 6 x 6 x 6 lattice, 216 - 64 = 152. The
    // sphere has two poles and 3 rings of 6, and the tube four circles of 4 joined by four bands
    // of 8 triangles.
    const ShapeCase cases[] = {
        {"cube", [] { return CubeCreate(10, kUnit, 0, 0); }, 8, 12, {-5, -5, -5}, {5, 5, 5}, true},
        {"chamfered cube", [] { return ChCubeCreate(10, 2, kUnit, 2, 0, 0); }, 6 * 6 * 6 - 4 * 4 * 4, 6 * 50,
         {-5, -5, -5}, {5, 5, 5}, true},
        {"sphere", [] { return SphereCreate(5, kUnit, 4, 6, 0, 0); }, 2 + 3 * 6, 2 * 6 * 3, {-5, -5, -5 * h},
         {5, 5, 5 * h}, true},
        {"geosphere", [] { return GeoSphereCreate(5, kUnit, 1, 0, 0, 0); }, 42, 80, {-5, -5, -5}, {5, 5, 5}, true},
        {"octahedral geosphere", [] { return GeoSphereCreate(5, kUnit, 0, 0, 1, 0); }, 6, 8, {-5, -5, -5},
         {5, 5, 5}, true},
        {"hemisphere", [] { return HemisphereCreate(5, kUnit, 2, 4, 0, 1, 0); }, 1 + 2 * 4 + 1, 4 + 8 + 4,
         {-5, 0, -5}, {5, 5, 5}, true},
        {"cylinder", [] { return CylinderCreate(2, 2, 10, kUnit, 4, 0, 0); }, 10, 16, {-2, -5, -2}, {2, 5, 2}, true},
        {"cone", [] { return CylinderCreate(0, 2, 10, kUnit, 4, 0, 0); }, 6, 8, {-2, -5, -2}, {2, 5, 2}, true},
        {"tube", [] { return TubeCreate(4, 2, 10, kUnit, 4, 0, 0); }, 16, 32, {-4, -5, -4}, {4, 5, 4}, false},
        {"torus", [] { return TorusCreate(4, 1, kUnit, 6, 4, 0, 0); }, 24, 48, {-5, -1, -5 * h}, {5, 1, 5 * h}, false},
        {"disk", [] { return DiskCreate(3, kUnit, 4, 0, 0); }, 5, 4, {-3, -3, 0}, {3, 3, 0}, false},
        {"ring", [] { return RingCreate(2, 3, kUnit, 4, 0, 0); }, 8, 8, {-3, -3, 0}, {3, 3, 0}, false},
        {"grid", [] { return GridCreate(8, kUnit, 2, 3, 0, 0); }, 12, 12, {-4, -4, 0}, {4, 4, 0}, false},
        {"billboard", [] { return BillboardCreate(8, kUnit, 0, 0); }, 4, 2, {-4, -4, 0}, {4, 4, 0}, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh(c.build());
        // Must be an ASSERT, as the lines below read through the pointer. It leaves the whole
        // test, so the cases after a failed one do not run.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->vertexCount, c.vertices);
        EXPECT_EQ(mesh->polygonCount, c.triangles);
        const Bounds b = BoundsOf(mesh.get());
        // Compared with a tolerance because sines and cosines are rounded.
        EXPECT_NEAR(b.low.x, c.low.x, 1e-4);
        EXPECT_NEAR(b.low.y, c.low.y, 1e-4);
        EXPECT_NEAR(b.low.z, c.low.z, 1e-4);
        EXPECT_NEAR(b.high.x, c.high.x, 1e-4);
        EXPECT_NEAR(b.high.y, c.high.y, 1e-4);
        EXPECT_NEAR(b.high.z, c.high.z, 1e-4);
        if (c.closed) {
            // The middle of the box lies inside each closed shape, also for the hemisphere, where
            // it is (0, 2.5, 0) and not the origin.
            EXPECT_EQ(InwardFaces(mesh.get(), (b.low + b.high) * 0.5f), 0);
        }
        EXPECT_EQ(ValidateMesh(mesh.get(), 0), mesh.get());
    }
}

TEST(Shapes, FlatShapesFaceMinusZAndTheTorusFacesAwayFromItsTube) {
    MeshPtr grid(GridCreate(4, kUnit, 3, 3, 0, 0));
    for (const auto& t : ItemOf(grid.get())->triangles) {
        const auto& v = ItemOf(grid.get())->vertices;
        const Vec3 n = solidwerk::Cross(v[static_cast<size_t>(t.corners[1])].position - v[static_cast<size_t>(t.corners[0])].position,
                                        v[static_cast<size_t>(t.corners[2])].position - v[static_cast<size_t>(t.corners[0])].position);
        // Strictly below zero, so a face without area fails as well.
        EXPECT_LT(n.z, 0);
    }
    MeshPtr torus(TorusCreate(10, 2, kUnit, 12, 8, 0, 0));
    const auto* item = ItemOf(torus.get());
    for (const auto& t : item->triangles) {
        const Vec3 a = item->vertices[static_cast<size_t>(t.corners[0])].position;
        const Vec3 b = item->vertices[static_cast<size_t>(t.corners[1])].position;
        const Vec3 c = item->vertices[static_cast<size_t>(t.corners[2])].position;
        const Vec3 centre = (a + b + c) * (1.0f / 3);
        // The nearest point of the tube's middle circle: the centroid is dropped to y = 0 and
        // stretched to the main radius of 10. Measuring from the origin would fail for the faces
        // around the hole.
        const Vec3 ring = solidwerk::Normalized(Vec3{centre.x, 0, centre.z}) * 10;
        EXPECT_GT(solidwerk::Dot(solidwerk::Cross(b - a, c - a), centre - ring), 0);
    }
}

TEST(Shapes, ScaleAndInitialPivotPlaceTheShape) {
    // The negative z makes the product -2, so Finish has to swap corners. The doubled x gives 100
    // - 10 and 100 + 10 as the bounds below.
    const float scale[3] = {2, 1, -1};
    SetMeshInitialPivot(100, 0, 0);
    MeshPtr cube(CubeCreate(10, scale, 0x123456, 0));
    // The pivot is shared by all builders, so it is put back at once; otherwise the shapes of
    // later tests would be shifted too.
    SetMeshInitialPivot(0, 0, 0);
    const Bounds b = BoundsOf(cube.get());
    EXPECT_FLOAT_EQ(b.low.x, 90);
    EXPECT_FLOAT_EQ(b.high.x, 110);
    EXPECT_FLOAT_EQ(b.high.z, 5);
    // The mirroring scale does not turn the cube inside out.
    EXPECT_EQ(InwardFaces(cube.get(), {100, 0, 0}), 0);
    EXPECT_EQ(ItemOf(cube.get())->triangles[0].color, 0x123456u);
}

TEST(Shapes, RefuseSizesTheyCannotBuildAndCapCounts) {
    const float nan = std::nanf("");
    EXPECT_EQ(CubeCreate(0, kUnit, 0, 0), nullptr);
    EXPECT_EQ(CubeCreate(-1, kUnit, 0, 0), nullptr);
    EXPECT_EQ(CubeCreate(nan, kUnit, 0, 0), nullptr);
    EXPECT_EQ(SphereCreate(INFINITY, kUnit, 4, 4, 0, 0), nullptr);
    EXPECT_EQ(TubeCreate(2, 2, 5, kUnit, 8, 0, 0), nullptr);
    EXPECT_EQ(CylinderCreate(0, 0, 5, kUnit, 8, 0, 0), nullptr);
    EXPECT_EQ(RingCreate(3, 3, kUnit, 8, 0, 0), nullptr);
    // Only kinds 0 and 1 exist.
    EXPECT_EQ(GeoSphereCreate(5, kUnit, 1, 0, 2, 0), nullptr);
    // Counts below the floor are raised, above the cap lowered.
    MeshPtr tiny(SphereCreate(5, kUnit, -7, 0, 0, 0));
    ASSERT_NE(tiny, nullptr);
    // The rings rise from -7 to 2 and the segments from 0 to 3; both bands touch a pole, so each
    // gives 3 triangles and not 6.
    EXPECT_EQ(tiny->polygonCount, 2 * 3);
    MeshPtr capped(GridCreate(5, kUnit, 1 << 30, 1, 0, 0));
    ASSERT_NE(capped, nullptr);
    // The column count is lowered to the cap, and each cell of the single row gives 2 triangles.
    EXPECT_EQ(capped->polygonCount, 2 * kSwMaxSegments);
    EXPECT_EQ(ChCubeCreate(10, 1, kUnit, 1 << 30, 0, 0), nullptr);  // 12 x 2049 x 2049 triangles is over the cap
}

TEST(Shapes, TheRingTakesItsRadiiInEitherOrder) {
    MeshPtr a(RingCreate(2, 3, kUnit, 6, 0, 0));
    MeshPtr b(RingCreate(3, 2, kUnit, 6, 0, 0));
    const Bounds ba = BoundsOf(a.get()), bb = BoundsOf(b.get());
    // The right edge shows which radius was taken as the outer one; it must be 3 for both orders.
    EXPECT_FLOAT_EQ(ba.high.x, bb.high.x);
    EXPECT_EQ(a->polygonCount, b->polygonCount);
}

}  // namespace
