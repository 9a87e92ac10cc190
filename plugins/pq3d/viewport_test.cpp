// The class Viewport through its handlers: both kinds of viewport, the
// mode pairs, region and colours, effect materials, the mouse, the two
// ways of deleting, and the frame passes drawing a mesh.
#include "plugins/pq3d/viewport.h"

#include <gtest/gtest.h>

#include "plugins/pq3d/camera.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "solidwerk/items.h"
#include "video/video.h"

namespace {

namespace viewport = pq3d::viewport;

// Drives the viewport handlers on a registered plugin and checks the outcome in object records,
// engine viewports and pixels of the current layer. Order matters in the tests: a new viewport
// picks up the camera made before it, and a new mesh picks up the latest viewport. The drawing
// test therefore makes camera, viewport and mesh in that order, then runs a frame. Pixel tests
// paint the layer in a known colour first, so that a pixel still holding it was not drawn on.
class Viewports : public pq3d::testing::RegisteredPlugin {
protected:
    // The pitch is a row's length in bytes and a pixel takes 4, so row y starts at y * (pitchBytes
    // / 4). There is no range check: x and y must lie inside the layer.
    static uint32_t LayerPixel(int32_t x, int32_t y) {
        const LayerRecord* layer = GetCurrentLayerAddr();
        return layer->pixels[static_cast<size_t>(y) * static_cast<size_t>(layer->pitchBytes / 4) +
                             static_cast<size_t>(x)];
    }
    // Fills width * height pixels in one run, taking the rows to follow one another without
    // padding.
    static void PaintLayer(uint32_t color) {
        LayerRecord* layer = GetCurrentLayerAddr();
        for (int32_t i = 0; i < layer->width * layer->height; ++i) layer->pixels[i] = color;
    }
    // The order in out is x0, x1, y0, y1, both horizontal edges first.
    static void Region(PqObjectId v, float out[4]) {
        viewport::RegionGet(v, &out[0], &out[1], &out[2], &out[3]);
    }
    static SwViewport* Engine(PqObjectId v) { return ItemOf<SwViewport>(v); }
    // A material object as the Material class makes them.
    static PqObjectId MakeMaterial() {
        const PqObjectId id = pq3d::Create3DObject();
        SwMaterial* material = CreateMaterial(&pq3d::State().templateMaterial);
        // The links go both ways: the material names its object by id, and the object's extra data
        // points at the engine material.
        material->object = id;
        Extra(id).engineItem = material;
        Object(id)->kind = pq3d::kKindMaterial;
        materials_.push_back(material);
        return id;
    }
    // The base class tears down first, while materials that viewports may refer to still exist.
    // The list must then be emptied, because it is static and would carry deleted pointers into
    // the next test.
    void TearDown() override {
        RegisteredPlugin::TearDown();
        for (SwMaterial* material : materials_) DeleteMaterial(material);
        materials_.clear();
    }

private:
    static inline std::vector<SwMaterial*> materials_;
};

TEST_F(Viewports, OffScreenViewportsOwnAPictureAndLayerViewportsShareTheLayer) {
    const PqObjectId c = pq3d::camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId offScreen = viewport::Create(40, 30);
    ASSERT_NE(offScreen, 0u);
    const PqObject* object = Object(offScreen);
    EXPECT_EQ(object->kind, pq3d::kKindViewport);
    EXPECT_EQ(object->display[0], 255);
    EXPECT_EQ(object->flags & 0x480u, 0x480u);
    EXPECT_EQ(object->info->width, 40);
    // Four bytes a pixel: 40 * 4 = 160.
    EXPECT_EQ(object->info->pitchBytes, 160);
    EXPECT_EQ(Engine(offScreen)->flags & kSwViewportOwnBuffer, 1u);
    // No CameraSet was called; the viewport took the camera that already existed.
    EXPECT_EQ(viewport::CameraGet(offScreen), c);

    const PqObjectId layer = viewport::CreateOnLayer();
    ASSERT_NE(layer, 0u);
    EXPECT_EQ(Object(layer)->info->pixels, GetCurrentLayerAddr()->pixels);
    EXPECT_EQ(Object(layer)->flags & 0x480u, 0u);
    EXPECT_EQ(Engine(layer)->flags & kSwViewportOwnBuffer, 0u);
    EXPECT_EQ(pq3d::State().viewportList.count, 2);

    // A zero width and a width of 9000 are both refused with id 0, and the count below shows that
    // a refused call leaves nothing in the list.
    EXPECT_EQ(viewport::Create(0, 10), 0u);
    EXPECT_EQ(viewport::Create(9000, 10), 0u);
    EXPECT_EQ(pq3d::State().viewportList.count, 2);

    // Display with a position is for off-screen viewports only.
    const uint32_t flags = Engine(layer)->flags;
    viewport::DisplayAt(layer, 5, 5);
    EXPECT_EQ(Engine(layer)->flags, flags);
    viewport::Kill(layer);  // the layer's pixels stay the layer's
    EXPECT_NE(GetCurrentLayerAddr()->pixels, nullptr);
}

TEST_F(Viewports, RegionModeAndColourRows) {
    const PqObjectId v = viewport::Create(100, 100);
    float region[4];
    viewport::RegionSet(v, 10, 20, 30, 40);
    // x0 = 10 lies beyond x1 = 5, so the call changes nothing and the region keeps 10 to 20,
    // although the y range is in order.
    viewport::RegionSet(v, 10, 5, 0, 100);
    Region(v, region);
    EXPECT_EQ(region[0], 10.0f);
    EXPECT_EQ(region[1], 20.0f);
    // Equal edges are accepted: an empty region is valid, a reversed one is not.
    viewport::RegionSet(v, 5, 5, 7, 7);
    Region(v, region);
    EXPECT_EQ(region[0], 5.0f);
    EXPECT_EQ(region[3], 7.0f);

    const uint32_t before = Engine(v)->flags;
    // Both modes of one pair at once contradict each other, so the flags stay as they were.
    viewport::ModeSet(v, 3);
    EXPECT_EQ(Engine(v)->flags, before);
    viewport::ModeSet(v, 0x1 | 0x20);  // clearing off, pre-effect on
    EXPECT_EQ(viewport::ModeGet(v, 3), 0);
    // One bit of the pair is enough as a mask: 0x10 reports on the pair that 0x20 belongs to.
    EXPECT_EQ(viewport::ModeGet(v, 0x10), 1);
    viewport::ModeSet(v, 2);
    EXPECT_EQ(viewport::ModeGet(v, 3), 1);
    EXPECT_EQ(viewport::ModeGet(v, 0x100), 0);
    viewport::ModeSet(v, 0x100);
    EXPECT_EQ(viewport::ModeGet(v, 0x300), 0);
    viewport::ModeSet(v, 0x800);
    EXPECT_EQ(viewport::ModeGet(v, 0xC00), 1);
    EXPECT_NE(Engine(v)->superSampleBuffer, nullptr);
    // Turning on 0x2000 also turns off the 0x800 set before, so these two pairs are not
    // independent.
    viewport::ModeSet(v, 0x2000);
    EXPECT_EQ(viewport::ModeGet(v, 0x3000), 1);
    EXPECT_EQ(viewport::ModeGet(v, 0xC00), 0);

    // Components are clamped to 0..255: 300 becomes 255 and -5 becomes 0.
    viewport::BackColorSet(v, 300, -5, 128);
    int32_t r = 0, g = 0, b = 0;
    viewport::BackColorGet(v, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 128);
    // The packed form keeps all 32 bits, the top byte 0x12 included.
    viewport::BackColorSetPacked(v, 0x12345678);
    EXPECT_EQ(viewport::BackColorGetPacked(v), 0x12345678);
}

TEST_F(Viewports, EffectMaterialsTakeSlotTwoAsPostAndAnythingElseAsPre) {
    const PqObjectId v = viewport::Create(10, 10);
    const PqObjectId pre = MakeMaterial();
    const PqObjectId post = MakeMaterial();
    // Slot 7 is not 2, so this sets the pre effect, and reading slot 1 or 7 gives the same
    // material. MaterialSet, which has no slot, sets the post effect.
    viewport::MaterialSetSlot(v, pre, 7);
    viewport::MaterialSet(v, post);
    viewport::MaterialSet(v, v);  // not a material: nothing
    EXPECT_EQ(viewport::MaterialGet(v, 1), pre);
    EXPECT_EQ(viewport::MaterialGet(v, 7), pre);
    EXPECT_EQ(viewport::MaterialGet(v, 2), post);
}

TEST_F(Viewports, TheMouseOnTheFirstColumnOrRowGivesTheOrigin) {
    ASSERT_TRUE(StartHeadlessVideo());
    pq3d::camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId v = viewport::Create(64, 64);
    // Starting at 7 shows that the zeros checked below were really written.
    float x = 7, y = 7, z = 7;
    VideoTestPostEvent(kVideoTestMouseMove, 0, 40);
    // The posted move takes effect only once its message is processed, so this comes before
    // reading the position.
    VideoProcessMessage(0);
    viewport::MousePositionGet(v, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    // The middle of the 64 by 64 viewport. The eye is at z = -100 and the near plane about 10 in
    // front of it, hence -90.
    VideoTestPostEvent(kVideoTestMouseMove, 32, 32);
    VideoProcessMessage(0);
    viewport::MousePositionGet(v, &x, &y, &z);
    EXPECT_NEAR(z, -90, 1);  // the near plane, in front of the eye
    VideoRelease();
}

TEST_F(Viewports, FreeLeavesThePictureAndKillClearsTheRegion) {
    PaintLayer(0x00FF00);
    viewport::Free(viewport::CreateOnLayer());
    EXPECT_EQ(LayerPixel(20, 20), 0x00FF00u);

    const PqObjectId killed = viewport::CreateOnLayer();
    viewport::RegionSet(killed, 10, 30, 10, 30);
    viewport::BackColorSetPacked(killed, 0x0000FF);
    // Kill fills the region with the back colour. The far edges are exclusive: with 10 to 30,
    // pixel 20 is filled and pixel 30 is not.
    viewport::Kill(killed);
    EXPECT_EQ(LayerPixel(20, 20), 0x0000FFu);
    EXPECT_EQ(LayerPixel(30, 30), 0x00FF00u);
    EXPECT_EQ(LayerPixel(5, 5), 0x00FF00u);

    // Clear covers the whole surface whatever the region.
    const PqObjectId cleared = viewport::CreateOnLayer();
    viewport::RegionSet(cleared, 10, 30, 10, 30);
    viewport::BackColorSetPacked(cleared, 0x111111);
    viewport::Clear(cleared);
    EXPECT_EQ(LayerPixel(5, 5), 0x111111u);
    EXPECT_EQ(LayerPixel(600, 400), 0x111111u);
}

TEST_F(Viewports, DeletedViewportsLeaveTheListAndTheMeshesThatUsedThem) {
    const PqObjectId first = viewport::Create(16, 16);
    const PqObjectId second = viewport::Create(16, 16);
    const PqObjectId m = pq3d::mesh::CubeCreate(10);
    // The cube was given no viewport; it took the one created last.
    EXPECT_EQ(solidwerk::ItemOf(ItemOf<SwMesh>(m))->viewport, Engine(second));
    DeletePqObject(second);  // not through Kill: the destructor keeps the list right
    EXPECT_EQ(pq3d::State().viewportList.count, 1);
    // The mesh outlives its viewport, so its pointer must be reset or the next frame would follow
    // a deleted one.
    EXPECT_EQ(solidwerk::ItemOf(ItemOf<SwMesh>(m))->viewport, nullptr);
    RunFrame();
    const PqObjectId next = pq3d::mesh::CubeCreate(10);
    EXPECT_EQ(solidwerk::ItemOf(ItemOf<SwMesh>(next))->viewport, Engine(first));
    DeleteAllObject(1);
    EXPECT_EQ(pq3d::State().viewportList.count, 0);
}

TEST_F(Viewports, AnActiveOffScreenViewportShowsItsMeshOnTheLayer) {
    const PqObjectId c = pq3d::camera::Create(0, 0, -100, 0, 0, 0);
    ASSERT_NE(c, 0u);
    const PqObjectId v = viewport::Create(64, 64);
    viewport::BackColorSetPacked(v, 0x202020);
    const PqObjectId m = pq3d::mesh::CubeCreate(40);
    ASSERT_NE(m, 0u);
    PaintLayer(0x00FF00);
    RunFrame();
    EXPECT_EQ(LayerPixel(10 + 32, 20 + 32), 0x00FF00u) << "nothing shown before Display";

    // Viewport pixel (32, 32) now lands on layer pixel (42, 52), which is how the sums below are
    // formed.
    viewport::DisplayAt(v, 10, 20);
    RunFrame();
    const uint32_t centre = LayerPixel(10 + 32, 20 + 32);
    // Neither back colour nor layer paint, so the centre shows the cube; the pixels near the
    // corners show the back colour around it.
    EXPECT_NE(centre, 0x202020u);
    EXPECT_NE(centre, 0x00FF00u);
    EXPECT_EQ(LayerPixel(10 + 1, 20 + 1), 0x202020u);
    EXPECT_EQ(LayerPixel(10 + 62, 20 + 62), 0x202020u);

    // Hidden, the viewport stops drawing onto the layer.
    viewport::Hide(v, 1);
    // The last frame's picture is still on the layer, so it has to be painted over before a hidden
    // viewport can be told from a drawn one.
    PaintLayer(0x00FF00);
    RunFrame();
    EXPECT_EQ(LayerPixel(10 + 32, 20 + 32), 0x00FF00u);
    viewport::Hide(v, 0);
    RunFrame();
    EXPECT_NE(LayerPixel(10 + 32, 20 + 32), 0x00FF00u);
}

}  // namespace
