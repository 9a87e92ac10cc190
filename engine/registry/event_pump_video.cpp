// ProcessEvents reaches the player window through the Video library.
#include "engine/registry/event_pump.h"
#include "video/video.h"

namespace engine::registry {

const EventPump kVideoEventPump = {VideoProcessMessage, VideoGetParent, KeyboardGetScanCodeState};

const volatile int32_t* VideoIdleWord() {
    VideoSetPumpWake(&g_framePending, kPumpWake);
    return VideoPumpIdleWord();
}

}  // namespace engine::registry
