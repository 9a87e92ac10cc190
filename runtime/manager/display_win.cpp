// The frame period of the primary display on Windows.
#include <windows.h>

#include "manager/display.h"

namespace pqmgr {

float DisplayFramePeriodSeconds() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // A frequency of 0 or 1 stands for the hardware's default rate, which
    // the system does not tell.
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
        return 1.0f / static_cast<float>(mode.dmDisplayFrequency);
    }
    return kHeadlessFramePeriodSeconds;
}

}  // namespace pqmgr
