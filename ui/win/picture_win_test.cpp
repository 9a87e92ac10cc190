// The picture control under wine: where the pixels land for each fit, a
// bitmap taken over as pixels, and buffers that do not match refused.
#include "ui/win/picture_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/harness/harness_win.h"
#include "ui/harness/host_panel_fixture_win.h"

namespace ui {
namespace {

using harness::PumpUntilIdle;

// These tests put a bitmap with two differently coloured halves on a real window, let the window
// paint, and read single pixels back from the screen. MakePicture builds each control and PixelAt
// samples it, so PumpUntilIdle has to run between a change and a sample. The source pixels hold
// red in the third byte, while GetPixel returns red in the lowest, so expectations are built with
// Rgb instead of reusing kRed and kBlue.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr Color kGreen = Rgb(0, 128, 0);

class PictureFixture : public harness::HostPanelFixture {
protected:
    static void SetUpTestSuite() { OpenForm("TOrbelinTestPictures", {340, 100}); }

    // A 40 x 20 picture: the left half red, the right half blue.
    static std::vector<uint32_t> Halves() {
        std::vector<uint32_t> pixels(40 * 20);
        // i % 40 is the column: 0 to 19 become red and 20 to 39 blue, in the same way on each of
        // the 20 rows.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 40 < 20 ? kRed : kBlue;
        return pixels;
    }
    Picture& MakePicture(PictureFit fit, int left) {
        Picture::CreateArgs args;
        // In 100 x 60 the 40 x 20 picture lies at (30, 20) to (70, 40) when centred; stretched, it
        // grows 2.5 times across and 3 times down, with the colours meeting at x = 50.
        args.bounds = {left, 10, 100, 60};
        args.fit = fit;
        args.color = kGreen;
        Picture& picture = Make<Picture>(args);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a reference.
        EXPECT_TRUE(picture.SetPixels(40, 20, Halves()));
        return picture;
    }
    static Color PixelAt(Control& control, int x, int y) {
        HDC dc = GetDC(control.Handle());
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(control.Handle(), dc);
        return color;
    }
};

TEST_F(PictureFixture, EachFitPutsThePixelsInItsPlace) {
    Picture& natural = MakePicture(PictureFit::kNatural, 10);
    Picture& centred = MakePicture(PictureFit::kCenter, 120);
    Picture& stretched = MakePicture(PictureFit::kStretch, 230);
    PumpUntilIdle();
    EXPECT_TRUE(
        harness::SaveScreenshot(form_->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/pictures.png"));

    // Each point tells the fits apart: (50, 40) is outside the natural 40 x 20, and (10, 50) is
    // red only if the rows were stretched too.
    const struct {
        const char* name;
        Picture* picture;
        Point at;
        Color want;
    } cases[] = {
        {"natural left", &natural, {5, 5}, Rgb(255, 0, 0)},
        {"natural right", &natural, {35, 15}, Rgb(0, 0, 255)},
        {"natural outside", &natural, {50, 40}, kGreen},
        {"centred left", &centred, {35, 25}, Rgb(255, 0, 0)},
        {"centred right", &centred, {65, 35}, Rgb(0, 0, 255)},
        {"centred corner", &centred, {5, 5}, kGreen},
        {"stretched left", &stretched, {10, 50}, Rgb(255, 0, 0)},
        {"stretched right", &stretched, {90, 5}, Rgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PixelAt(*c.picture, c.at.x, c.at.y), c.want);
    }
}

TEST_F(PictureFixture, TakesABitmapAndRefusesBuffersThatDoNotMatch) {
    Picture& picture = MakePicture(PictureFit::kStretch, 10);
    // 21 rows would need 840 pixels and the buffer has 800.
    EXPECT_FALSE(picture.SetPixels(40, 21, Halves()));
    EXPECT_FALSE(picture.SetPixels(0, 0, {}));
    // The product of -40 and -20 is 800, the buffer's exact length, so only a check of the signs
    // can refuse this call.
    EXPECT_FALSE(picture.SetPixels(-40, -20, Halves()));
    EXPECT_FALSE(picture.SetBitmap(nullptr));
    EXPECT_EQ(picture.PictureSize(), (Size{40, 20}));

    // A 20 x 2 bitmap: the left half blue, the right half red.
    BITMAPINFO info{};
    // A positive height means rows from the bottom up; both rows are alike, so the test does not
    // depend on the order.
    info.bmiHeader = {sizeof(info.bmiHeader), 20, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    for (int i = 0; i < 40; ++i) static_cast<uint32_t*>(bits)[i] = i % 20 < 10 ? kBlue : kRed;
    ASSERT_TRUE(picture.SetBitmap(bitmap));
    DeleteObject(bitmap);  // the picture keeps its own copy
    EXPECT_EQ(picture.PictureSize(), (Size{20, 2}));
    PumpUntilIdle();
    // Each bitmap column covers 5 pixels, so x = 5 is column 1 and x = 95 column 19. The colours
    // are the reverse of the first picture's, so leftover pixels would fail here.
    EXPECT_EQ(PixelAt(picture, 5, 30), Rgb(0, 0, 255));
    EXPECT_EQ(PixelAt(picture, 95, 30), Rgb(255, 0, 0));

    picture.Clear();
    PumpUntilIdle();
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(PixelAt(picture, 50, 30), kGreen);
}

}  // namespace
}  // namespace ui
