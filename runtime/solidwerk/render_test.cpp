// Drawing into small pixel buffers: golden pictures of a lit cube, a
// textured quad and a skinned mesh, and the properties every frame must
// have: coverage, depth order, culling, clipping at the near plane, the
// scissor, alpha, supersampling, billboards, picking and unprojection.
//
// The golden pictures are ours: a binary PPM per case in testdata/. Set
// SOLIDWERK_REGENERATE_GOLDENS=1 to write them afresh from what the renderer
// draws now, and look at them before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

namespace {

constexpr uint32_t kBack = 0x102030;
constexpr int32_t kModeLitGouraud = 0x7F00023;

// A viewport over its own buffer, looking from `eye` at the origin.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, const float (&eye)[3], float fieldOfView = 60)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), kBack) {
        const float target[3] = {0, 0, 0};
        camera_ = CreateCamera(eye, target, 0, fieldOfView, 1);
        viewport_ = CreateViewport(pixels_.data(), width, height, 0, 0);
        viewport_->backColor = kBack;
        SetViewportCamera(viewport_, camera_);
    }
    ~Canvas() {
        DeleteViewport(viewport_);
        DeleteCamera(camera_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SwViewport* viewport() { return viewport_; }
    SwCamera* camera() { return camera_; }
    uint32_t At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int Covered() const {
        int covered = 0;
        for (uint32_t p : pixels_) covered += p != kBack ? 1 : 0;
        return covered;
    }
    void Draw(SwMesh* mesh) {
        SetMeshViewport(mesh, viewport_);
        DrawMesh(mesh);
    }

private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
    SwCamera* camera_ = nullptr;
    SwViewport* viewport_ = nullptr;
};

std::string GoldenPath(const std::string& name) {
    return std::string(SOLIDWERK_TESTDATA) + "/" + name + ".ppm";
}

// Equal but for a few pixels along edges (another compiler's rounding may
// move an edge by a sample) and small differences of shade.
void ExpectMatchesGolden(const Canvas& canvas, const std::string& name) {
    const std::string path = GoldenPath(name);
    const char* regenerate = std::getenv("SOLIDWERK_REGENERATE_GOLDENS");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << canvas.width() << " " << canvas.height() << "\n255\n";
        for (uint32_t p : canvas.pixels()) {
            const char rgb[3] = {static_cast<char>(p >> 16 & 0xFF), static_cast<char>(p >> 8 & 0xFF),
                                 static_cast<char>(p & 0xFF)};
            out.write(rgb, 3);
        }
        ASSERT_TRUE(out.good()) << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden " << path << " (SOLIDWERK_REGENERATE_GOLDENS=1 writes it)";
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, canvas.width());
    ASSERT_EQ(height, canvas.height());
    std::vector<unsigned char> rgb(static_cast<size_t>(width * height * 3));
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    ASSERT_TRUE(in.good());
    int different = 0, worst = 0;
    for (size_t i = 0; i < canvas.pixels().size(); ++i) {
        const uint32_t p = canvas.pixels()[i];
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int got = static_cast<int>(p >> (16 - 8 * c) & 0xFF);
            largest = std::max(largest, std::abs(got - rgb[i * 3 + static_cast<size_t>(c)]));
        }
        if (largest > 3) ++different;
        worst = std::max(worst, largest);
    }
    EXPECT_LE(different, static_cast<int>(canvas.pixels().size() / 100)) << name << ": worst difference " << worst;
}

SwMesh* LitCube() {
    SwMesh* cube = CubeCreate(2, nullptr, 0xD04020, 0);
    SetMeshRenderMode(cube, kModeLitGouraud & 0x7F00040);
    SetMeshCullMode(cube, 0x20);
    SetMeshShadeMode(cube, 3);
    SetMeshModelAngles(cube, 30, 40, 0);
    SwMaterial* material = GetMeshDefaultMaterial(cube);
    SetMaterialColor(material, 0, 40, 40, 40);
    SetMaterialColor(material, 2, 255, 255, 255);
    SetMaterialSpecularLevel(material, 0.8f);
    SetMaterialShininess(material, 12);
    return cube;
}

SwLight* WhiteOmni(float x, float y, float z) {
    const float position[3] = {x, y, z}, white[3] = {1, 1, 1};
    SwLight* light = CreateOmniLight(position, white, 1, 100, 250, static_cast<uint32_t>(kSwLightOmni));
    SetLightStatus(light, 1, 0, 1, 1);
    return light;
}

TEST(Render, LitCubeMatchesItsGoldenAndCoversTheMiddle) {
    const float eye[3] = {0, 0, -6};
    Canvas canvas(48, 48, eye);
    SwMesh* cube = LitCube();
    SwLight* light = WhiteOmni(-4, 5, -6);
    AssignLightToMesh(light, cube);
    canvas.Draw(cube);
    ExpectMatchesGolden(canvas, "lit_cube");
    EXPECT_NE(canvas.At(24, 24), kBack);
    EXPECT_EQ(canvas.At(1, 1), kBack);
    // A cube of side 2 at distance ~6 with a 60-degree view spans about a
    // third of the picture each way.
    EXPECT_GT(canvas.Covered(), 48 * 48 / 12);
    EXPECT_LT(canvas.Covered(), 48 * 48 / 2);
    // Lit faces differ: three faces show three shades.
    std::set<uint32_t> shades;
    for (uint32_t p : canvas.pixels()) shades.insert(p);
    EXPECT_GT(shades.size(), 3u);
    DeleteLight(light);
    DeleteMesh(cube);
}

TEST(Render, FlatShadingGivesEachFaceOneColourAndNoLightMeansUnlit) {
    const float eye[3] = {0, 0, -6};
    Canvas canvas(32, 32, eye);
    SwMesh* cube = CubeCreate(2, nullptr, 0x00FF00, 0);
    SetMeshShadeMode(cube, 1);
    SetMeshRenderMode(cube, 0x700000);
    canvas.Draw(cube);  // no light: the face shows its own colour
    EXPECT_EQ(canvas.At(16, 16), 0x00FF00u);
    DeleteMesh(cube);
}

// A checkerboard of 2 x 2 texels: red, white / white, red; the top-right one
// transparent.
struct Checker {
    uint32_t texels[4] = {0xFF0000, 0x80FFFFFF, 0xFFFFFF, 0xFF0000};
    PqObjectInfo info{};
    Checker() {
        info.pixels = texels;
        info.width = info.imageWidth = 2;
        info.height = info.imageHeight = 2;
        info.pitchBytes = 8;
        info.pixelKind = kPqPixels32;
    }
};

TEST(Render, TexturedQuadInPerspectiveMatchesItsGolden) {
    const float eye[3] = {0, 3, -6};
    Canvas canvas(48, 48, eye);
    Checker checker;
    SwMesh* quad = GridCreate(6, nullptr, 1, 1, 0xFFFFFF, 0);
    SetMeshRenderMode(quad, 0x7F00000);
    SetMeshCullMode(quad, 0x8);
    // Tile the 2 x 2 checker 3 times across.
    for (int32_t t = 0; t < quad->polygonCount; ++t) {
        auto& triangle = solidwerk::ItemOf(quad)->triangles[static_cast<size_t>(t)];
        for (int k = 0; k < 3; ++k) {
            triangle.u[k] *= 3;
            triangle.v[k] *= 3;
        }
    }
    SetMeshModelAngles(quad, 70, 0, 0);  // laid back, far edge away from the eye
    SetMaterialTexture(GetMeshDefaultMaterial(quad), 0, &checker.info, 2);
    canvas.Draw(quad);
    ExpectMatchesGolden(canvas, "textured_quad");
    int red = 0, white = 0;
    for (uint32_t p : canvas.pixels()) {
        red += p == 0xFF0000 ? 1 : 0;
        white += p == 0xFFFFFF ? 1 : 0;
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(white, 50);
    EXPECT_GT(red, white);  // the transparent texels leave a quarter of the squares to the background
    DeleteMesh(quad);
}

// A bar of four segments from x = -2 to 2, a root bone at its left end and a
// joint in its middle; the joint turned 90 degrees about z lifts the right
// half, and the vertices near the joint blend the two bones.
SwMesh* SkinnedBar() {
    const float unit[3] = {4, 1, 1};
    SwMesh* bar = GridCreate(1, unit, 4, 1, 0x3060FF, 0);
    SetMeshCullMode(bar, 0x8);
    SetMeshRenderMode(bar, 0x300000);
    SwSkeleton* skeleton = CreateSkeleton(2);
    SetSkeletonBoneParent(skeleton, 1, 0);
    const float root[3] = {-2, 0, 0}, joint[3] = {2, 0, 0};
    SetBonePosition(skeleton->bones[0], root, 1);
    SetBonePosition(skeleton->bones[1], joint, 1);
    SetMeshSkeleton(bar, skeleton);
    auto& vertices = solidwerk::ItemOf(bar)->vertices;
    for (int32_t v = 0; v < bar->vertexCount; ++v) {
        const float x = vertices[static_cast<size_t>(v)].position.x;
        // x from -2 to 2: the left half follows the root, the middle blends.
        const float toJoint = std::clamp((x + 1) / 2, 0.0f, 1.0f);
        SetMeshVertexBone(bar, v, 0, 0, 1 - toJoint);
        SetMeshVertexBone(bar, v, 1, 1, toJoint);
    }
    const float turn[4] = {0, 0, std::sin(0.7853982f), std::cos(0.7853982f)};
    SetBoneOrientation(skeleton->bones[1], turn, 2);
    return bar;
}

TEST(Render, SkinnedBarBendsAtItsJointAndMatchesItsGolden) {
    const float eye[3] = {0, 0, -4};
    Canvas canvas(48, 48, eye);
    SwMesh* bar = SkinnedBar();
    canvas.Draw(bar);
    ExpectMatchesGolden(canvas, "skinned_bar");
    // About 10 pixels a unit: the left half lies along the middle row, the
    // right half stands upright above the joint, and the place where it lay
    // at rest is empty.
    EXPECT_NE(canvas.At(8, 24), kBack);
    EXPECT_NE(canvas.At(24, 8), kBack);
    EXPECT_EQ(canvas.At(42, 24), kBack);
    // Picking sees the bent pose too.
    SwScene* scene = CreateScene();
    AssignMeshToScene(scene, bar, 1);
    SwRay upright{{0, 1.5f, -5}, {0, 0, 1}}, atRest{{1.5f, 0, -5}, {0, 0, 1}};
    EXPECT_EQ(PickSceneMesh(scene, &upright), bar);
    EXPECT_EQ(PickSceneMesh(scene, &atRest), nullptr);
    DeleteScene(scene);
    DeleteMesh(bar);
}

TEST(Render, NearerSurfacesWinWhateverTheOrder) {
    const float eye[3] = {0, 0, -10};
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        Canvas canvas(16, 16, eye);
        ClearViewportDepthBuffer(canvas.viewport(), 0);
        SwMesh* nearQuad = GridCreate(4, nullptr, 1, 1, 0xFF0000, 0);
        SwMesh* farQuad = GridCreate(4, nullptr, 1, 1, 0x0000FF, 0);
        SetMeshRenderMode(nearQuad, 0x300000);
        SetMeshRenderMode(farQuad, 0x300000);
        SetMeshModelPosition(farQuad, 0, 0, 3);
        canvas.Draw(nearFirst ? nearQuad : farQuad);
        canvas.Draw(nearFirst ? farQuad : nearQuad);
        EXPECT_EQ(canvas.At(8, 8), 0xFF0000u);
        DeleteMesh(nearQuad);
        DeleteMesh(farQuad);
    }
}

TEST(Render, CullModesChooseTheSidesDrawn) {
    const float eye[3] = {0, 0, -10};
    struct Case {
        int32_t cull;
        bool frontShown, backShown;
    };
    for (const Case& c : {Case{0x20, true, false}, Case{0x10, false, true}, Case{0x8, true, true}}) {
        SCOPED_TRACE(c.cull);
        for (bool turned : {false, true}) {
            Canvas canvas(8, 8, eye);
            SwMesh* quad = GridCreate(4, nullptr, 1, 1, 0xFFFFFF, 0);
            SetMeshRenderMode(quad, 0x300000);
            SetMeshCullMode(quad, c.cull);
            if (turned) SetMeshModelAngles(quad, 0, 180, 0);
            canvas.Draw(quad);
            EXPECT_EQ(canvas.At(4, 4) != kBack, turned ? c.backShown : c.frontShown);
            DeleteMesh(quad);
        }
    }
}

TEST(Render, TriangleCrossingTheNearPlaneIsClippedNotMirrored) {
    const float eye[3] = {0, 0, 0};
    Canvas canvas(32, 32, eye);
    SetCameraPosition(canvas.camera(), std::array<float, 3>{0, 0, 1}.data(), 1);
    // A floor triangle below the eye reaching from ahead to behind it.
    SwMesh* floor = CreateMesh(0, 0, 0xFFFF00);
    AddMeshVertex(floor, -3, -1, 8);
    AddMeshVertex(floor, 3, -1, 8);
    AddMeshVertex(floor, 0, -1, -5);
    AddMeshTriPolygon(floor, 0, 1, 2, 0xFFFF00, 0);
    ASSERT_EQ(ValidateMesh(floor, 0), floor);
    SetMeshRenderMode(floor, 0x300000);
    SetMeshCullMode(floor, 0x8);
    canvas.Draw(floor);
    int below = 0, above = 0;
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            if (canvas.At(x, y) == kBack) continue;
            (y >= 16 ? below : above) += 1;
        }
    }
    EXPECT_GT(below, 40);
    EXPECT_EQ(above, 0);  // the part behind the eye would show above the horizon
    // The clipped triangle reaches the bottom edge (it passes under the eye).
    EXPECT_NE(canvas.At(16, 31), kBack);
    DeleteMesh(floor);
}

TEST(Render, NothingIsWrittenOutsideTheScissor) {
    const float eye[3] = {0, 0, -3};
    for (int32_t superSample : {0, 1, 2}) {
        SCOPED_TRACE(superSample);
        Canvas canvas(24, 24, eye);
        SetViewportSuperSampleState(canvas.viewport(), superSample);
        SetViewportScissor(canvas.viewport(), 5.4f, 14.5f, 3, 20.6f);  // 5 .. 14, 3 .. 21
        ClearViewportAABuffer(canvas.viewport());
        SwMesh* wall = GridCreate(40, nullptr, 2, 2, 0xFFFFFF, 0);
        SetMeshRenderMode(wall, 0x300000);
        canvas.Draw(wall);
        if (superSample != 0) DownSampleAAViewport(canvas.viewport());
        for (int32_t y = 0; y < 24; ++y) {
            for (int32_t x = 0; x < 24; ++x) {
                const bool inside = x >= 5 && x < 14 && y >= 3 && y < 21;
                EXPECT_EQ(canvas.At(x, y), inside ? 0xFFFFFFu : kBack) << x << ", " << y;
            }
        }
        DeleteMesh(wall);
    }
}

TEST(Render, SupersamplingSoftensEdgesAndKeepsInteriors) {
    const float eye[3] = {0, 0, -6};
    Canvas plain(32, 32, eye), smooth(32, 32, eye);
    SetViewportSuperSampleState(smooth.viewport(), 2);
    ClearViewportAABuffer(smooth.viewport());
    SwMesh* cube = CubeCreate(2, nullptr, 0xFFFFFF, 0);
    SetMeshModelAngles(cube, 0, 0, 30);
    SetMeshRenderMode(cube, 0x300000);
    plain.Draw(cube);
    smooth.Draw(cube);
    DownSampleAAViewport(smooth.viewport());
    std::set<uint32_t> plainColours(plain.pixels().begin(), plain.pixels().end());
    std::set<uint32_t> smoothColours(smooth.pixels().begin(), smooth.pixels().end());
    EXPECT_EQ(plainColours.size(), 2u);
    EXPECT_GT(smoothColours.size(), 4u);
    EXPECT_EQ(smooth.At(16, 16), 0xFFFFFFu);
    EXPECT_EQ(smooth.At(0, 0), kBack);
    DeleteMesh(cube);
}

TEST(Render, AlphaModesBlendWithWhatIsBelow) {
    const float eye[3] = {0, 0, -10};
    struct Case {
        int32_t mode, level;
        uint32_t want;
    };
    // Over the back colour 0x102030: half of 0xFF0000 blended, or added.
    for (const Case& c : {Case{0, 51, 0xFF0000}, Case{1, 255, 0xFF0000}, Case{1, 0, kBack},
                          Case{1, 128, 0x881018u}, Case{2, 255, 0xFF2030}}) {
        SCOPED_TRACE(c.mode * 1000 + c.level);
        Canvas canvas(8, 8, eye);
        SwMesh* quad = GridCreate(4, nullptr, 1, 1, 0xFF0000, 0);
        SetMeshRenderMode(quad, 0x300000);
        SetMaterialAlphaMode(GetMeshDefaultMaterial(quad), c.mode);
        SetMaterialAlphaLevel(GetMeshDefaultMaterial(quad), c.level);
        canvas.Draw(quad);
        EXPECT_EQ(canvas.At(4, 4), c.want);
        DeleteMesh(quad);
    }
}

TEST(Render, BillboardsTurnTowardsTheEye) {
    // From the side the quad in the x-y plane shows its edge; the rules turn
    // it to face the eye, except the turn about z, which only rolls it.
    const float eye[3] = {10, 5, 0};
    SwMesh* board = BillboardCreate(4, nullptr, 0xFFFFFF, 0);
    SetMeshRenderMode(board, 0x300000);
    struct Case {
        int32_t mode;
        bool shown;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{4, true}, Case{8, false},
                          Case{16, true}}) {
        SCOPED_TRACE(c.mode);
        Canvas canvas(16, 16, eye);
        SetMeshBillboardMode(board, c.mode);
        canvas.Draw(board);
        EXPECT_EQ(canvas.At(8, 8) != kBack, c.shown);
    }
    DeleteMesh(board);
}

TEST(Render, ScenesDrawOnlyWhileDisplayedWithTheirLights) {
    const float eye[3] = {0, 0, -6};
    Canvas canvas(16, 16, eye);
    SwScene* scene = CreateScene();
    SetSceneViewport(scene, canvas.viewport());
    SwMesh* cube = CubeCreate(2, nullptr, 0xFFFFFF, 0);
    SetMeshRenderMode(cube, 0x700000);
    AssignMeshToScene(scene, cube, 1);
    SwLight* light = WhiteOmni(0, 0, -100);
    SetLightStatus(light, 0, 0, 0, 0);  // off: the scene draws the cube black
    AssignLightToScene(scene, light, 1);
    DrawScene(scene);
    EXPECT_EQ(canvas.Covered(), 0);
    scene->displayed = kSwSceneDisplayed;
    DrawScene(scene);
    EXPECT_EQ(canvas.At(8, 8), 0u);
    SetLightStatus(light, 1, 0, 0, 0);
    ClearViewportDepthBuffer(canvas.viewport(), 0);  // a new frame
    DrawScene(scene);
    EXPECT_EQ(canvas.At(8, 8), 0xFFFFFFu);
    DeleteLight(light);
    DeleteScene(scene);
    DeleteMesh(cube);
}

TEST(Picking, ReturnsTheNearestMeshAndItsTriangle) {
    SwScene* scene = CreateScene();
    SwMesh* nearCube = CubeCreate(2, nullptr, 0, 0);
    SwMesh* farCube = CubeCreate(2, nullptr, 0, 0);
    SetMeshModelPosition(farCube, 0, 0, 10);
    AssignMeshToScene(scene, farCube, 1);
    AssignMeshToScene(scene, nearCube, 1);
    SwRay ray{{0.5f, 0.25f, -10}, {0, 0, 1}};
    const SwPolygonHit* hit = PickSceneMeshPolygon(scene, &ray);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->mesh, nearCube);
    EXPECT_NEAR(hit->values[0], 9, 1e-4);  // the face at z = -1
    // The hit triangle lies in the plane z = -1 and holds the point.
    const auto* item = solidwerk::ItemOf(nearCube);
    const auto& t = item->triangles[static_cast<size_t>(hit->triangle)];
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(item->vertices[static_cast<size_t>(t.corners[k])].position.z, -1);

    SetMeshPickable(nearCube, 0);
    EXPECT_EQ(PickSceneMesh(scene, &ray), farCube);
    HideMesh(farCube);
    EXPECT_EQ(PickSceneMesh(scene, &ray), nullptr);
    SwRay away{{0, 0, -10}, {0, 0, -1}};
    ShowMesh(farCube);
    EXPECT_EQ(PickSceneMesh(scene, &away), nullptr);  // behind the origin
    DeleteScene(scene);
    DeleteMesh(nearCube);
    DeleteMesh(farCube);
}

TEST(Picking, TheMouseRayAndUnprojectionMeetWhatWasDrawn) {
    const float eye[3] = {3, 2, -8};
    Canvas canvas(40, 30, eye);
    SwMesh* cube = CubeCreate(2, nullptr, 0xFFFFFF, 0);
    SetMeshRenderMode(cube, 0x300000);
    canvas.Draw(cube);
    SwScene* scene = CreateScene();
    AssignMeshToScene(scene, cube, 1);
    for (int32_t y = 0; y < 30; y += 3) {
        for (int32_t x = 0; x < 40; x += 3) {
            const float point[3] = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0};
            SwRay ray;
            ASSERT_EQ(CreateRayonFromMouse(&ray, point, canvas.viewport(), canvas.camera()), &ray);
            const bool drawn = canvas.At(x, y) != kBack;
            EXPECT_EQ(PickSceneMesh(scene, &ray) == cube, drawn) << x << ", " << y;
        }
    }
    // The centre of the view lies on the line of sight at the near plane.
    const float centre[3] = {20, 15, 0};
    float out[3];
    ASSERT_EQ(UnTransformOneVertex(out, centre, canvas.viewport(), canvas.camera()), out);
    const solidwerk::Vec3 sight = solidwerk::Normalized(solidwerk::Vec3{-3, -2, 8});
    const solidwerk::Vec3 got = solidwerk::ToVec3(out) - solidwerk::ToVec3(eye);
    EXPECT_NEAR(solidwerk::Dot(got, sight), 1, 1e-4);  // near plane 1
    EXPECT_NEAR(solidwerk::Length(got), 1, 1e-4);
    const float deeper[3] = {20, 15, 5};
    UnTransformOneVertex(out, deeper, canvas.viewport(), canvas.camera());
    EXPECT_NEAR(solidwerk::Length(solidwerk::ToVec3(out) - solidwerk::ToVec3(eye)), 5, 1e-4);
    DeleteScene(scene);
    DeleteMesh(cube);
}

}  // namespace
