// Player events: three numbers a host posts while a script runs, handed to
// the script procedure "TindrallEvent" after the next message pump. The
// delivery is per-frame work that a post signals (so a pump runs it only
// then), and the built-in class __tindrall__ empties the queue at the end
// of every run (its stop callback).
#ifndef ORBELIN_ENGINE_HOST_PLAYER_EVENTS_H
#define ORBELIN_ENGINE_HOST_PLAYER_EVENTS_H

#include <cstdint>

namespace engine::host {

constexpr int32_t kMaxPlayerEvents = 16;

// The block's postPlayerEvent: queues the event when fewer than
// kMaxPlayerEvents wait, and drops it otherwise.
void PostPlayerEvent(int32_t a, int32_t b, int32_t c);

// Number of events waiting.
int32_t WaitingPlayerEvents();

// Registers the class __tindrall__ (player side only).
void RegisterTindrallClass();

// The class's callbacks. Delivery takes every waiting event unless the
// object manager holds events back, and calls "TindrallEvent"(a, b, c) for
// each inside an event freeze; without that procedure, or when its
// parameters are not exactly three numbers ("%"), the events are dropped.
void DeliverPlayerEvents(int32_t reserved);
void ClearPlayerEvents();

}  // namespace engine::host

#endif
