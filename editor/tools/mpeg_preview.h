// The MPEG preview of the tool pages: plays a video through the Mpeg
// library into a rectangle of a window. The object display creates it for
// a video file; a static view only takes the first picture from it.
//
// What it decides lives here and is tested natively; the window side gives
// it a VideoSurface (an off-screen picture of the video's size that it
// copies to the window: DirectDraw, or GDI where DirectDraw cannot be had)
// and a FrameTimer (a window-message timer), both on the user-interface
// thread.
#ifndef ORBELIN_EDITOR_TOOLS_MPEG_PREVIEW_H
#define ORBELIN_EDITOR_TOOLS_MPEG_PREVIEW_H

#include <cstdint>
#include <optional>
#include <string>

#include "mpeg/mpeg.h"

namespace tools {

class VideoSurface {
public:
    virtual ~VideoSurface() = default;

    // The window the pictures go to, clipped to it.
    virtual void SetWindow(void* window) = 0;
    // Makes the surfaces for a picture of this size, releasing any held
    // before; true when the off-screen picture exists afterwards.
    virtual bool Create(int width, int height) = 0;
    virtual void Release() = 0;
    virtual bool Exists() const = 0;
    // Restores surfaces the display lost (after a mode change, say).
    virtual void RestoreLost() = 0;

    struct Locked {
        void* pixels;
        int32_t pitchBytes;
    };
    // The whole off-screen picture for writing; nothing when it cannot be
    // locked now.
    virtual std::optional<Locked> Lock() = 0;
    virtual void Unlock() = 0;
    // Bits per pixel of the off-screen picture: 15 (x555), 16 (565), 24,
    // 32, or 0 when unknown or not RGB.
    virtual int PixelDepth() = 0;
    // Copies the off-screen picture into the window with its top-left corner
    // at (x, y) of the client area.
    virtual void Present(int x, int y) = 0;
};

class FrameTimer {
public:
    virtual ~FrameTimer() = default;
    virtual void SetIntervalMs(unsigned intervalMs) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// The timer interval for a rate in frames per 1001 seconds (33 ms for
// 30000, 29.97 frames per second); 0, no timer, for a rate of 0.
unsigned FrameIntervalMs(int32_t rate);
// The library's pixel kind for a surface depth: 15 and 16 bits as the
// display lays them out, 32 bits, and 0 (nothing is written) for others.
int32_t PixelKindForDepth(int depth);
// "m' ss''": whole minutes, then the whole seconds left, two digits
// (65.4 s give "1' 05''").
std::string PositionText(double seconds);

// The Part's component; it owns the video handle.
class TPqMpeg {
public:
    TPqMpeg(VideoSurface& surface, FrameTimer& timer);
    TPqMpeg(const TPqMpeg&) = delete;
    TPqMpeg& operator=(const TPqMpeg&) = delete;
    // Stops the timer, stops and closes the video, releases the surfaces.
    ~TPqMpeg();

    bool Open(const std::string& path);
    bool IsOpen() const { return video_ != nullptr; }
    // Plays the video just long enough to write its first picture.
    bool GrabFirstPicture(void* pixels, int32_t pitchBytes, int32_t kind);
    void SetWindow(void* window) { surface_.SetWindow(window); }
    void SetOffset(int x, int y) {
        offsetX_ = x;
        offsetY_ = y;
    }
    // Starts playback (paused when asked), makes the surfaces and starts the
    // frame timer at the video's rate.
    void Play(bool startPaused);
    // 0 play, 1 pause, 2 resume, 3 stop; other values do nothing.
    void Control(uint8_t command);
    void Seek(int32_t seconds);

    int32_t Position();  // whole seconds
    int32_t Duration() const;
    int32_t FrameNumber();
    std::string PositionText();
    int32_t VideoWidth() const { return IsOpen() ? info_.width : 0; }
    int32_t VideoHeight() const { return IsOpen() ? info_.height : 0; }

    // A timer tick: the picture due now, if any, into the surface and onto
    // the window.
    void FrameTick();
    // The view's paint: the last picture again, without decoding.
    void Repaint();

private:
    VideoSurface& surface_;
    FrameTimer& timer_;
    MpegVideo* video_ = nullptr;
    MpegInfo info_{};
    int offsetX_ = 0;
    int offsetY_ = 0;
};

}  // namespace tools

#endif
