// Without a display the manager paces frames as a common 60 Hz screen does.
#include "manager/display.h"

namespace pqmgr {

float DisplayFramePeriodSeconds() {
    return kHeadlessFramePeriodSeconds;
}

}  // namespace pqmgr
