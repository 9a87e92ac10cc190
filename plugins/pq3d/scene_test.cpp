// The class Scene through its handlers: creation and loading, display and
// hiding, mouse and ray picks with their triangles, and pick events raised
// for the mesh a pick finds.
#include "plugins/pq3d/scene.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/pq3d/camera.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "plugins/pq3d/viewport.h"
#include "sequencer/sequencer.h"
#include "video/video.h"

namespace {

namespace scene = pq3d::scene;
namespace mesh = pq3d::mesh;

// A label record the pick events keep; never called here.
const PqScriptProc kLabel = {};

class Scenes : public pq3d::testing::RegisteredPlugin {
protected:
    void SetUp() override {
        RegisteredPlugin::SetUp();
        ASSERT_TRUE(StartHeadlessVideo());
        while (TakeRaisedPickEvent() != 0) {
        }
    }
    void TearDown() override {
        RegisteredPlugin::TearDown();
        VideoRelease();
    }
    static void MoveMouse(int32_t x, int32_t y) {
        ASSERT_EQ(VideoTestPostEvent(kVideoTestMouseMove, x, y), 1);
        VideoProcessMessage(0);
        ASSERT_EQ(GetMousePosition()->x, x);
    }
    static SwScene* EngineScene(PqObjectId s) {
        return static_cast<SwScene*>(reinterpret_cast<pq3d::SceneExtra*>(Object(s)->info)->engineScene);
    }

    // A camera 200 units in front of the origin, a viewport over the layer
    // looking through it, and a scene holding two cubes side by side: the
    // left one at x = -50, the right one at x = 50.
    void BuildStage() {
        camera_ = pq3d::camera::Create(0, 0, -200, 0, 0, 0);
        viewport_ = pq3d::viewport::CreateOnLayer();
        pq3d::viewport::CameraSet(viewport_, camera_);
        left_ = mesh::CubeCreate(40);
        right_ = mesh::CubeCreate(40);
        mesh::PositionSet(left_, -50, 0, 0);
        mesh::PositionSet(right_, 50, 0, 0);
        scene_ = scene::Create();
        scene::MeshAssign(scene_, left_);
        scene::MeshAssign(scene_, right_);
        RunFrame();  // the meshes' updates place them
    }

    PqObjectId camera_ = 0, viewport_ = 0, left_ = 0, right_ = 0, scene_ = 0;
};

TEST_F(Scenes, ANewSceneStartsHiddenOnTheLastViewport) {
    const PqObjectId first = pq3d::viewport::CreateOnLayer();
    const PqObjectId last = pq3d::viewport::CreateOnLayer();
    const PqObjectId s = scene::Create();
    ASSERT_NE(s, 0u);
    EXPECT_EQ(Object(s)->kind, pq3d::kKindScene);
    EXPECT_EQ(Object(s)->info->sizeBytes, sizeof(pq3d::SceneExtra));
    EXPECT_EQ(EngineScene(s)->displayed & kSwSceneDisplayed, 0);
    EXPECT_EQ(scene::ViewportGet(s), last);
    scene::ViewportSet(s, first);
    EXPECT_EQ(scene::ViewportGet(s), first);

    // Hide(s, 0) sets the bit but adds no render callback: nothing draws.
    scene::Hide(s, 0);
    EXPECT_NE(EngineScene(s)->displayed & kSwSceneDisplayed, 0);
    scene::Hide(s, 1);
    EXPECT_EQ(EngineScene(s)->displayed & kSwSceneDisplayed, 0);

    EXPECT_EQ(scene::MeshNumberGet(12345), 0);
    EXPECT_EQ(scene::ViewportGet(first), 0u);
}

TEST_F(Scenes, LoadingAMissingFileLeavesNoObjectBehind) {
    const size_t before = Count();
    EXPECT_EQ(scene::Load("no such scene.scn"), 0u);
    EXPECT_EQ(scene::Load(nullptr), 0u);
    EXPECT_EQ(Count(), before);
}

TEST_F(Scenes, TheMousePicksTheMeshUnderItThroughTheViewportsCamera) {
    BuildStage();
    scene::Display(scene_);
    RunFrame();
    const LayerRecord* layer = GetCurrentLayerAddr();
    const int32_t centreY = layer->height / 2;
    // The left cube spans x = -70 ... -30 in the world: left of the centre.
    MoveMouse(layer->width / 2 - 80, centreY);
    EXPECT_EQ(scene::MeshPick(scene_), left_);
    MoveMouse(layer->width / 2 + 80, centreY);
    float distance = -1, second = -1, third = -1;
    int32_t triangle = -1;
    EXPECT_EQ(scene::MeshTrianglePick(scene_, &distance, &triangle, &second, &third), right_);
    EXPECT_GE(triangle, 0);
    EXPECT_LT(triangle, 12);
    // The front face of the cube lies 180 units ahead; the ray meets it
    // slanting off to the right.
    EXPECT_GT(distance, 180.0f);
    EXPECT_LT(distance, 190.0f);

    MoveMouse(layer->width / 2, centreY);  // between the cubes
    EXPECT_EQ(scene::MeshPick(scene_), 0u);
    MoveMouse(0, centreY);  // the left edge counts as outside
    SetActiveSceneCamera(EngineScene(scene_), nullptr);
    EXPECT_EQ(scene::MeshPick(scene_), 0u);
}

TEST_F(Scenes, ARayPicksAlongItsDirectionAndWritesTheVariablesOnlyOnAHit) {
    BuildStage();
    EXPECT_EQ(scene::MeshPickRay(scene_, 50, 0, -100, 50, 0, 0), right_);
    EXPECT_EQ(scene::MeshPickRay(scene_, -50, 0, -100, -50, 0, 0), left_);
    // A cube in the (1, 1, 1) direction is found by a ray of no length.
    const PqObjectId diagonal = mesh::CubeCreate(10);
    mesh::PositionSet(diagonal, 40, 40, 40);
    scene::MeshAssign(scene_, diagonal);
    RunFrame();
    EXPECT_EQ(scene::MeshPickRay(scene_, 0, 0, 0, 0, 0, 0), diagonal);

    float distance = -1, second = -1, third = -1;
    int32_t triangle = -1;
    EXPECT_EQ(scene::MeshTrianglePickRay(scene_, 0, 100, -100, 0, 100, 0, &distance, &triangle, &second, &third),
              0u);
    EXPECT_EQ(distance, -1.0f);
    EXPECT_EQ(triangle, -1);
    EXPECT_EQ(third, -1.0f);
    EXPECT_EQ(scene::MeshTrianglePickRay(scene_, 50, 0, -100, 50, 0, 0, &distance, &triangle, &second, &third),
              right_);
    EXPECT_NEAR(distance, 80.0f, 1e-3);
    EXPECT_GE(triangle, 0);
    EXPECT_GE(second, 0.0f);
    EXPECT_LE(second + third, 1.0f);
}

TEST_F(Scenes, APickRaisesTheEventsOfTheMeshItFindsInThatScene) {
    BuildStage();
    mesh::PickableSet(right_, 0);
    const PqObjectId meshEvent = scene::EventMeshCreate(&kLabel, scene_, right_, 7, 0);
    ASSERT_NE(meshEvent, 0u);
    EXPECT_EQ(mesh::PickableGet(right_), 1) << "registering an event makes the mesh pickable";
    const PqObjectId polygonEvent = scene::EventMeshCreate(&kLabel, scene_, left_, 9, 0x40000000);
    ASSERT_NE(polygonEvent, 0u);
    EXPECT_EQ(GetEventPick(polygonEvent)->polygon, 1);
    EXPECT_EQ(GetEventPick(meshEvent)->value, 7);
    EXPECT_EQ(scene::EventMeshCreate(&kLabel, right_, scene_, 1, 0), 0u) << "arguments swapped";

    EXPECT_EQ(scene::MeshPickRay(scene_, 50, 0, -100, 50, 0, 0), right_);
    EXPECT_EQ(TakeRaisedPickEvent(), meshEvent);
    EXPECT_EQ(TakeRaisedPickEvent(), 0u);
    // A polygon event waits for a triangle pick.
    EXPECT_EQ(scene::MeshPickRay(scene_, -50, 0, -100, -50, 0, 0), left_);
    EXPECT_EQ(TakeRaisedPickEvent(), 0u);
    EXPECT_EQ(scene::MeshTrianglePickRay(scene_, -50, 0, -100, -50, 0, 0, nullptr, nullptr, nullptr, nullptr),
              left_);
    EXPECT_EQ(TakeRaisedPickEvent(), polygonEvent);

    // The same mesh picked in another scene raises nothing.
    const PqObjectId other = scene::Create();
    scene::MeshAssign(other, right_);
    EXPECT_EQ(scene::MeshPickRay(other, 50, 0, -100, 50, 0, 0), right_);
    EXPECT_EQ(TakeRaisedPickEvent(), 0u);

    scene::EventMeshFree(meshEvent);
    EXPECT_EQ(GetEventPick(meshEvent), nullptr);
    EXPECT_EQ(scene::MeshPickRay(scene_, 50, 0, -100, 50, 0, 0), right_);
    EXPECT_EQ(TakeRaisedPickEvent(), 0u);

    // Killing the scene takes its events with it; the other scene's stay.
    const PqObjectId otherEvent = scene::EventMeshCreate(&kLabel, other, right_, 3, 0);
    const PqObjectId leftEvent = scene::EventMeshCreate(&kLabel, scene_, left_, 4, 0);
    scene::Kill(scene_);
    EXPECT_EQ(GetEventPick(leftEvent), nullptr);
    EXPECT_EQ(GetEventPick(polygonEvent), nullptr);
    ASSERT_NE(GetEventPick(otherEvent), nullptr);
    EXPECT_EQ(scene::MeshPickRay(other, 50, 0, -100, 50, 0, 0), right_);
    EXPECT_EQ(TakeRaisedPickEvent(), otherEvent);
    scene_ = other;

    EXPECT_EQ(scene::EventCreate(scene_, &kLabel), scene_);
    EXPECT_EQ(EngineScene(scene_)->eventLabel, &kLabel);
    scene::EventFree(scene_);
    EXPECT_EQ(EngineScene(scene_)->eventLabel, nullptr);
    EXPECT_EQ(scene::EventCreate(left_, &kLabel), 0u);
}

TEST_F(Scenes, AssignedMeshesAreDrawnByTheDisplayedSceneOnly) {
    BuildStage();
    pq3d::viewport::BackColorSetPacked(viewport_, 0x000040);
    pq3d::viewport::Display(viewport_);
    RunFrame();
    const LayerRecord* layer = GetCurrentLayerAddr();
    const auto centreOfLeft = [&] {
        return layer->pixels[static_cast<size_t>(layer->height / 2) * (layer->pitchBytes / 4) +
                             static_cast<size_t>(layer->width / 2 - 80)] &
               0xFFFFFF;
    };
    EXPECT_EQ(centreOfLeft(), 0x000040u) << "assigned to a scene not yet displayed";
    scene::Display(scene_);
    scene::Display(scene_);  // twice: still one render callback
    RunFrame();
    EXPECT_NE(centreOfLeft(), 0x000040u);
    EXPECT_NE(KfSequenceGetFromContext(scene_), 0u);
    scene::Hide(scene_, 1);
    RunFrame();
    EXPECT_EQ(centreOfLeft(), 0x000040u);

    scene::Kill(scene_);
    EXPECT_EQ(Object(scene_), nullptr);
    mesh::Kill(left_);
    RunFrame();
}

TEST_F(Scenes, ASceneFreesItsAnimationGroupOnceHoweverItGoes) {
    const PqObjectId s = scene::Create();
    const KfGroup group = KfGroupCreate();
    ASSERT_NE(group, 0u);
    EngineScene(s)->sequenceGroup = group;  // as a loaded scene holds it
    EXPECT_EQ(scene::SequenceGroupGet(s), group);
    scene::Kill(s);
    EXPECT_EQ(CheckObject(group), 0);

    // A group the script freed first, and one deleted with every object.
    const PqObjectId freedFirst = scene::Create();
    const KfGroup gone = KfGroupCreate();
    EngineScene(freedFirst)->sequenceGroup = gone;
    KfGroupFree(gone);
    EXPECT_EQ(scene::SequenceGroupGet(freedFirst), 0u);
    scene::Kill(freedFirst);
    EXPECT_EQ(Object(freedFirst), nullptr);
    const PqObjectId atEnd = scene::Create();
    EngineScene(atEnd)->sequenceGroup = KfGroupCreate();
    DeleteAllObject(1);
}

}  // namespace
