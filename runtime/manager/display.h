// What the manager asks of the display: one implementation for Windows and
// one for hosts without a display.
#ifndef ORBELIN_RUNTIME_MANAGER_DISPLAY_H
#define ORBELIN_RUNTIME_MANAGER_DISPLAY_H

namespace pqmgr {

constexpr float kHeadlessFramePeriodSeconds = 1.0f / 60.0f;

// The time between two frames of the display, in seconds.
float DisplayFramePeriodSeconds();

}  // namespace pqmgr

#endif
