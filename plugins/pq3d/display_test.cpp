// Immediate primitive displays through their handlers: what a display is
// made of, what it leaves in the creation state, its picture on the layer,
// its teardown by Mesh.Kill, its deletion, and every failure path leaving
// nothing behind (also the texture loaded for it).
#include "plugins/pq3d/display.h"

#include <gtest/gtest.h>

#include <string>

#include "base/testing/scratch_folder.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "solidwerk/items.h"

namespace {

namespace display = pq3d::display;
using display::Shape;

// A 2 x 2 picture: a 24-bit uncompressed bitmap, rows padded to 4 bytes.
std::string TinyBitmap() {
    // Builds the file byte by byte: a 54-byte header followed by two 8-byte rows, 70 bytes in all.
    std::string bytes = "BM";
    // Appends the low size bytes of value, lowest byte first, as the format stores its numbers;
    // word(54, 4) gives 36 00 00 00 in hex.
    const auto word = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // Two pixels take 6 bytes, and padding to a multiple of 4 makes 8; the file size, the image
    // size and the row loop must agree on this.
    const uint32_t rowBytes = 8;
    word(54 + 2 * rowBytes, 4);
    word(0, 4);
    word(54, 4);
    word(40, 4);
    word(2, 4);
    word(2, 4);
    word(1, 2);
    word(24, 2);
    word(0, 4);
    word(2 * rowBytes, 4);
    word(2835, 4);
    word(2835, 4);
    word(0, 4);
    word(0, 4);
    for (int row = 0; row < 2; ++row) {
        // Pixels are stored blue, green, red, so this value in low-byte-first order is pure blue
        // and the next one pure green.
        word(0x0000FF, 3);
        word(0x00FF00, 3);
        // The two padding bytes that bring the row from 6 to 8.
        word(0, 2);
    }
    return bytes;
}

class Displays : public pq3d::testing::RegisteredPlugin {
protected:
    // Rows are stepped by the pitch, which is in bytes, hence the division by 4. There is no range
    // check: callers pass points on the layer.
    static uint32_t LayerPixel(int32_t x, int32_t y) {
        const LayerRecord* layer = GetCurrentLayerAddr();
        return layer->pixels[static_cast<size_t>(y) * static_cast<size_t>(layer->pitchBytes / 4) +
                             static_cast<size_t>(x)];
    }
    // Fills the layer as one unbroken run of pixels, which relies on a pitch of exactly width * 4
    // bytes.
    static void PaintLayer(uint32_t color) {
        LayerRecord* layer = GetCurrentLayerAddr();
        for (int32_t i = 0; i < layer->width * layer->height; ++i) layer->pixels[i] = color;
    }
    // Writes the picture into the scratch folder and returns its path. The string is a temporary,
    // so a c_str() taken from it lasts just for the call it is passed to.
    std::string Texture() { return folder_.Write("stone.bmp", TinyBitmap()); }

    base::testing::ScratchFolder folder_;
};

TEST_F(Displays, ADisplayIsAPictureObjectWithItsMeshObjectBehindIt) {
    // The stacks are filled before Make because Make consumes them; the checks below look for the
    // values on the mesh object and for the defaults in the stacks.
    pq3d::mesh::PositionStack(1, 2, 3);
    pq3d::mesh::ColorStack(10, 20, 30);
    const PqObjectId id = display::Make(Shape::kCube, 100, 50, 64, 48, nullptr, 0);
    ASSERT_NE(id, 0u);
    const PqObject* object = Object(id);
    EXPECT_EQ(object->kind, pq3d::kKindImmediateDisplay);
    EXPECT_EQ(object->flags & 0x480u, 0x480u);
    EXPECT_EQ(object->display[0], 255);
    EXPECT_EQ(object->position[0], 100.0f);
    EXPECT_EQ(object->info->width, 64);
    EXPECT_EQ(object->info->height, 48);
    EXPECT_EQ(object->info->pitchBytes, 64 * 4);
    ASSERT_NE(object->info->pixels, nullptr);

    // The two objects point at each other: nextLink leads from the display to the mesh object,
    // ownerLink leads back.
    const PqObject* mesh = Object(object->nextLink);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->kind, pq3d::kKindMesh);
    EXPECT_EQ(mesh->ownerLink, id);
    EXPECT_EQ(mesh->position[0], 1.0f) << "the stacked position, consumed";
    EXPECT_FALSE(pq3d::State().positionStack.stacked);
    EXPECT_EQ(pq3d::State().stacks.color[0], 255.0f) << "the stacks are reset";
    EXPECT_EQ(pq3d::State().meshMode, 0x700023u);
    // An absolute count, so it holds only when the test starts with no objects: 2 objects plus 2
    // for each of the 2 plays.
    EXPECT_EQ(Count(), 6u) << "display, mesh object and what their two sequence plays keep";

    // The next Mesh creation takes the display's mode word.
    const PqObjectId cube = pq3d::mesh::CubeCreate(10);
    // The word 0x700023 seen above is split here: 0x700000 comes back as the render mode and 0x20
    // as the cull mode. The creation uses it up, so the default is in place afterwards.
    EXPECT_EQ(pq3d::mesh::RenderModeGet(cube), 0x700000);
    EXPECT_EQ(pq3d::mesh::CullModeGet(cube), 0x20);
    EXPECT_EQ(pq3d::State().meshMode, pq3d::kDefaultMeshMode);
}

TEST_F(Displays, TheStackedColourIsPackedWithoutClamping) {
    // Color.Stack clamps; a stack that holds more anyway spills over.
    pq3d::State().stacks.color[0] = 300;
    // Written straight into the state, since ColorStack would cut 300 down to 255 and the spill
    // could not be seen.
    pq3d::State().stacks.color[1] = 300;
    pq3d::State().stacks.color[2] = 7.5f;
    const PqObjectId id = display::Make(Shape::kCube, 0, 0, 8, 8, nullptr, 0);
    ASSERT_NE(id, 0u);
    const solidwerk::MeshItem* mesh = solidwerk::ItemOf(pq3d::EngineMeshOf(Object(id)->nextLink));
    ASSERT_FALSE(mesh->triangles.empty());
    // 300 needs nine bits, so the green value reaches into the red byte and the word becomes
    // 0x12D2C08. The 7.5 has to be rounded to 8, not cut to 7.
    EXPECT_EQ(mesh->triangles.front().color, (300u << 16) | (300u << 8) | 8u);
}

TEST_F(Displays, TheShapeIsRenderedIntoThePictureAndPutOnTheLayer) {
    PaintLayer(0x808080);
    const PqObjectId id = display::Make(Shape::kSphere, 100, 50, 80, 60, nullptr, 0);
    ASSERT_NE(id, 0u);
    RunFrame();
    // The picture starts at (100, 50) and is 80 by 60, so its centre is (100 + 40, 50 + 30).
    EXPECT_EQ(LayerPixel(140, 80), 0xFFFFFFu) << "the white sphere at the picture's centre";
    EXPECT_EQ(LayerPixel(101, 51), 0u) << "the picture's black background";
    EXPECT_EQ(LayerPixel(99, 51), 0x808080u) << "outside the picture";

    // Placed at the ends of the 32-bit range: drawn nowhere, and no
    // arithmetic overflows.
    EXPECT_NE(display::Make(Shape::kCube, INT32_MAX, INT32_MIN, 16, 16, nullptr, 0), 0u);
    RunFrame();

    for (const Shape shape : {Shape::kCube, Shape::kCylinder, Shape::kTube, Shape::kTorus, Shape::kQuad,
                              Shape::kDisk, Shape::kRing}) {
        EXPECT_NE(display::Make(shape, 0, 0, 16, 16, nullptr, 0), 0u);
    }
}

TEST_F(Displays, KillTearsTheDisplayDownAndItsPassesThenDrawNothing) {
    const size_t before = Count();
    const PqObjectId id = display::Make(Shape::kCube, 10, 10, 40, 40, Texture().c_str(), 0);
    ASSERT_NE(id, 0u);
    const PqObjectId mesh = Object(id)->nextLink;
    // The mesh object and the display count 1 each, the texture 1, and the plays 2 each.
    EXPECT_EQ(Count(), before + 7) << "display, mesh, texture and two sequence plays";

    pq3d::mesh::Kill(id);
    EXPECT_EQ(GetPqObject(mesh), nullptr);
    ASSERT_NE(Object(id), nullptr) << "the object itself stays until the end of the script";
    EXPECT_EQ(Object(id)->info->pixels, nullptr);
    // Of the 7 added, 4 are gone: mesh object 1, its play 2, texture 1. The display and its own
    // play remain.
    EXPECT_EQ(Count(), before + 3) << "the mesh object, its play and the texture went";
    // Repainting first gives the frame a known ground; (30, 30) lies inside the display's 40 by 40
    // square, so a pass that still drew would change it.
    PaintLayer(0x808080);
    RunFrame();
    EXPECT_EQ(LayerPixel(30, 30), 0x808080u);
    pq3d::mesh::Kill(id);  // a second teardown releases nothing twice
    EXPECT_EQ(DeletePqObject(id), 1);
}

TEST_F(Displays, DeletingTheDisplayDeletesItsMeshObject) {
    const size_t before = Count();
    const PqObjectId id = display::Make(Shape::kTorus, 0, 0, 32, 32, Texture().c_str(), 0);
    ASSERT_NE(id, 0u);
    const PqObjectId mesh = Object(id)->nextLink;
    // Unlike Kill, deletion takes the display itself and its play too, so the count returns to
    // where it began.
    EXPECT_EQ(DeletePqObject(id), 1);
    EXPECT_EQ(GetPqObject(mesh), nullptr);
    EXPECT_EQ(Count(), before) << "the mesh object, the texture and both plays went";
}

TEST_F(Displays, AFailedBuildLeavesNothingBehindAndResetsTheStacks) {
    // Kept in a named string because its pointer is used again in every round of the loops.
    const std::string texture = Texture();
    const size_t before = Count();
    const struct {
        const char* what;
        int32_t width, height;
        bool failShape;
    } cases[] = {
        {"no picture side", 0, 10, false},
        {"a side above the cap", 10, kSwMaxViewportSide + 1, false},
        {"a negative side", -5, 10, false},
        {"the engine mesh", 10, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs without and with a texture name, so a texture loaded before the failure
        // would show up in the count.
        for (const char* name : {static_cast<const char*>(nullptr), texture.c_str()}) {
            // Values other than the defaults, so that the checks after the failed Make can tell a
            // reset from stacks nobody touched.
            pq3d::mesh::ColorStack(1, 2, 3);
            pq3d::mesh::ScaleStack(2, 2, 2);
            // Armed anew for each Make, as it applies to the next shape build.
            if (c.failShape) display::testing::FailNextShapeBuild();
            EXPECT_EQ(display::Make(Shape::kCube, 0, 0, c.width, c.height, name, 0), 0u);
            EXPECT_EQ(Count(), before);
            EXPECT_EQ(pq3d::State().stacks.color[0], 255.0f);
            EXPECT_EQ(pq3d::State().stacks.scale[0], 1.0f);
        }
    }
    // A name that finds no file only leaves the shape untextured.
    const PqObjectId plain = display::Make(Shape::kCube, 0, 0, 8, 8, "", 0);
    ASSERT_NE(plain, 0u);
    // Read from the engine's mesh and not from the plug-in's object, so the check sees what
    // drawing would use.
    const SwMaterial* material = GetMeshDefaultMaterial(pq3d::EngineMeshOf(Object(plain)->nextLink));
    EXPECT_EQ(material->textures[0].image, nullptr);
}

}  // namespace
