// The lit, textured stage sample played in the player's real window (under
// wine64 and Xvfb): the script's checks pass, the window shows the layer,
// and a screenshot of it is kept for people to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "plugins/pq3d/engine_harness.h"
#include "plugins/pq3d/testing/scene_files.h"
#include "ui/harness/harness_win.h"
#include "video/video.h"

namespace {

class StageWindow : public pq3d::testing::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        engine::host::testing::SetEnvironment("ORBELIN_HEADLESS", "0");
    }
};

TEST_F(StageWindow, TheLitStagePlaysInThePlayersWindow) {
    ASSERT_EQ(pq3d::testing::WriteStageScene(folder_.Path()), "");
    std::ifstream file(std::string(ORBELIN_PQ3D_SCRIPTS) + "/lit_stage.pq", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    const pq3d::testing::RunResult run = Run(text.str());
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    EXPECT_EQ(run.console,
              "ok a stage of two panels and two lights\r\nok the left panel is textured\r\n"
              "ok the ray hits the right panel\r\nok the pick ran its label\r\n");

    auto* window = static_cast<HWND>(VideoGetHandle());
    ASSERT_NE(window, nullptr) << "the player opened no window";
    for (int frame = 0; frame < 3; ++frame) {
        ManagerRunFrame(1.0f / 60);
        VideoProcessMessage(0);
    }
    ui::harness::PumpUntilIdle(300);
    EXPECT_TRUE(ui::harness::SaveScreenshot(window, ORBELIN_SCREENSHOT_DIR "/pq3d_lit_stage.png"));

    // What the window shows: the background in a corner, the red panel
    // right of the centre.
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    HDC dc = GetDC(window);
    const COLORREF corner = GetPixel(dc, 4, 4);
    const COLORREF right = GetPixel(dc, client.right * 420 / 640, client.bottom / 2);
    ReleaseDC(window, dc);
    EXPECT_EQ(corner, RGB(16, 24, 48));
    EXPECT_GT(GetRValue(right), 2 * GetGValue(right)) << std::hex << right;
}

}  // namespace
