// A script's animation in the player's own window: a skinned arm waving
// under a camera whose field of view is keyed, frames run by hand, and the
// window written to a screenshot.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/pq3d/engine_harness.h"
#include "plugins/pq3d/testing/skin_files.h"
#include "sequencer/sequencer.h"
#include "ui/harness/harness_win.h"
#include "video/video.h"

namespace {

class AnimationWindow : public pq3d::testing::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        SetEnvironmentVariableA("ORBELIN_HEADLESS", nullptr);
        VideoRelease();
    }
    void TearDown() override {
        KfKeySetTime(0);
        EngineHarness::TearDown();
        VideoRelease();
    }
    static std::string ScriptText(const char* name) {
        std::ifstream in(std::string(ORBELIN_PQ3D_SCRIPTS).append("/").append(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i) {
            VideoProcessMessage(0);
            Sleep(2);
        }
    }
};

TEST_F(AnimationWindow, ASkinnedArmWavesInThePlayerWindow) {
    pq3d::testing::WriteSkinFiles(folder_.Text());
    const pq3d::testing::RunResult run = Run(pq3d::testing::Lines(ScriptText("skinned_wave.pq")));
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    EXPECT_EQ(run.console, "ok the wave fits the arm\r\nok the arm waves\r\n");
    const HWND window = static_cast<HWND>(VideoGetHandle());
    ASSERT_NE(window, nullptr) << "no player window: is DISPLAY set to a running X server?";

    std::vector<std::vector<uint32_t>> frames;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ManagerRunFrame(0.25f), 1);
        Pump();
        frames.push_back(LayerPixels(0));
    }
    // The arm and the view move from frame to frame.
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_TRUE(ui::harness::SaveScreenshot(
        window, std::string(ORBELIN_SCREENSHOT_DIR).append("/pq3d_skinned_wave.png")));
}

}  // namespace
