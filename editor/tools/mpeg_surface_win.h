// The MPEG preview's surfaces and timer on Windows.
//
// DirectDrawVideoSurface is the preview's own way: an off-screen DirectDraw
// surface in the display's layout that is blitted onto the primary surface,
// clipped to the window. DirectDraw is looked up by name when first needed;
// where it cannot be had or refuses a surface, GdiVideoSurface does the same
// with a 32-bit DIB section copied into the window's DC. WindowVideoSurface
// tries the first and falls back to the second.
#ifndef ORBELIN_EDITOR_TOOLS_MPEG_SURFACE_WIN_H
#define ORBELIN_EDITOR_TOOLS_MPEG_SURFACE_WIN_H

#include <windows.h>

#include <memory>

#include "editor/tools/mpeg_preview.h"
#include "ui/win/timer_win.h"

namespace tools {

class DirectDrawVideoSurface final : public VideoSurface {
public:
    DirectDrawVideoSurface();
    ~DirectDrawVideoSurface() override;

    void SetWindow(void* window) override { window_ = static_cast<HWND>(window); }
    bool Create(int width, int height) override;
    void Release() override;
    bool Exists() const override { return offscreen_ != nullptr; }
    void RestoreLost() override;
    std::optional<Locked> Lock() override;
    void Unlock() override;
    int PixelDepth() override;
    void Present(int x, int y) override;

private:
    struct Interfaces;
    HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Interfaces> interfaces_;
    void* offscreen_ = nullptr;  // the off-screen surface while it exists
};

class GdiVideoSurface final : public VideoSurface {
public:
    ~GdiVideoSurface() override { Release(); }

    void SetWindow(void* window) override { window_ = static_cast<HWND>(window); }
    bool Create(int width, int height) override;
    void Release() override;
    bool Exists() const override { return bitmap_ != nullptr; }
    void RestoreLost() override {}
    std::optional<Locked> Lock() override;
    void Unlock() override;
    int PixelDepth() override { return Exists() ? 32 : 0; }
    void Present(int x, int y) override;

private:
    HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// DirectDraw where it works, else GDI; says which one it is using.
class WindowVideoSurface final : public VideoSurface {
public:
    enum class Way { kNone, kDirectDraw, kGdi };

    void SetWindow(void* window) override;
    bool Create(int width, int height) override;
    void Release() override;
    bool Exists() const override { return active_ != nullptr && active_->Exists(); }
    void RestoreLost() override;
    std::optional<Locked> Lock() override;
    void Unlock() override;
    int PixelDepth() override;
    void Present(int x, int y) override;

    Way Using() const;

private:
    DirectDrawVideoSurface directDraw_;
    GdiVideoSurface gdi_;
    VideoSurface* active_ = nullptr;
};

// The frame timer as a window-message timer of the user-interface thread.
class MessageFrameTimer final : public FrameTimer {
public:
    explicit MessageFrameTimer(std::function<void()> onTick);
    void SetIntervalMs(unsigned intervalMs) override { timer_.SetIntervalMs(intervalMs); }
    void SetEnabled(bool enabled) override { timer_.SetEnabled(enabled); }

private:
    ui::Timer timer_;
};

}  // namespace tools

#endif
