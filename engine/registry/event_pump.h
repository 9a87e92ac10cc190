// The Video library's side of the message pump that ProcessEvents drives.
#ifndef ORBELIN_ENGINE_REGISTRY_EVENT_PUMP_H
#define ORBELIN_ENGINE_REGISTRY_EVENT_PUMP_H

#include "engine/registry/registry.h"

namespace engine::registry {

// The player window's pump, host window and keyboard state, from the Video
// library. Filled before any code of the engine runs.
extern const EventPump kVideoEventPump;

// The Video library's idle word (see VideoPumpIdleWord), which goes with
// kVideoEventPump. Also has the library raise kPumpWake in g_framePending
// whenever the word is 0.
const volatile int32_t* VideoIdleWord();

}  // namespace engine::registry

#endif
