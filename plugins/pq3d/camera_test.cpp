// The class Camera through its handlers: defaults, the control mode pairs,
// orbiting, zooming and panning by rows and by the mouse, following meshes,
// and the two objects going together.
#include "plugins/pq3d/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "plugins/pq3d/viewport.h"
#include "sequencer/sequencer.h"
#include "video/video.h"

namespace {

namespace camera = pq3d::camera;

// Each test gets the registered plug-in and a headless video with the mouse parked at (100, 100),
// so mouse moves in the tests are offsets from that point. Handler calls such as OrbitMove show in
// the getters at once, while mouse steering and mesh links take effect only in RunFrame.
class Cameras : public pq3d::testing::RegisteredPlugin {
protected:
    void SetUp() override {
        RegisteredPlugin::SetUp();
        ASSERT_TRUE(StartHeadlessVideo());
        MoveMouse(100, 100);
    }
    void TearDown() override {
        RegisteredPlugin::TearDown();
        VideoRelease();
    }
    // The posted event reaches GetMousePosition only after VideoProcessMessage has handled it. A
    // failed ASSERT here leaves just this helper, so the calling test would carry on.
    static void MoveMouse(int32_t x, int32_t y) {
        ASSERT_EQ(VideoTestPostEvent(kVideoTestMouseMove, x, y), 1);
        VideoProcessMessage(0);
        ASSERT_EQ(GetMousePosition()->x, x);
    }
    static void ExpectEye(PqObjectId c, float x, float y, float z) {
        EXPECT_NEAR(camera::PositionXGet(c), x, 1e-3);
        EXPECT_NEAR(camera::PositionYGet(c), y, 1e-3);
        EXPECT_NEAR(camera::PositionZGet(c), z, 1e-3);
    }
};

TEST_F(Cameras, NewAndDeadCamerasReportTheDefaults) {
    const PqObjectId c = camera::Create(0, 0, -100, 0, 0, 0);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(camera::FovGet(c), 60.0f);
    EXPECT_EQ(camera::NearPlaneGet(c), 10.0f);
    EXPECT_EQ(camera::ZoomScaleGet(c), 1.0f);
    EXPECT_EQ(camera::PanScaleYGet(c), 1.0f);
    // Create gives the camera a sequence of its own, unlike the import callback tested at the end.
    EXPECT_NE(KfSequenceGetFromContext(c), 0u);
    const PqObjectId target = camera::TargetGet(c);
    EXPECT_EQ(GetPqObject(target)->kind, pq3d::kKindCameraTarget);
    EXPECT_EQ(pq3d::State().lastCamera, c);

    camera::Kill(target);  // the target takes its camera with it
    EXPECT_EQ(GetPqObject(c), nullptr);
    EXPECT_EQ(GetPqObject(target), nullptr);
    // The ids no longer resolve, yet the getters answer with a new camera's values instead of
    // failing.
    EXPECT_EQ(camera::FovGet(c), 60.0f);
    EXPECT_EQ(camera::NearPlaneGet(c), 10.0f);
    EXPECT_EQ(camera::ZoomScaleGet(c), 1.0f);
    EXPECT_EQ(camera::FarPlaneGet(c), 100000000.0f);
    EXPECT_EQ(camera::RollGet(target), 0.0f);
}

TEST_F(Cameras, ControlModePairsSwitchBitsAndTwoModesMoveNothing) {
    const PqObjectId c = camera::Create(0, 0, -100, 0, 0, 0);
    RunFrame();
    camera::ControlModeSet(c, 3);
    // Word 3 holds both bits of the first pair, which contradict each other, so the mode stays 0.
    EXPECT_EQ(camera::ControlModeGet(c), 0);
    camera::ControlModeSet(c, 2);
    camera::ControlModeSet(c, 8);
    // Each call changes just the pair its word names: 2 and then 8 add up to 0xA.
    EXPECT_EQ(camera::ControlModeGet(c), 0xA);
    MoveMouse(140, 130);
    RunFrame();
    // The mouse moved by (40, 30), but with two modes on at once the eye stays where it was.
    ExpectEye(c, 0, 0, -100);
    camera::ControlModeSet(c, 0x1 | 0x20 | 0x80 | 0x40);  // orbit off, zoom on, the last pair ignored
    // From 0xA, bit 0x1 clears 0x2, 0x20 is added and 0x8 is untouched, which leaves 0x28.
    EXPECT_EQ(camera::ControlModeGet(c), 0x28);
    camera::ControlReset(c);
    EXPECT_EQ(camera::ControlModeGet(c), 0);
}

TEST_F(Cameras, OrbitMoveTurnsAboutTheTargetAndKeepsTheDistance) {
    const PqObjectId c = camera::Create(0, 0, -100, 0, 0, 0);
    camera::OrbitScaleSet(c, 2);
    camera::OrbitMove(c, 10, 0);
    // The amount is multiplied by the scale and taken as degrees: 10 * 2 = 20, so the eye lands
    // near (-34.2, 0, -94.0), still 100 from the target.
    const float turn = 20 * 0.017453292f;
    ExpectEye(c, -100 * std::sin(turn), 0, -100 * std::cos(turn));
    EXPECT_NEAR(camera::TargetPositionXGet(c), 0, 1e-4);

    camera::ZoomScaleSet(c, -2);
    // A negative scale is refused and the old 1 stays, so the zoom below brings the eye 10 units
    // nearer, from 100 to 90, along the turned direction.
    EXPECT_EQ(camera::ZoomScaleGet(c), 1.0f);
    camera::ZoomMove(c, 10);
    ExpectEye(c, -90 * std::sin(turn), 0, -90 * std::cos(turn));
}

TEST_F(Cameras, TheMouseOrbitsTheFirstCameraOnlyAndPansTheOtherWayFromPanMove) {
    const PqObjectId first = camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId second = camera::Create(0, 0, -100, 0, 0, 0);
    RunFrame();  // the previous mouse position catches up
    camera::ControlModeSet(first, 2);
    camera::ControlModeSet(second, 2);
    MoveMouse(110, 100);
    RunFrame();
    // One previous position for the whole plug-in: the first camera takes
    // the move, the second sees none of it.
    const float turn = 10 * 0.017453292f;
    // Ten pixels at the default scale of 1 turn the first camera by 10 degrees, to about (-17.4,
    // 0, -98.5).
    ExpectEye(first, -100 * std::sin(turn), 0, -100 * std::cos(turn));
    ExpectEye(second, 0, 0, -100);

    // Any camera's update, steered or not, takes the move for itself.
    camera::Kill(first);
    camera::Kill(second);
    // The order matters: panned is made first, so its update takes the mouse move before that of
    // moved. The two older cameras had to go for the same reason.
    const PqObjectId panned = camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId moved = camera::Create(0, 0, -100, 0, 0, 0);
    camera::ControlModeSet(panned, 8);
    MoveMouse(120, 100);
    RunFrame();
    camera::PanMove(moved, 10, 0, 0);
    // The look-at matrix's first row is the same for both, so the mouse
    // and the row move the cameras opposite ways by the same amount.
    const float mouseX = camera::TargetPositionXGet(panned);
    const float rowX = camera::TargetPositionXGet(moved);
    // Ten pixels at pan scale 1 give 10 units. The sign is checked only against the row's result.
    EXPECT_NEAR(std::fabs(mouseX), 10, 1e-3);
    EXPECT_NEAR(mouseX, -rowX, 1e-3);
    // Panning shifts eye and target together; both began at x = 0, so they must still agree.
    EXPECT_NEAR(camera::PositionXGet(panned), mouseX, 1e-3);
}

TEST_F(Cameras, FieldOfViewAndRollSetThroughTheTargetLast) {
    const PqObjectId c = camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId target = camera::TargetGet(c);
    camera::FovSet(target, 45);
    camera::RollSet(target, 12);
    // The update pushes the stored values to the engine camera, and they must read back unchanged
    // afterwards.
    RunFrame();
    EXPECT_EQ(camera::FovGet(c), 45.0f);
    EXPECT_EQ(camera::RollGet(c), 12.0f);
}

TEST_F(Cameras, TheEyeFollowsALiveMeshOnlyAndDeadLinksAreDropped) {
    const PqObjectId c = camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId m = pq3d::mesh::CubeCreate(10);
    pq3d::mesh::PositionSet(m, 30, 0, -50);
    camera::Link(camera::TargetGet(c), m);  // given the target, acts on its camera
    RunFrame();
    ExpectEye(c, 30, 0, -50);
    camera::Link(c, 0);
    RunFrame();
    // The link did not overwrite the camera's own position, so unlinking brings the eye back to
    // it.
    ExpectEye(c, 0, 0, -100);

    camera::TargetLink(c, m);
    RunFrame();
    EXPECT_NEAR(camera::TargetPositionXGet(c), 30, 1e-4);
    pq3d::mesh::Kill(m);
    RunFrame();
    // With the mesh dead, the target returns to its own x of 0, and its link field is cleared as
    // well.
    EXPECT_NEAR(camera::TargetPositionXGet(c), 0, 1e-4);
    EXPECT_EQ(GetPqObject(camera::TargetGet(c))->nextLink, 0u);
}

TEST_F(Cameras, ADeletedCameraLeavesNoViewportPointingAtIt) {
    const PqObjectId c = camera::Create(0, 0, -100, 0, 0, 0);
    const PqObjectId v = pq3d::viewport::Create(32, 32);
    EXPECT_EQ(pq3d::viewport::CameraGet(v), c);  // the last camera made
    camera::Kill(c);
    EXPECT_EQ(pq3d::viewport::CameraGet(v), 0u);
    // The engine viewport keeps its own camera pointer beside the id the handler reports; both
    // must be cleared, or drawing would use a freed camera.
    EXPECT_EQ(GetViewportCamera(ItemOf<SwViewport>(v)), nullptr);
}

TEST_F(Cameras, ImportedCamerasGetBothObjectsWithoutASequence) {
    const float eye[3] = {1, 2, 3}, target[3] = {4, 5, 6};
    SwCamera* engineCamera = CreateCamera(eye, target, 0, 50, 5);
    ASSERT_EQ(pq3d::ImportedCameraCreated(engineCamera), 1);
    // The callback writes both object ids into the engine camera, which is how they are found
    // here.
    const PqObjectId c = engineCamera->cameraObject;
    EXPECT_EQ(GetPqObject(c)->kind, pq3d::kKindCamera);
    EXPECT_EQ(GetPqObject(engineCamera->targetObject)->ownerLink, c);
    // The value comes from the engine camera made above, not from the default of 60.
    EXPECT_EQ(camera::FovGet(c), 50.0f);
    EXPECT_EQ(KfSequenceGetFromContext(c), 0u);
    // An imported camera does not become the last camera, the one a new viewport picks up.
    EXPECT_EQ(pq3d::State().lastCamera, 0u);
    RunFrame();
    // The first update must leave the eye where the file's camera had it.
    ExpectEye(c, 1, 2, 3);
}

}  // namespace
