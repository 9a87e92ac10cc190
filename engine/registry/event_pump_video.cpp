// ProcessEvents reaches the player window through the Video library.
#include "engine/registry/event_pump.h"
#include "video/video.h"

namespace engine::registry {
namespace {

// The Video library may stay loaded after the engine is unloaded (a host
// that loads the engine for each run), so it must stop writing into the
// engine's word before the word goes.
struct WakeWordRelease {
    WakeWordRelease() = default;
    ~WakeWordRelease() { VideoSetPumpWake(nullptr, 0); }
    WakeWordRelease(const WakeWordRelease&) = delete;
    WakeWordRelease& operator=(const WakeWordRelease&) = delete;
};
const WakeWordRelease wakeWordRelease;

}  // namespace

const EventPump kVideoEventPump = {VideoProcessMessage, VideoGetParent, KeyboardGetScanCodeState};

const volatile int32_t* VideoIdleWord() {
    VideoSetPumpWake(&g_framePending, kPumpWake);
    return VideoPumpIdleWord();
}

}  // namespace engine::registry
