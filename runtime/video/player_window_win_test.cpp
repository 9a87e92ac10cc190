// Tests of the Win32 player window through the library's exports: real
// window messages in, keyboard state, menu calls and window changes out.
// They need a display (Xvfb under wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "video/video.h"

namespace {

// Pumps until nothing more happens, the way a script's loop does. The
// window looks at its queue at most once a moment, so the pumps are spread
// wider apart than that.
int32_t PumpAll() {
    int32_t alive = 1;
    for (int i = 0; i < 5 && alive != 0; ++i) {
        alive = VideoProcessMessage(0);
        Sleep(2);
    }
    return alive;
}

LPARAM KeyData(int scanCode, bool extended, bool down) {
    LPARAM data = 1 | (static_cast<LPARAM>(scanCode) << 16);
    if (extended) data |= LPARAM{1} << 24;
    if (!down) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return data;
}

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// The tests share one player window where they can: under wine without a
// window manager, destroying a shown top-level window takes two seconds.
// The tests that close it come last, and the next test opens a new one.
class PlayerWindowWin : public testing::Test {
protected:
    static void SetUpTestSuite() {
        SetEnvironmentVariableA("ORBELIN_HEADLESS", nullptr);
        VideoRelease();
    }
    static void TearDownTestSuite() { VideoRelease(); }

    void SetUp() override {
        if (VideoGetHandle() == nullptr) {
            VideoRelease();
            ASSERT_EQ(VideoInit(), 1) << "no window: is DISPLAY set to a running X server?";
        }
        hwnd_ = static_cast<HWND>(VideoGetHandle());
        ASSERT_NE(hwnd_, nullptr);
        ASSERT_EQ(PumpAll(), 1);
        KeyboardResetScanCodeBuffer();
        KeyboardResetInputCharBuffer();
    }

    HWND hwnd_ = nullptr;
};

TEST_F(PlayerWindowWin, IsAVisiblePlayerWindowOfTheDefaultSize) {
    char className[64] = {};
    ASSERT_GT(GetClassNameA(hwnd_, className, sizeof(className)), 0);
    EXPECT_STREQ(className, "OrbelinPlayerWindow");
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_EQ(GetParent(hwnd_), nullptr);
    const RECT client = ClientRect(hwnd_);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

TEST_F(PlayerWindowWin, KeyMessagesFeedTheScanCodeTable) {
    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYDOWN, 'A', KeyData(30, false, true)));
    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYDOWN, VK_UP, KeyData(72, true, true)));
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(30), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(72 + 128), 1) << "extended keys count 128 higher";
    EXPECT_EQ(KeyboardGetScanCodeState(72), 0);
    EXPECT_EQ(KeyboardGetScanCodeState(0), 72 + 128);

    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYUP, 'A', KeyData(30, false, false)));
    ASSERT_TRUE(PostMessageA(hwnd_, WM_SYSKEYDOWN, VK_MENU, KeyData(56, false, true)));
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(30), 0);
    EXPECT_EQ(KeyboardGetFlags() & kKeyboardAlt, kKeyboardAlt);

    SendMessageA(hwnd_, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(KeyboardGetScanCodeState(72 + 128), 0) << "held keys are released with the focus";
    EXPECT_EQ(KeyboardGetScanCodeState(56), 0);
}

// Key 25 ends a script that plays in its own window: Escape is that key, and
// P, whose keyboard code 25 is, keeps a number of its own.
TEST_F(PlayerWindowWin, EscapeIsKey25AndPIsKey1) {
    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYDOWN, VK_ESCAPE, KeyData(1, false, true)));
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(25), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(1), 0);
    EXPECT_EQ(KeyboardGetScanCodeState(0), 25);
    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYUP, VK_ESCAPE, KeyData(1, false, false)));
    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYDOWN, 'P', KeyData(25, false, true)));
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(25), 0);
    EXPECT_EQ(KeyboardGetScanCodeState(1), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(0), 1);

    // Test events name keys by number, and reach the window as the keys.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 25, 0), 1);
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(25), 1);
}

TEST_F(PlayerWindowWin, ALoopsPumpsSeeAMessageFromOutsideWithinAMoment) {
    ASSERT_EQ(VideoProcessMessage(0), 1);  // most likely finds nothing: a quiet moment starts
    ASSERT_TRUE(PostMessageA(hwnd_, WM_KEYDOWN, 'A', KeyData(30, false, true)));
    // The bound is far past the moment, for a slow machine; what fails is a
    // window that stops looking for good.
    const ULONGLONG start = GetTickCount64();
    while (KeyboardGetScanCodeState(30) == 0 && GetTickCount64() - start < 5000) {
        ASSERT_EQ(VideoProcessMessage(0), 1);
    }
    EXPECT_EQ(KeyboardGetScanCodeState(30), 1);
}

TEST_F(PlayerWindowWin, TestEventsArriveAsWindowMessages) {
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 200, 0), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestChar, 'q', 0), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMouseMove, 10, 20), 1);
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(200), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(0), 200);
    EXPECT_EQ(KeyboardGetInputChar(), 'q');
    EXPECT_EQ(GetMousePosition()->x, 10);
    EXPECT_EQ(GetMousePosition()->y, 20);
}

void CountCall(void* state) {
    ++*static_cast<int*>(state);
}

TEST_F(PlayerWindowWin, AChosenMenuEntryCallsBackWithItsState) {
    int saves = 0, views = 0;
    ASSERT_EQ(VideoAddContextMenu("View sources", 1, CountCall, &views), 1);
    ASSERT_EQ(VideoAddContextMenu("Save on disk", 1, CountCall, &saves), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMenuChoice, 1, 0), 1);
    ASSERT_EQ(PumpAll(), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(views, 0);
}

TEST_F(PlayerWindowWin, FullScreenCoversTheMonitorAndComesBack) {
    const RECT before = WindowRect(hwnd_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor));

    ASSERT_EQ(VideoSetFullScreen(1), 1);
    ASSERT_EQ(PumpAll(), 1);
    const RECT full = WindowRect(hwnd_);
    EXPECT_EQ(std::memcmp(&full, &monitor.rcMonitor, sizeof(RECT)), 0)
        << full.left << "," << full.top << " " << full.right << "," << full.bottom;
    EXPECT_EQ(GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_CAPTION, 0);

    ASSERT_EQ(VideoSetFullScreen(0), 1);
    ASSERT_EQ(PumpAll(), 1);
    const RECT after = WindowRect(hwnd_);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof(RECT)), 0);
    EXPECT_NE(GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_CAPTION, 0);
}

TEST_F(PlayerWindowWin, APictureSetsTheClientSizeAndIsDrawn) {
    std::vector<uint32_t> pixels(320 * 200, 0x00FF0000u);  // red
    ASSERT_EQ(VideoShowBuffer(pixels.data(), 320, 200, 320 * 4), 1);
    ASSERT_EQ(PumpAll(), 1);
    const RECT client = ClientRect(hwnd_);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    // What the window shows, copied through a memory bitmap.
    const HDC windowDc = GetDC(hwnd_);
    ASSERT_NE(windowDc, nullptr);
    const HDC memoryDc = CreateCompatibleDC(windowDc);
    const HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 320, 200);
    const HGDIOBJ old = SelectObject(memoryDc, bitmap);
    EXPECT_TRUE(BitBlt(memoryDc, 0, 0, 320, 200, windowDc, 0, 0, SRCCOPY));
    const COLORREF shown = GetPixel(memoryDc, 160, 100);
    SelectObject(memoryDc, old);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(hwnd_, windowDc);
    EXPECT_EQ(shown, RGB(255, 0, 0));
}

TEST_F(PlayerWindowWin, AMissingIconResourceIsAFailure) {
    EXPECT_EQ(SetStatusBarIcon(1, 104, 3), 0) << "the test program has no icons";
}

// The two tests that close the shared window.
TEST_F(PlayerWindowWin, ClosingTheWindowEndsThePump) {
    ASSERT_TRUE(PostMessageA(hwnd_, WM_CLOSE, 0, 0));
    EXPECT_EQ(PumpAll(), 0);
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(VideoGetHandle(), nullptr);
    EXPECT_EQ(VideoProcessMessage(1), 0);
}

TEST_F(PlayerWindowWin, AQuitMessageClosesTheWindow) {
    PostQuitMessage(0);
    EXPECT_EQ(PumpAll(), 0);
    EXPECT_FALSE(IsWindow(hwnd_));
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Player windows inside a host window: child windows, quick to destroy.
class HostedPlayerWindowWin : public testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentVariableA("ORBELIN_HEADLESS", nullptr);
        VideoRelease();
    }
    void TearDown() override { VideoRelease(); }
};

TEST_F(HostedPlayerWindowWin, FillsItsHostAndGoesWithIt) {
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = HostProc;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "VideoTestHost";
    RegisterClassA(&hostClass);
    // Hidden, so that destroying it takes no wait for a window manager.
    const HWND host = CreateWindowExA(0, "VideoTestHost", "host", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr,
                                      hostClass.hInstance, nullptr);
    ASSERT_NE(host, nullptr);

    ASSERT_EQ(VideoSetParent(host), 1);
    ASSERT_EQ(VideoInit(), 1);
    const auto player = static_cast<HWND>(VideoGetHandle());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(GetParent(player), host);
    EXPECT_EQ(VideoGetParent(), host);
    const RECT hostClient = ClientRect(host);
    const RECT playerClient = ClientRect(player);
    EXPECT_EQ(playerClient.right, hostClient.right);
    EXPECT_EQ(playerClient.bottom, hostClient.bottom);
    EXPECT_EQ(VideoSetFullScreen(1), 0);

    DestroyWindow(host);
    EXPECT_EQ(PumpAll(), 0) << "the player goes with its host";
    UnregisterClassA("VideoTestHost", hostClass.hInstance);
}

TEST_F(HostedPlayerWindowWin, AHostThatIsNoWindowIsRefused) {
    ASSERT_EQ(VideoSetParent(reinterpret_cast<void*>(0x1234)), 1);
    EXPECT_EQ(VideoInit(), 0);
    EXPECT_EQ(VideoProcessMessage(0), 0);
}

}  // namespace
