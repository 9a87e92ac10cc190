// DirectDraw and GDI surfaces of the MPEG preview.
#include "editor/tools/mpeg_surface_win.h"

#include <ddraw.h>

namespace tools {

namespace {

using DirectDrawCreateFunction = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

// DirectDrawCreate from "DDraw.dll", loaded once for the program's life.
DirectDrawCreateFunction FindDirectDrawCreate() {
    // The static keeps a failure too: when the library or the function is missing, null is
    // remembered and later calls do not search again. The library is not unloaded, so the pointer
    // stays valid.
    static const DirectDrawCreateFunction create = []() -> DirectDrawCreateFunction {
        HMODULE library = LoadLibraryA("DDraw.dll");
        if (library == nullptr) return nullptr;
        return reinterpret_cast<DirectDrawCreateFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreate")));
    }();
    return create;
}

// Takes the pointer by reference and clears it, so a second release of the same member does
// nothing.
template <typename T>
void ReleaseInterface(T*& pointer) {
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
}

}  // namespace

// The COM references one Create collects. A null member means it is not held, which is why each
// failed call in Create resets its pointer before returning.
struct DirectDrawVideoSurface::Interfaces {
    LPDIRECTDRAW directDraw = nullptr;
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWCLIPPER clipper = nullptr;
    LPDIRECTDRAWSURFACE offscreen = nullptr;
};

DirectDrawVideoSurface::DirectDrawVideoSurface() : interfaces_(std::make_unique<Interfaces>()) {}

DirectDrawVideoSurface::~DirectDrawVideoSurface() {
    // The members are raw COM pointers, so deleting the struct alone would not give up their
    // references.
    Release();
}

// Builds the chain DirectDraw object, primary surface, clipper, off-screen surface. SetWindow has
// to come first, as a null window fails at once. After a failure part-way the interfaces made so
// far stay held until the next Release, which Create and the destructor also call.
bool DirectDrawVideoSurface::Create(int width, int height) {
    Release();
    const DirectDrawCreateFunction create = FindDirectDrawCreate();
    if (create == nullptr || window_ == nullptr || width < 1 || height < 1) return false;
    Interfaces& i = *interfaces_;
    if (FAILED(create(nullptr, &i.directDraw, nullptr))) {
        i.directDraw = nullptr;
        return false;
    }
    // DirectDraw wants the cooperative level set before surfaces are made; the normal level shares
    // the screen with other windows.
    if (FAILED(i.directDraw->SetCooperativeLevel(window_, DDSCL_NORMAL))) return false;
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(i.directDraw->CreateSurface(&description, &i.primary, nullptr))) {
        i.primary = nullptr;
        return false;
    }
    if (FAILED(i.directDraw->CreateClipper(0, &i.clipper, nullptr))) {
        i.clipper = nullptr;
        return false;
    }
    // The primary surface is the whole screen, so without the clipper a blit would also paint over
    // windows lying in front of this one.
    if (FAILED(i.clipper->SetHWnd(0, window_)) || FAILED(i.primary->SetClipper(i.clipper))) return false;
    description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    // No pixel format is asked for, so the surface takes the display's own; PixelDepth finds out
    // afterwards which one that is.
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    description.dwWidth = static_cast<DWORD>(width);
    description.dwHeight = static_cast<DWORD>(height);
    if (FAILED(i.directDraw->CreateSurface(&description, &i.offscreen, nullptr))) {
        i.offscreen = nullptr;
        return false;
    }
    width_ = width;
    height_ = height;
    // Set last, once the whole chain stands, so a partly built one does not leave it pointing at a
    // surface.
    offscreen_ = i.offscreen;
    return true;
}

void DirectDrawVideoSurface::Release() {
    Interfaces& i = *interfaces_;
    ReleaseInterface(i.clipper);
    ReleaseInterface(i.primary);
    ReleaseInterface(i.offscreen);
    ReleaseInterface(i.directDraw);
    offscreen_ = nullptr;
}

void DirectDrawVideoSurface::RestoreLost() {
    Interfaces& i = *interfaces_;
    // Restore brings back the surface memory but not the picture in it; the contents are undefined
    // until the next picture is written.
    if (i.offscreen != nullptr && i.offscreen->IsLost() == DDERR_SURFACELOST) i.offscreen->Restore();
    if (i.primary != nullptr && i.primary->IsLost() == DDERR_SURFACELOST) i.primary->Restore();
}

std::optional<VideoSurface::Locked> DirectDrawVideoSurface::Lock() {
    if (!Exists()) return std::nullopt;
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    // The wait flag matters because Present may have started an asynchronous blit that is still
    // reading this surface. A null rectangle locks the whole picture.
    if (FAILED(interfaces_->offscreen->Lock(nullptr, &description, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return std::nullopt;
    // The driver chooses the pitch, which may be more than the width times the pixel size, so rows
    // must be stepped by it.
    return Locked{description.lpSurface, static_cast<int32_t>(description.lPitch)};
}

void DirectDrawVideoSurface::Unlock() {
    if (Exists()) interfaces_->offscreen->Unlock(nullptr);
}

int DirectDrawVideoSurface::PixelDepth() {
    if (!Exists()) return 0;
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    if (FAILED(interfaces_->offscreen->GetPixelFormat(&format)) || !(format.dwFlags & DDPF_RGB)) return 0;
    const int bits = static_cast<int>(format.dwRGBBitCount);
    // Both layouts can report 16 bits, so the masks decide: 0x7C00 + 0x03E0 + 0x001F is 0x7FFF for
    // 555, while 565 adds up to 0xFFFF and stays 16.
    if (bits == 16 && format.dwRBitMask + format.dwGBitMask + format.dwBBitMask == 0x7FFF) return 15;
    return bits;
}

void DirectDrawVideoSurface::Present(int x, int y) {
    if (!Exists() || window_ == nullptr) return;
    // Blits to the primary surface use screen coordinates. With the client area at (100, 200), an
    // offset of (7, 9) and a 48 x 32 video, the target is (107, 209) to (155, 241).
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    RECT target{origin.x + x, origin.y + y, origin.x + x + width_, origin.y + y + height_};
    // An asynchronous blit is what the preview wants; a driver that offers
    // none gets a waiting one.
    if (FAILED(interfaces_->primary->Blt(&target, interfaces_->offscreen, nullptr, DDBLT_ASYNC, nullptr)))
        interfaces_->primary->Blt(&target, interfaces_->offscreen, nullptr, DDBLT_WAIT, nullptr);
}

bool GdiVideoSurface::Create(int width, int height) {
    Release();
    if (width < 1 || height < 1) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as the library writes
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) return false;
    // GDI allocates the pixels and stores their address in bits_; they live as long as the bitmap.
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ == nullptr) {
        Release();
        return false;
    }
    // The DC's first bitmap is kept so that Release can put it back.
    previous_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
}

void GdiVideoSurface::Release() {
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // in first, then the bitmap and the DC are deleted.
    if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
}

std::optional<VideoSurface::Locked> GdiVideoSurface::Lock() {
    if (!Exists()) return std::nullopt;
    GdiFlush();  // GDI may still be reading the bits for the last copy
    // Rows of 32-bit pixels already end on the 4-byte boundary a DIB needs, so there is no
    // padding: 48 pixels make 192 bytes.
    return Locked{bits_, width_ * 4};
}

// The bits stay mapped for the bitmap's whole life, so there is nothing to give back.
void GdiVideoSurface::Unlock() {}

void GdiVideoSurface::Present(int x, int y) {
    if (!Exists() || window_ == nullptr) return;
    HDC target = GetDC(window_);
    if (target == nullptr) return;
    BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
    ReleaseDC(window_, target);
}

// Both get the window because which of them will be used is decided later, in Create.
void WindowVideoSurface::SetWindow(void* window) {
    directDraw_.SetWindow(window);
    gdi_.SetWindow(window);
}

// Tries DirectDraw first and falls back to GDI. Release has cleared active_, so it stays null when
// both fail.
bool WindowVideoSurface::Create(int width, int height) {
    Release();
    if (directDraw_.Create(width, height)) {
        active_ = &directDraw_;
    } else if (gdi_.Create(width, height)) {
        active_ = &gdi_;
    }
    return active_ != nullptr;
}

void WindowVideoSurface::Release() {
    // Both are released, not just the active one, since a DirectDraw attempt that failed part-way
    // may still hold interfaces while GDI is in use.
    directDraw_.Release();
    gdi_.Release();
    active_ = nullptr;
}

void WindowVideoSurface::RestoreLost() {
    if (active_ != nullptr) active_->RestoreLost();
}

std::optional<VideoSurface::Locked> WindowVideoSurface::Lock() {
    return active_ != nullptr ? active_->Lock() : std::nullopt;
}

void WindowVideoSurface::Unlock() {
    if (active_ != nullptr) active_->Unlock();
}

int WindowVideoSurface::PixelDepth() {
    return active_ != nullptr ? active_->PixelDepth() : 0;
}

void WindowVideoSurface::Present(int x, int y) {
    if (active_ != nullptr) active_->Present(x, y);
}

WindowVideoSurface::Way WindowVideoSurface::Using() const {
    if (active_ == &directDraw_) return Way::kDirectDraw;
    if (active_ == &gdi_) return Way::kGdi;
    return Way::kNone;
}

// The timer starts disabled, so no tick can arrive before the callback is set in the body. The
// 1000 ms hold until SetIntervalMs replaces them, which TPqMpeg::Play does before enabling the
// timer.
MessageFrameTimer::MessageFrameTimer(std::function<void()> onTick)
    : timer_({.intervalMs = 1000, .enabled = false}) {
    timer_.onTimer = std::move(onTick);
}

}  // namespace tools
