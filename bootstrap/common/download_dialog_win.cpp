/*
 * Draws the animation frames and the logo in memory, shows them in a modeless dialog, and lets the
 * install flow drive that dialog from the same thread. OpenDialog paints the frames and creates
 * the window, whose timer then copies one frame per tick. Nothing moves or reacts unless the flow
 * keeps calling PumpMessages, which also turns a confirmed cancel into a lasting false.
 * CloseDialog frees the window and bitmaps, after which the status, progress and checkbox calls
 * still work without a window.
 */
#include "bootstrap/common/download_dialog_win.h"

#include <commctrl.h>

#include <cmath>
#include <string>

#include "base/windows_error_win.h"

namespace bootstrap {

namespace {

constexpr UINT_PTR kAnimationTimer = 1;
constexpr int kLogoWidth = 100;
constexpr int kLogoHeight = 60;

UINT BoxStyle(Box box) {
    switch (box) {
        case Box::kWarningYesNo:
            return MB_YESNO | MB_ICONWARNING;
        case Box::kErrorYesNo:
            return MB_YESNO | MB_ICONERROR;
        case Box::kErrorRetryCancel:
            return MB_RETRYCANCEL | MB_ICONERROR;
        case Box::kError:
            return MB_OK | MB_ICONERROR;
        case Box::kInformation:
            return MB_OK | MB_ICONINFORMATION;
    }
    return MB_OK;
}

// A top-down 32-bit picture the caller paints pixel by pixel.
HBITMAP NewPicture(int width, int height, uint32_t*& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, and 32-bit rows need no padding, so a pixel is at y
    // * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory belongs to the bitmap and goes with its DeleteObject; on failure both
    // picture and pixels are null.
    HBITMAP picture = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    return picture;
}

// Packs red into the high byte, as the bitmap stores it and unlike the RGB macro: Rgb(255, 210,
// 60) gives 0xFFD23C. Channels are clamped to 0..255 first, so a sum that runs over cannot spill
// into its neighbour.
uint32_t Rgb(double r, double g, double b) {
    const auto channel = [](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// One frame of the animation: a band of light runs along a row of
// packages while a dot hops from the server on the left to the computer on
// the right; frame / count of the way through the cycle.
HBITMAP AnimationFrame(int width, int height, int frame, int count) {
    uint32_t* pixels = nullptr;
    HBITMAP picture = NewPicture(width, height, pixels);
    if (picture == nullptr) return nullptr;
    // Stays below 1, so the last frame leads into the first: four frames give 0, 0.25, 0.5 and
    // 0.75. At width 120 the dot is then at x 12, 36, 60 and 84.
    const double phase = static_cast<double>(frame) / count;
    const double dotX = 12 + phase * (width - 24);
    // Half a sine wave: the dot starts at mid-height and is highest at phase 0.5, since a smaller
    // y is further up.
    const double dotY = height * 0.5 - std::sin(phase * 3.14159265) * height * 0.3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double fx = static_cast<double>(x) / width;
            const double fy = static_cast<double>(y) / height;
            // Ranges from 0 to 1 with two crests across the width; a full cycle moves them by
            // exactly two periods, so the loop has no jump.
            double band = std::cos((fx - phase) * 6.2831853 * 2) * 0.5 + 0.5;
            uint32_t colour = Rgb(30 + 40 * fy, 60 + 50 * fy + 40 * band, 120 + 80 * band);
            const bool server = x < 10 && fy > 0.25 && fy < 0.8;
            const bool computer = x >= width - 14 && x < width - 2 && fy > 0.35 && fy < 0.7;
            if (server || computer) colour = Rgb(220, 220, 230);
            const double dx = x - dotX, dy = y - dotY;
            // A disc of radius 4, tested last so that it covers the server and computer boxes.
            if (dx * dx + dy * dy < 16) colour = Rgb(255, 210, 60);
            pixels[y * width + x] = colour;
        }
    }
    return picture;
}

// The logo: the suite's name drawn over a soft gradient.
HBITMAP Logo(HWND dialog) {
    uint32_t* pixels = nullptr;
    HBITMAP picture = NewPicture(kLogoWidth, kLogoHeight, pixels);
    if (picture == nullptr) return nullptr;
    for (int y = 0; y < kLogoHeight; ++y)
        for (int x = 0; x < kLogoWidth; ++x) pixels[y * kLogoWidth + x] = Rgb(240 - y, 240 - y, 255);
    HDC screen = ::GetDC(dialog);
    HDC memory = ::CreateCompatibleDC(screen);
    // The old bitmap is selected back before the DC is deleted, since a bitmap still held by a DC
    // cannot be freed or selected into another one.
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, RGB(20, 40, 120));
    ::SelectObject(memory, ::GetStockObject(DEFAULT_GUI_FONT));
    RECT area{0, 0, kLogoWidth, kLogoHeight};
    ::DrawTextA(memory, "Orbelin", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(dialog, screen);
    return picture;
}

}  // namespace

DownloadDialog::DownloadDialog(HINSTANCE instance, const DialogLook& look)
    : instance_(instance), look_(look) {}

DownloadDialog::~DownloadDialog() {
    CloseDialog();
}

INT_PTR CALLBACK DownloadDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception must not unwind through the system code that calls this procedure.
    try {
        // lParam is the this pointer given to CreateDialogParamA; it is kept in the window so that
        // later messages find their object.
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            reinterpret_cast<DownloadDialog*>(lParam)->OnInit(dialog);
            return TRUE;
        }
        auto* self = reinterpret_cast<DownloadDialog*>(::GetWindowLongPtrA(dialog, DWLP_USER));
        // Messages can arrive before WM_INITDIALOG, when no object is stored yet.
        if (self == nullptr) return FALSE;
        switch (message) {
            case WM_TIMER:
                if (wParam == kAnimationTimer) self->DrawNextFrame();
                return TRUE;
            // Yes only posts WM_QUIT; the window stays until the flow sees PumpMessages return
            // false and calls CloseDialog or destroys the object.
            case WM_CLOSE:
                if (::MessageBoxA(dialog, "Are your sure  you want to cancel the installation ?", "Warning",
                                  MB_YESNO | MB_ICONWARNING) == IDYES)
                    ::PostQuitMessage(0);
                return TRUE;
            default:
                return FALSE;
        }
    } catch (...) {
        return FALSE;
    }
}

void DownloadDialog::OnInit(HWND dialog) {
    // Set here, while CreateDialogParamA is still running, which is why OpenDialog never assigns
    // it.
    dialog_ = dialog;
    ::SendDlgItemMessageA(dialog, kProgressId, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SendDlgItemMessageA(dialog, kProgressId, PBM_SETPOS, 0, 0);
    ::CheckDlgButton(dialog, kAutomaticId, BST_CHECKED);
    // LoadIconA returns a shared icon, so CloseDialog does not destroy it.
    icon_ = ::LoadIconA(instance_, MAKEINTRESOURCEA(kIconId));
    // This window's own icon: the dialog class is shared with every
    // message box of the program.
    if (icon_ != nullptr) {
        ::SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        ::SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    if (look_.withLogo) {
        logo_ = Logo(dialog);
        ::SendDlgItemMessageA(dialog, kLogoId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));
    }
    if (!frames_.empty())
        ::SendDlgItemMessageA(dialog, kAnimationId, STM_SETIMAGE, IMAGE_BITMAP,
                              reinterpret_cast<LPARAM>(frames_[0]));
}

// Paints straight onto the picture control, whose own image remains frame 0; a repaint of the
// control therefore shows frame 0 until the next tick.
void DownloadDialog::DrawNextFrame() {
    if (frames_.empty()) return;
    HWND picture = ::GetDlgItem(dialog_, kAnimationId);
    HDC target = ::GetDC(picture);
    HDC memory = ::CreateCompatibleDC(target);
    HGDIOBJ old = ::SelectObject(memory, frames_[static_cast<size_t>(nextFrame_)]);
    ::BitBlt(target, 0, 0, look_.frameWidth, look_.frameHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(picture, target);
    // Wraps at the frames really made, which can be fewer than frameCount because OpenDialog skips
    // failed ones.
    nextFrame_ = (nextFrame_ + 1) % static_cast<int>(frames_.size());
}

base::Status DownloadDialog::OpenDialog() {
    // Frames come before the window because OnInit, called during its creation, shows the first
    // one. If creation fails they are kept until CloseDialog.
    for (int i = 0; i < look_.frameCount; ++i) {
        if (HBITMAP frame = AnimationFrame(look_.frameWidth, look_.frameHeight, i, look_.frameCount))
            frames_.push_back(frame);
    }
    HWND dialog = ::CreateDialogParamA(instance_, MAKEINTRESOURCEA(kDialogId), nullptr, DialogProc,
                                       reinterpret_cast<LPARAM>(this));
    if (dialog == nullptr) return base::Status::Error(base::WindowsErrorText(::GetLastError()));
    ::ShowWindow(dialog, SW_SHOW);
    ::SetTimer(dialog, kAnimationTimer, look_.timerMs, nullptr);
    return {};
}

// Can be called again, as the destructor does after an explicit close: the list is emptied and
// each handle is set to null once freed.
void DownloadDialog::CloseDialog() {
    for (HBITMAP frame : frames_) ::DeleteObject(frame);
    frames_.clear();
    if (dialog_ != nullptr) {
        ::KillTimer(dialog_, kAnimationTimer);
        ::DestroyWindow(dialog_);
        dialog_ = nullptr;
    }
    if (logo_ != nullptr) ::DeleteObject(logo_);
    logo_ = nullptr;
}

// Also reached from the download worker through Downloads::Show. Setting the text then waits for
// the dialog's thread to handle the message, so that thread must keep pumping while a worker runs.
void DownloadDialog::ShowStatus(std::string_view text) {
    if (dialog_ == nullptr) return;
    const std::string line(text);
    ::SetDlgItemTextA(dialog_, kStatusId, line.c_str());
}

// percent is on the 0 to 100 scale set in OnInit.
void DownloadDialog::SetProgress(int percent) {
    if (dialog_ != nullptr)
        ::SendDlgItemMessageA(dialog_, kProgressId, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

// Handles what is queued and returns without waiting. Once WM_QUIT has been seen, quit_ stays set
// and every later call returns false at once.
bool DownloadDialog::PumpMessages() {
    MSG message;
    while (!quit_ && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit_ = true;
            break;
        }
        // IsDialogMessageA handles keys such as Tab and dispatches the message itself, so
        // dispatching it again would deliver it twice.
        if (dialog_ != nullptr && ::IsDialogMessageA(dialog_, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return !quit_;
}

bool DownloadDialog::Ask(std::string_view text, std::string_view title, Box box) {
    const std::string message(text), caption(title);
    const int answer = ::MessageBoxA(dialog_, message.c_str(), caption.c_str(), BoxStyle(box));
    // No, Cancel, OK and a box that could not be shown (0) all count as false.
    return answer == IDYES || answer == IDRETRY;
}

void DownloadDialog::Tell(std::string_view text, std::string_view title, Box box) {
    const std::string message(text), caption(title);
    ::MessageBoxA(dialog_, message.c_str(), caption.c_str(), BoxStyle(box));
}

bool DownloadDialog::AutomaticInstall() {
    // Without a window there is no box to untick, so the answer is the same as its initial ticked
    // state.
    return dialog_ == nullptr || ::IsDlgButtonChecked(dialog_, kAutomaticId) == BST_CHECKED;
}

// Sleeps between messages and returns only after WM_QUIT; the queue is drained before each wait,
// because WaitMessage wakes only for new messages.
void DownloadDialog::WaitUntilClosed() {
    while (PumpMessages()) ::WaitMessage();
}

}  // namespace bootstrap
