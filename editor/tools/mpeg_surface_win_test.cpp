// The preview in a real window under wine and Xvfb: a video made by the test
// encoder plays, and the window's pixels change as its pictures arrive.
#include "editor/tools/mpeg_surface_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "base/testing/scratch_folder.h"
#include "mpeg/testing/test_encoder.h"
#include "ui/harness/harness_win.h"

namespace tools {
namespace {

// Plays an encoded clip into a real window and counts the distinct colours one pixel shows, first
// through the surface that chooses its own way, then through GDI alone. The window procedure knows
// nothing of the preview: it paints grey and calls a shared handler, which the playing helper
// points at its local preview and clears before returning. Frame ticks and paints both arrive as
// messages, so pictures advance only while the harness pumps.
constexpr int kVideoX = 24;
constexpr int kVideoY = 16;

// One handler serves every window of HostProc, so only one preview can be hooked up at a time.
// Callers assign through the returned reference.
std::function<void()>& PaintHandler() {
    static std::function<void()> handler;
    return handler;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        FillRect(paint.hdc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(window, &paint);
        // Runs after the grey fill, which would otherwise cover the picture. The handler is empty
        // while the window is being created, and calling an empty std::function throws.
        if (PaintHandler()) PaintHandler()();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window standing in for a tool page.
class HostWindow {
public:
    HostWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "OrbelinMpegPreviewTest";
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // When a second host is made in the same process this fails because the class already
        // exists, and CreateWindowA uses the earlier registration.
        RegisterClassA(&windowClass);
        RECT frame{0, 0, 240, 160};
        // Grows the 240 x 160 client area to the outer frame. Left and top turn negative, hence
        // the subtractions below.
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        hwnd_ = CreateWindowA("OrbelinMpegPreviewTest", "MPEG preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                              40, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        ui::harness::PumpUntilIdle();
    }
    ~HostWindow() {
        PaintHandler() = nullptr;
        DestroyWindow(hwnd_);
    }
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
};

// A video of moving gradients, two seconds at 25 pictures per second.
std::string WriteVideo(const base::testing::ScratchFolder& folder) {
    const pqmpeg::testing::EncodedVideo video = pqmpeg::testing::Encode(
        pqmpeg::testing::MakeTestPictures(96, 64, 50), 96, 64, {.rateCode = 3, .groupPattern = "IBBPBBPBB"});
    // Copying by iterator range keeps the zero bytes in the stream.
    return folder.Write("clip.mpg", std::string(video.bytes.begin(), video.bytes.end()));
}

// Plays the video into the window through the surface and gathers the
// colours one pixel of the window shows, sampled as pictures arrive.
struct Played {
    std::set<COLORREF> colours;
    std::string way;  // how the window surface drew
};

Played PlayAndSample(VideoSurface& surface, const std::string& path, HWND window,
                     const std::string& screenshot) {
    std::function<void()> tick;
    // The timer needs a callback before the preview exists, and the preview needs the timer.
    // Capturing tick by reference breaks the circle; it must be filled before messages are pumped.
    MessageFrameTimer timer([&] { tick(); });
    TPqMpeg preview(surface, timer);
    EXPECT_TRUE(preview.Open(path));
    tick = [&] { preview.FrameTick(); };
    PaintHandler() = [&] { preview.Repaint(); };
    preview.SetWindow(window);
    preview.SetOffset(kVideoX, kVideoY);
    preview.Play(false);
    Played played;
    std::set<COLORREF>& seen = played.colours;
    HDC dc = GetDC(window);
    ui::harness::PumpUntil(
        [&] {
            // Client pixel (64, 46), which is pixel (40, 30) of the 96 x 64 video. The grey
            // background may supply one of the five colours.
            seen.insert(GetPixel(dc, kVideoX + 40, kVideoY + 30));
            return seen.size() >= 5;
        },
        4000);
    ReleaseDC(window, dc);
    preview.Control(1);  // hold the picture for the screenshot
    EXPECT_TRUE(ui::harness::SaveScreenshot(window, std::string(ORBELIN_SCREENSHOT_DIR) + "/" + screenshot));
    // The handler refers to the local preview, so it must not outlive this call.
    PaintHandler() = nullptr;
    // For a plain GdiVideoSurface the cast gives null and way stays empty.
    if (auto* windowSurface = dynamic_cast<WindowVideoSurface*>(&surface)) {
        played.way = windowSurface->Using() == WindowVideoSurface::Way::kDirectDraw ? "DirectDraw" : "GDI";
    }
    return played;
}

TEST(MpegPreviewWindow, PlaysAVideoIntoTheWindow) {
    base::testing::ScratchFolder folder;
    const std::string path = WriteVideo(folder);
    HostWindow host;
    WindowVideoSurface surface;
    const Played played = PlayAndSample(surface, path, host.Handle(), "mpeg_preview.png");
    EXPECT_GE(played.colours.size(), 5u) << "the pixel did not follow the pictures";
    RecordProperty("way", played.way);
    std::printf("The preview drew through %s.\n", played.way.c_str());
}

TEST(MpegPreviewWindow, DrawsThroughGdiWhereDirectDrawIsMissing) {
    base::testing::ScratchFolder folder;
    const std::string path = WriteVideo(folder);
    HostWindow host;
    GdiVideoSurface surface;
    const Played played = PlayAndSample(surface, path, host.Handle(), "mpeg_preview_gdi.png");
    EXPECT_GE(played.colours.size(), 5u);
    HDC dc = GetDC(host.Handle());
    // The video covers x 24 to 119 and y 16 to 79, so both points should show the grey fill. A
    // picture drawn at the window's origin would change the first.
    EXPECT_EQ(GetPixel(dc, 4, 4), GetPixel(dc, 230, 150)) << "drawn outside the video's rectangle";
    ReleaseDC(host.Handle(), dc);
}

}  // namespace
}  // namespace tools
