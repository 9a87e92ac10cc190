// ProcessEvents reaches the player window through the Video library.
#include "engine/registry/event_pump.h"
#include "video/video.h"

namespace engine::registry {

const EventPump kVideoEventPump = {VideoProcessMessage, VideoGetParent, KeyboardGetScanCodeState};

}  // namespace engine::registry
