// The picture is drawn from its pixels as a top-down 32-bit DIB; the
// background is painted around it only, so a repaint does not flicker.
#include "ui/win/picture_win.h"

#include "ui/win/canvas_win.h"

namespace ui {
namespace {

// Shows a picture from its own copy of the pixels, so callers may free theirs. Both ways of
// loading end in SetPixels, which checks its input before it replaces the old picture. Changes
// only mark the window invalid, and Paint later draws from the stored pixels, size and fit. An
// empty pixels_ means no picture and leaves just the background.
constexpr char kPictureClass[] = "OrbelinPicture";

// The same layout serves for reading in SetBitmap and drawing in Paint, so the row order matches.
// At 32 bits a row needs no padding, which lets a plain vector of width * height values hold the
// picture.
BITMAPINFO DibInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

Picture::Picture(Control& parent, const CreateArgs& args) : Control(&parent, args), fit_(args.fit) {
    RegisterOwnClass(kPictureClass, CS_DBLCLKS);
    CreateHandle(kPictureClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0);
}

bool Picture::SetPixels(int width, int height, std::span<const uint32_t> pixels) {
    if (width <= 0 || height <= 0) return false;
    // In 64 bits because the product can exceed an int: 70000 * 70000 is 4,900,000,000.
    const auto count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels.size() != count) return false;
    pixels_.assign(pixels.begin(), pixels.end());
    width_ = width;
    height_ = height;
    Invalidate();
    return true;
}

bool Picture::SetBitmap(HBITMAP bitmap) {
    BITMAP header{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof(header), &header) != sizeof(header)) return false;
    if (header.bmWidth <= 0 || header.bmHeight <= 0) return false;
    const int height = header.bmHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(header.bmWidth) * static_cast<size_t>(height));
    BITMAPINFO info = DibInfo(header.bmWidth, height);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != height) return false;
    return SetPixels(header.bmWidth, height, pixels);
}

void Picture::Clear() {
    pixels_.clear();
    width_ = height_ = 0;
    Invalidate();
}

void Picture::SetFit(PictureFit fit) {
    fit_ = fit;
    Invalidate();
}

Rect Picture::Placement() const {
    const Size client = ClientSize();
    switch (fit_) {
        case PictureFit::kNatural:
            break;
        case PictureFit::kCenter:
            // Centring a 300-pixel picture in 200 pixels gives -50, so both sides lose 50.
            return {(client.width - width_) / 2, (client.height - height_) / 2, width_, height_};
        case PictureFit::kStretch:
            return {0, 0, client.width, client.height};
    }
    return {0, 0, width_, height_};
}

void Picture::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client{};
    GetClientRect(Handle(), &client);
    HBRUSH background = GetColor() ? CreateSolidBrush(*GetColor()) : GetSysColorBrush(COLOR_BTNFACE);
    const int saved = SaveDC(dc);
    if (!pixels_.empty()) {
        const Rect at = Placement();
        // Keeps the background fill off the picture's area; RestoreDC lifts this again, or the
        // picture itself would be clipped away.
        ExcludeClipRect(dc, at.left, at.top, at.Right(), at.Bottom());
    }
    FillRect(dc, &client, background);
    RestoreDC(dc, saved);
    // Only a brush made here is deleted; the one from GetSysColorBrush belongs to the system.
    if (GetColor()) DeleteObject(background);
    if (!pixels_.empty()) {
        const Rect at = Placement();
        const BITMAPINFO info = DibInfo(width_, height_);
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE requires the brush origin to be set again afterwards, or the brush pattern can
        // be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, at.left, at.top, at.width, at.height, 0, 0, width_, height_, pixels_.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(Handle(), &ps);
}

LRESULT Picture::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // Paint fills around the picture
        case WM_SIZE:
            // A natural-size picture stays at the top left, but the other fits move or scale it
            // with the window and need a full repaint.
            if (fit_ != PictureFit::kNatural) Invalidate();
            break;
        default:
            break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

}  // namespace ui
