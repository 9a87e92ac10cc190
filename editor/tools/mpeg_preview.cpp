// The MPEG preview's rules: playback control, the frame timer, positions
// and the picture of each tick.
#include "editor/tools/mpeg_preview.h"

#include <cmath>
#include <cstdio>

namespace tools {

unsigned FrameIntervalMs(int32_t rate) {
    return rate > 0 ? static_cast<unsigned>(1001000 / rate) : 0;
}

int32_t PixelKindForDepth(int depth) {
    switch (depth) {
        case 15:
            return MPEG_PIXEL_15;
        case 16:
            return MPEG_PIXEL_16;
        case 32:
            // A 32-bit display shows the video too: the library writes that
            // layout as well.
            return MPEG_PIXEL_32;
        default:
            return 0;
    }
}

std::string PositionText(double seconds) {
    // Whole seconds first, so 61 s read 1' 01'' and not what a fraction of
    // a minute rounds down to.
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    const long minutes = whole / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%ld' %02ld''", minutes, whole - 60 * minutes);
    return text;
}

TPqMpeg::TPqMpeg(VideoSurface& surface, FrameTimer& timer) : surface_(surface), timer_(timer) {
    timer_.SetEnabled(false);
}

TPqMpeg::~TPqMpeg() {
    timer_.SetEnabled(false);
    MpegApiStop(video_);
    MpegApiDelete(video_);
    video_ = nullptr;
    surface_.Release();
}

bool TPqMpeg::Open(const std::string& path) {
    MpegVideo* video = MpegApiOpen(path.c_str());
    if (video == nullptr) return false;
    MpegApiDelete(video_);
    video_ = video;
    info_ = MpegApiGetInfo(video_);
    return true;
}

bool TPqMpeg::GrabFirstPicture(void* pixels, int32_t pitchBytes, int32_t kind) {
    if (!IsOpen()) return false;
    MpegApiPlay(video_);
    MpegApiGetNextPicture(video_, pixels, pitchBytes, kind);
    MpegApiStop(video_);
    return true;
}

void TPqMpeg::Play(bool startPaused) {
    if (!IsOpen()) return;
    // The surfaces come first: making the first ones can take seconds, which
    // would otherwise pass on the video's clock and skip its start.
    surface_.Create(info_.width, info_.height);
    MpegApiPlay(video_);
    if (startPaused) MpegApiPause(video_);
    const unsigned interval = FrameIntervalMs(info_.rate);
    if (interval == 0) return;
    timer_.SetIntervalMs(interval);
    timer_.SetEnabled(true);
}

void TPqMpeg::Control(uint8_t command) {
    if (!IsOpen()) return;
    switch (command) {
        case 0:
            MpegApiPlay(video_);
            break;
        case 1:
            MpegApiPause(video_);
            break;
        case 2:
            MpegApiResume(video_);
            break;
        case 3:
            MpegApiStop(video_);
            break;
        default:
            break;
    }
}

void TPqMpeg::Seek(int32_t seconds) {
    if (IsOpen()) MpegApiSetTime(video_, static_cast<float>(seconds));
}

int32_t TPqMpeg::Position() {
    return IsOpen() ? static_cast<int32_t>(MpegApiGetTime(video_)) : 0;
}

int32_t TPqMpeg::Duration() const {
    return IsOpen() ? static_cast<int32_t>(info_.duration) : 0;
}

int32_t TPqMpeg::FrameNumber() {
    if (!IsOpen()) return 0;
    return static_cast<int32_t>(static_cast<double>(MpegApiGetTime(video_)) * info_.rate / 1001.0);
}

std::string TPqMpeg::PositionText() {
    return IsOpen() ? tools::PositionText(MpegApiGetTime(video_)) : std::string();
}

void TPqMpeg::FrameTick() {
    if (!IsOpen() || !surface_.Exists()) return;
    surface_.RestoreLost();
    // A surface that cannot be locked now is left alone: the picture stays
    // due and comes with a later tick.
    const std::optional<VideoSurface::Locked> locked = surface_.Lock();
    if (!locked) return;
    const int32_t kind = PixelKindForDepth(surface_.PixelDepth());
    const bool written = MpegApiGetNextPicture(video_, locked->pixels, locked->pitchBytes, kind) != 0;
    surface_.Unlock();
    if (written) surface_.Present(offsetX_, offsetY_);
}

void TPqMpeg::Repaint() {
    if (!surface_.Exists()) return;
    surface_.RestoreLost();
    surface_.Present(offsetX_, offsetY_);
}

}  // namespace tools
