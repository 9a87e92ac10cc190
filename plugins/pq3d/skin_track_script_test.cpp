// Skinned meshes, actions, UV mappers and keyed fields as scripts use them,
// through the real engine with the plug-in and the Track plug-in loaded
// from their folder; frames are then run by hand, so times are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/pq3d/engine_harness.h"
#include "plugins/pq3d/object_extra.h"
#include "plugins/pq3d/testing/skin_files.h"
#include "sequencer/sequencer.h"
#include "solidwerk/solidwerk.h"

namespace {

using pq3d::testing::Lines;
using pq3d::testing::Ok;

// Each test runs a script first, leaves the objects it made alive, then advances time with
// ManagerRunFrame and reads the engine's own structures, so a check sees what the frame pass wrote
// and not what a script getter reports.
class ScriptedAnimation : public pq3d::testing::EngineHarness {
protected:
    void TearDown() override {
        // The key time is set without naming a track, so it outlives the script that set it. Two
        // scripts here leave it at 30.0; without this reset the next test's keys could start from
        // there.
        KfKeySetTime(0);
        EngineHarness::TearDown();
    }
    // Gives null both when no object of the kind exists and when there are several, so a caller's
    // null check also proves that the script made exactly one. The cast is unchecked: Item has to
    // be the engine type that belongs to the kind.
    template <typename Item>
    static Item* OnlyItemOfKind(int32_t kind) {
        const std::vector<PqObject*> objects = ObjectsOfKind(kind);
        if (objects.size() != 1) return nullptr;
        return static_cast<Item*>(reinterpret_cast<pq3d::ObjectExtra*>(objects[0]->info)->engineItem);
    }
};

TEST_F(ScriptedAnimation, AKeyedCameraFieldOfViewMovesOverTheFrames) {
    // Key times count 30 to the second, so the keys at 0.0 and 30.0 lie one second apart. Only the
    // roll has its interpolation set to 1; the field of view keeps the default and blends.
    const pq3d::testing::RunResult run =
        Run(Lines("@c = Camera.Create(0.0, 0.0, -100.0, 0.0, 0.0, 0.0)\n"
                  "@s = Track.Create()\n"
                  "Track.Key.Time.Set(0.0)\n"
                  "Track.Key.Camera.Fov.Set(30.0)\n"
                  "Track.Camera.Roll.Interpolation.Set(1)\n"
                  "Track.Key.Camera.Roll.Set(5.0)\n"
                  "Track.Key.Time.Set(30.0)\n"
                  "Track.Key.Camera.Fov.Set(90.0)\n"
                  "Track.Key.Camera.Roll.Set(25.0)\n"
                  "@p = Track.Play(@s, @c)\n"));
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    // The script prints nothing itself, so any text here is a message about one of its statements.
    ASSERT_EQ(run.console, "");
    const SwCamera* camera = OnlyItemOfKind<SwCamera>(pq3d::kKindCamera);
    ASSERT_NE(camera, nullptr);
    // These are frame lengths, not points in time: the track stands at 0, 0.5, 0.75 and 1.75
    // seconds. At 0.75 the field of view is 30 + 60 * 0.75 = 75; at 1.75 the last key holds at 90.
    const float seconds[] = {0.0f, 0.5f, 0.25f, 1.0f};
    const float fov[] = {30.0f, 60.0f, 75.0f, 90.0f};
    const float roll[] = {5.0f, 5.0f, 5.0f, 25.0f};  // the roll steps
    for (size_t i = 0; i < std::size(seconds); ++i) {
        ASSERT_EQ(ManagerRunFrame(seconds[i]), 1);
        EXPECT_NEAR(camera->fieldOfView, fov[i], 1e-3) << "frame " << i;
        EXPECT_NEAR(camera->roll, roll[i], 1e-3) << "frame " << i;
    }
}

TEST_F(ScriptedAnimation, ASkinnedMeshRefusesAMotionOfAnotherSkeletonAndPlaysItsOwn) {
    // The files have to exist before the script runs, because it loads them by bare name.
    pq3d::testing::WriteSkinFiles(folder_.Text());
    // Actions are numbered from 1, and 0 means none is playing. The refused motion takes no
    // number, so the mesh has one action and setting 2 leaves the getter at 0.
    const std::string script =
        Lines(
            "@m = Mesh.Skin.Load(\"arm.skn\")\n"
            "@w = Mesh.Action.Load(\"wave.mot\")\n"
            "@t = Mesh.Action.Load(\"three.mot\")\n") +
        Ok("@m != 0 AND @w != 0 AND @t != 0", "loaded") + Ok("Mesh.Action.Get(@m) == 0", "no action yet") +
        Ok("Mesh.Action.Assign(@m, @t) == -1", "another skeleton") +
        Ok("Mesh.Action.Assign(@m, @w) == 1", "its own") + Lines("Mesh.Action.Set(@m, 2)\n") +
        Ok("Mesh.Action.Get(@m) == 0", "out of range") + Lines("Mesh.Action.Set(@m, 1)\n") +
        Ok("Mesh.Action.Get(@m) == 1", "playing") +
        Ok("Mesh.Action.Speed.Get(@w) == 30 AND Mesh.Action.Total.Time.Get(@w) == 1.0", "speed and length") +
        Lines("Mesh.Action.Loop.Set(@w, 1)\n") + Ok("Mesh.Action.Loop.Get(@w) == 1", "loop") +
        Lines(
            "@u = Mesh.UVMapper.Create(1)\n"
            "Mesh.UVMapper.Tile.Set(@u, 0.0, 2.0)\n"
            "Mesh.UVMapper.Apply(@m, @u)\n") +
        Ok("@u != 0 AND Mesh.UVMapper.Create(7) == 0", "mappers");
    // The names repeat those passed to Ok above, nine in both places; a check that is added or
    // renamed there needs the same change here.
    ExpectAllOk(script, {"loaded", "no action yet", "another skeleton", "its own", "out of range", "playing",
                         "speed and length", "loop", "mappers"});

    // The action started before the loop was set: it holds at its end.
    const SwMesh* arm = nullptr;
    // With several meshes the last one listed would be kept; with none the pointer stays null and
    // the assertion below stops the test.
    for (PqObject* object : ObjectsOfKind(pq3d::kKindMesh)) {
        arm = static_cast<SwMesh*>(reinterpret_cast<pq3d::ObjectExtra*>(object->info)->engineItem);
    }
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(arm->skeleton, nullptr);
    // The bone is looked up once and read again after each frame, as the action moves it in place.
    const SwBone* tip = arm->skeleton->bones[1];
    ASSERT_EQ(ManagerRunFrame(0.5f), 1);
    EXPECT_NEAR(tip->position[1], 1.5f, 1e-3);
    // This brings the action to 1.5 seconds, past its length of 1.0. Had it looped, it would be
    // back at 0.5 and the tip at 1.5 again; 3.0 shows that it stopped at the end.
    ASSERT_EQ(ManagerRunFrame(1.0f), 1);
    EXPECT_NEAR(tip->position[1], 3.0f, 1e-3);
}

TEST_F(ScriptedAnimation, TheSkinnedWaveSampleMovesFromFrameToFrame) {
    pq3d::testing::WriteSkinFiles(folder_.Text());
    std::ifstream in(std::string(ORBELIN_PQ3D_SCRIPTS).append("/skinned_wave.pq"), std::ios::binary);
    std::stringstream text;
    // A sample that cannot be opened leaves the text empty, and the test then fails for want of
    // the two ok lines.
    text << in.rdbuf();
    const pq3d::testing::RunResult run = Run(Lines(text.str()));
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    EXPECT_EQ(run.console, "ok the wave fits the arm\r\nok the arm waves\r\n");
    std::vector<std::vector<uint32_t>> frames;
    // The pictures are taken at 0.25, 0.5 and 0.75 seconds after the script, each kept whole so
    // that neighbours can be compared.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ManagerRunFrame(0.25f), 1);
        frames.push_back(LayerPixels(0));
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    // Something of the arm is drawn over the back colour.
    const uint32_t back = 0x101830;
    EXPECT_NE(
        std::count_if(frames[2].begin(), frames[2].end(), [&](uint32_t pixel) { return pixel != back; }), 0);
}

}  // namespace

// Keys recorded for a real light and a real material land in the fields
// their classes push every frame, so the engine items follow the keys.
TEST_F(ScriptedAnimation, AKeyedLightIntensityAndMaterialColourPlayOnRealObjects) {
    // The key statements name no track and go to the one created last, so each block of keys must
    // follow its own Track.Create. The time is set back to 0.0 for the second block because it
    // still stands at 30.0 from the first. The last argument of the colour key is the slot, here
    // 1.
    const pq3d::testing::RunResult run =
        Run(Lines("@lamp = Light.Omni.Create(0.0, 50.0, -100.0)\n"
                  "@paint = Material.Create()\n"
                  "@dim = Track.Create()\n"
                  "Track.Key.Time.Set(0.0)\n"
                  "Track.Key.Light.Intensity.Set(0.2)\n"
                  "Track.Key.Time.Set(30.0)\n"
                  "Track.Key.Light.Intensity.Set(1.0)\n"
                  "@fade = Track.Create()\n"
                  "Track.Key.Time.Set(0.0)\n"
                  "Track.Key.Material.Color.Set(0.0, 200.0, 40.0, 1)\n"
                  "Track.Key.Time.Set(30.0)\n"
                  "Track.Key.Material.Color.Set(240.0, 100.0, 80.0, 1)\n"
                  "@p1 = Track.Play(@dim, @lamp)\n"
                  "@p2 = Track.Play(@fade, @paint)\n"));
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    ASSERT_EQ(run.console, "");
    const SwLight* light = OnlyItemOfKind<SwLight>(pq3d::kKindLight);
    const SwMaterial* material = OnlyItemOfKind<SwMaterial>(pq3d::kKindMaterial);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(material, nullptr);
    // Slot 0 is copied before the first frame, since a pointer would follow later changes and the
    // final comparison would compare the slot with itself.
    const std::vector<float> ambient(material->colors[0], material->colors[0] + 4);
    struct Frame {
        float seconds;
        float intensity;
        float red, green, blue;
    };
    // The third row is at 0.5 + 0.25 = 0.75 seconds: intensity 0.2 + 0.8 * 0.75 = 0.8, red 240 *
    // 0.75 = 180, green 200 - 100 * 0.75 = 125, blue 40 + 40 * 0.75 = 70.
    const Frame frames[] = {
        {0.0f, 0.2f, 0.0f, 200.0f, 40.0f},
        {0.5f, 0.6f, 120.0f, 150.0f, 60.0f},
        {0.25f, 0.8f, 180.0f, 125.0f, 70.0f},
        {1.0f, 1.0f, 240.0f, 100.0f, 80.0f},  // held after the last key
    };
    for (const Frame& frame : frames) {
        // Both tracks advance in the same frame, so one call moves the light and the material
        // together.
        ASSERT_EQ(ManagerRunFrame(frame.seconds), 1);
        EXPECT_NEAR(light->intensity, frame.intensity, 1e-4) << frame.seconds;
        EXPECT_NEAR(material->colors[1][0], frame.red, 1e-3) << frame.seconds;
        EXPECT_NEAR(material->colors[1][1], frame.green, 1e-3) << frame.seconds;
        EXPECT_NEAR(material->colors[1][2], frame.blue, 1e-3) << frame.seconds;
    }
    // A slot that was not keyed keeps its colour.
    EXPECT_EQ(std::vector<float>(material->colors[0], material->colors[0] + 4), ambient);
}
