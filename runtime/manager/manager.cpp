// The manager's own state beside the objects: start and release, the event
// freeze, the current layer, the frame period and the loaders' error mode.
#include "manager/manager.h"

#include "manager/display.h"
#include "manager/internal.h"
#include "manager/layers.h"

namespace pqmgr {
namespace {

// Holds the process-wide settings in one static record and serves them through small C functions.
// InitManager resets all but the error mode, while ReleaseManager restores the whole record after
// deleting the objects and layers. Getters work before InitManager, returning the defaults below.
struct ManagerState {
    int32_t eventFreezeCount = 0;
    int32_t currentLayer = 0;
    float framePeriodSeconds = kHeadlessFramePeriodSeconds;
    int32_t errorMode = 0;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

}  // namespace

int32_t ErrorMode() {
    return State().errorMode;
}

}  // namespace pqmgr

extern "C" {

PQMGR_API int32_t InitManager(void) {
    pqmgr::ManagerState& state = pqmgr::State();
    state.eventFreezeCount = 0;
    state.currentLayer = 0;
    // Read once here; GfxRefreshGet returns this stored value until the next InitManager or
    // ReleaseManager.
    state.framePeriodSeconds = pqmgr::DisplayFramePeriodSeconds();
    return 1;
}

PQMGR_API void ReleaseManager(void) {
    // Objects go first, so a layer that a destructor touches is still freed by the next call.
    DeleteAllObject(0);
    pqmgr::ReleaseLayers();
    pqmgr::State() = pqmgr::ManagerState{};
}

PQMGR_API int32_t CheckForError(int32_t mode) {
    int32_t& errorMode = pqmgr::State().errorMode;
    const int32_t previous = errorMode;
    errorMode = mode;
    return previous;
}

PQMGR_API int32_t GetEventFreeze(void) {
    return pqmgr::State().eventFreezeCount;
}

PQMGR_API void EventFreeze(int32_t hold) {
    int32_t& count = pqmgr::State().eventFreezeCount;
    if (hold != 0) {
        ++count;
    } else if (count > 0) {
        --count;
    }
}

PQMGR_API int32_t GetCurrentLayer(void) {
    return pqmgr::State().currentLayer;
}

PQMGR_API int32_t SetCurrentLayer(int32_t layer) {
    if (layer < 0 || layer >= kPqLayerCount) return 0;
    pqmgr::State().currentLayer = layer;
    return 1;
}

PQMGR_API float GfxRefreshGet(void) {
    return pqmgr::State().framePeriodSeconds;
}

PQMGR_API void ResetEventKeyboard(int32_t /*reserved*/) {}

}  // extern "C"
