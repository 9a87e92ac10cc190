/*
 * Shows a percentage as a bar in a small pop-up, driven by the thread that does the long work. Set
 * stores the value and forces a repaint, which reaches Paint through WindowProc; Pump handles
 * waiting messages and turns a close into the program's exit. WindowProc finds its object through
 * the window's user data. The window must be created, pumped and destroyed on one thread, as
 * Windows ties it to its creator.
 */
#include "engine/viewer/progress_window_win.h"

#include <algorithm>
#include <string>

#include "engine/viewer/viewer_module_win.h"
#include "system/system.h"

namespace viewer {

namespace {

constexpr int kPictureId = 3;
constexpr DWORD kPumpPauseMs = 5;

// Registering the same name twice in a module fails, so a class left by an earlier window is
// reused.
bool RegisterProgressClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(ViewerModule(), kProgressClassName, &existing)) return true;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;  // replaced per window, so the object is known from the first message
    wc.hInstance = ViewerModule();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kProgressClassName;
    return RegisterClassA(&wc) != 0;
}

std::string ProgressTitle() {
    char version[32] = {};
    GetConfigurationString(nullptr, "Version", version, sizeof version);
    return std::string("Orbelin Viewer ") + version;
}

}  // namespace

// 50 percent gives a right edge of 16 + 134 = 150, and 100 gives 284, which leaves the same
// 16-pixel margin as on the left. At 0 the rectangle is empty and Paint skips it.
RECT ProgressBarRect(int percent) {
    return RECT{16, 31, 16 + percent * 268 / 100, 43};
}

ProgressWindow::ProgressWindow() {
    if (!RegisterProgressClass()) return;
    picture_ = static_cast<HBITMAP>(
        LoadImageA(ViewerModule(), MAKEINTRESOURCEA(kPictureId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kProgressWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kProgressHeight) / 2;
    const std::string title = ProgressTitle();
    hwnd_ = CreateWindowExA(0, kProgressClassName, title.c_str(), WS_POPUP | WS_VISIBLE, x, y, kProgressWidth,
                            kProgressHeight, nullptr, nullptr, ViewerModule(), nullptr);
    if (hwnd_ == nullptr) return;
    // The pointer is stored before the procedure is swapped, so the first message WindowProc gets
    // already finds its object.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressWindow::WindowProc));
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

ProgressWindow::~ProgressWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (picture_ != nullptr) DeleteObject(picture_);
}

void ProgressWindow::Set(int32_t percent) {
    percent_ = std::clamp(percent, 0, 100);
    if (hwnd_ == nullptr) return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    // UpdateWindow sends the paint straight to WindowProc, so the bar moves even before the caller
    // pumps.
    UpdateWindow(hwnd_);
}

void ProgressWindow::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            DestroyWindow(hwnd_);
            // Cleared so that neither a later Set nor the destructor uses the destroyed handle,
            // should the exit call return.
            hwnd_ = nullptr;
            SystemExitApplication(0);
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Sleep(kPumpPauseMs);
}

// The bar is drawn over the picture on the window, not into the picture,
// so each paint shows the percentage of that moment.
void ProgressWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (picture_ != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, picture_);
        BitBlt(dc, 0, 0, kProgressWidth, kProgressHeight, memory, 0, 0, SRCCOPY);
        // The picture must leave the memory DC, since the destructor cannot delete a bitmap that
        // is still selected.
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    const RECT bar = ProgressBarRect(percent_);
    if (bar.right > bar.left) {
        HBRUSH brush = CreateSolidBrush(kProgressBarColour);
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK ProgressWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            if (self != nullptr) {
                self->Paint();
                return 0;
            }
            break;
        case WM_CLOSE:
            // The window stays open here; the posted WM_QUIT makes Pump destroy it and end the
            // program.
            PostQuitMessage(0);
            return 0;
        case WM_NCHITTEST:
            // The system takes the whole frameless surface for a title bar, which is what makes it
            // draggable.
            return HTCAPTION;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace viewer
