// The frame: the Sequencer's step, the update, pre-render and render passes
// of the objects' callbacks, and the present step. Passes only mark entries
// removed while they run and compact afterwards, so callbacks may add and
// remove callbacks (their own included) and delete objects at any point.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/export_guard.h"
#include "manager/internal.h"
#include "manager/layers.h"
#include "manager/manager.h"
#include "video/video.h"

namespace pqmgr {
namespace {

// One registration. An object may have several in one pass, and adding the same function twice
// makes it run twice.
struct CallBack {
    PqObjectId id;
    PqObjectCallBack fn;
    // Set in place of erasing. RunPass skips a marked entry, and a later Compact erases it.
    bool removed;
};

// The values index FrameState::passes and kCount gives its length, so kCount has to stay last.
enum class Pass { kUpdate, kPreRender, kRender, kCount };

struct FrameState {
    std::vector<CallBack> passes[static_cast<int>(Pass::kCount)];
    PqFrameStep sequencerStep = nullptr;
    bool sequencerActive = false;
    // Makes ManagerRunFrame refuse a call that comes from inside one of its own callbacks.
    bool inFrame = false;
    // What VideoSetFrameTick was last told, so that UpdateFramePump calls it only on a change.
    bool pumpOn = false;
    int32_t runningPasses = 0;  // compaction waits until no pass walks a list
};

FrameState& Frame() {
    static FrameState state;
    return state;
}

std::vector<CallBack>& List(Pass pass) {
    return Frame().passes[static_cast<int>(pass)];
}

// RunPass holds indices into these lists, and erasing would shift them onto other entries. While a
// pass runs this does nothing; ManagerRunFrame calls it again at the end of the frame.
void Compact() {
    if (Frame().runningPasses > 0) return;
    for (std::vector<CallBack>& list : Frame().passes) {
        std::erase_if(list, [](const CallBack& entry) { return entry.removed; });
    }
}

// Returns 0 for a null function or an unknown id. The first live entry starts the frame tick
// through UpdateFramePump.
int32_t Add(Pass pass, PqObjectId id, PqObjectCallBack fn) {
    if (fn == nullptr || Objects().Find(id) == nullptr) return 0;
    List(pass).push_back({id, fn, false});
    UpdateFramePump();
    return 1;
}

// Marks id's entries in this pass alone. Between frames Compact erases them at once; during a pass
// they stay in the list, but UpdateFramePump already counts them as gone.
void Release(Pass pass, PqObjectId id) {
    for (CallBack& entry : List(pass)) {
        if (entry.id == id) entry.removed = true;
    }
    Compact();
    UpdateFramePump();
}

// The order a pass runs its entries in, fixed when the pass starts: entries
// added meanwhile wait for the next frame.
std::vector<size_t> RunOrder(Pass pass) {
    const std::vector<CallBack>& list = List(pass);
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Update and pre-render callbacks run in the order they were added.
    if (pass != Pass::kRender) return order;
    struct Key {
        int32_t display;
        uint64_t serial;
    };
    // Looked up once before sorting, so the comparison works on fixed values.
    std::vector<Key> keys(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const PqObject* object = Objects().Find(list[i].id);
        keys[i] = {object != nullptr ? object->display[0] : 0, Objects().CreationSerial(list[i].id)};
    }
    // Lower display values run first, then older objects; the stable sort keeps one object's
    // callbacks in the order added. Entries with (display, serial) of (5,2), (0,3) and (5,1) run
    // as 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
        if (keys[a].display != keys[b].display) return keys[a].display < keys[b].display;
        return keys[a].serial < keys[b].serial;
    });
    return order;
}

void RunPass(Pass pass) {
    const std::vector<size_t> order = RunOrder(pass);
    ++Frame().runningPasses;
    for (const size_t index : order) {
        // Read again each time: a callback may append to the list.
        const CallBack entry = List(pass)[index];
        // An earlier callback in this pass may have released this entry or deleted its object, so
        // both are checked right before the call.
        if (entry.removed) continue;
        PqObject* object = Objects().Find(entry.id);
        if (object == nullptr) continue;
        entry.fn(object);
    }
    --Frame().runningPasses;
}

void FrameTick(float seconds) {
    ManagerRunFrame(seconds);
}

}  // namespace

// OnObjectDeleted calls this, possibly in the middle of a pass, which is why entries are marked
// first and left to Compact.
void ForgetCallBacks(PqObjectId id) {
    for (std::vector<CallBack>& list : Frame().passes) {
        for (CallBack& entry : list) {
            if (entry.id == id) entry.removed = true;
        }
    }
    Compact();
    UpdateFramePump();
}

void ForgetAllCallBacks() {
    for (std::vector<CallBack>& list : Frame().passes) {
        for (CallBack& entry : list) entry.removed = true;
    }
    Compact();
    UpdateFramePump();
}

// The tick is wanted while the Sequencer is active or a pass has an unmarked entry. Code that
// changes either must call this afterwards, or frames would keep running for nothing or never
// start.
void UpdateFramePump() {
    FrameState& frame = Frame();
    bool wanted = frame.sequencerActive;
    if (!wanted) {
        for (const std::vector<CallBack>& list : frame.passes) {
            wanted = wanted || std::any_of(list.begin(), list.end(), [](const CallBack& e) { return !e.removed; });
        }
    }
    if (wanted == frame.pumpOn) return;
    frame.pumpOn = wanted;
    VideoSetFrameTick(wanted ? FrameTick : nullptr, GfxRefreshGet());
}

}  // namespace pqmgr

using base::GuardExport;
using pqmgr::Pass;

extern "C" {

PQMGR_API int32_t AddObjectUpdateCallBack(PqObjectId id, PqObjectCallBack fn, int32_t /*mode*/,
                                          int32_t /*reserved*/) {
    return GuardExport<int32_t>(0, [&] { return pqmgr::Add(Pass::kUpdate, id, fn); });
}

PQMGR_API int32_t AddObjectPreRenderCallBack(PqObjectId id, PqObjectCallBack fn, int32_t /*mode*/,
                                             int32_t /*reserved*/) {
    return GuardExport<int32_t>(0, [&] { return pqmgr::Add(Pass::kPreRender, id, fn); });
}

PQMGR_API int32_t AddObjectRenderCallBack(PqObjectId id, PqObjectCallBack fn, int32_t /*mode*/,
                                          int32_t /*reserved*/) {
    return GuardExport<int32_t>(0, [&] { return pqmgr::Add(Pass::kRender, id, fn); });
}

PQMGR_API void ReleaseAllObjectUpdateCallBack(PqObjectId id) {
    GuardExport([id] { pqmgr::Release(Pass::kUpdate, id); });
}

PQMGR_API void ReleaseAllObjectPreRenderCallBack(PqObjectId id) {
    GuardExport([id] { pqmgr::Release(Pass::kPreRender, id); });
}

PQMGR_API void ReleaseAllObjectRenderCallBack(PqObjectId id) {
    GuardExport([id] { pqmgr::Release(Pass::kRender, id); });
}

// ManagerRunFrame calls the step whenever one is set. Setting it does not start the frame tick;
// SetSequencerActive does that.
PQMGR_API void SetSequencerStep(PqFrameStep step) {
    pqmgr::Frame().sequencerStep = step;
}

PQMGR_API void SetSequencerActive(int32_t active) {
    GuardExport([active] {
        pqmgr::Frame().sequencerActive = active != 0;
        pqmgr::UpdateFramePump();
    });
}

// Paints the object at once and also registers the default render callback, so that later frames
// draw it again.
PQMGR_API int32_t DisplayObject(PqObjectId id, int32_t x, int32_t y) {
    return GuardExport<int32_t>(0, [&]() -> int32_t {
        PqObject* object = pqmgr::Objects().Find(id);
        if (object == nullptr) return 0;
        object->position[0] = static_cast<float>(x);
        object->position[1] = static_cast<float>(y);
        object->hidden = 0;
        const std::vector<pqmgr::CallBack>& list = pqmgr::List(Pass::kRender);
        // A marked entry does not count. After a release during a pass the old entry is still in
        // the list but will not run, so a new one is needed.
        const bool shown = std::any_of(list.begin(), list.end(), [id](const pqmgr::CallBack& e) {
            return e.id == id && e.fn == DefaultCallBackRender && !e.removed;
        });
        if (!shown) pqmgr::Add(Pass::kRender, id, DefaultCallBackRender);
        pqmgr::PaintObject(*object);
        return 1;
    });
}

PQMGR_API int32_t ManagerRunFrame(float secondsElapsed) {
    pqmgr::FrameState& frame = pqmgr::Frame();
    if (frame.inFrame) return 0;
    return GuardExport<int32_t>(0, [&] {
        struct InFrame {
            bool& flag;
            explicit InFrame(bool& f) : flag(f) { flag = true; }
            // Also runs when a callback throws, so the flag cannot stay set and block later
            // frames.
            ~InFrame() {
                flag = false;
                pqmgr::Compact();
            }
        } inFrame(frame.inFrame);
        // Each pass fixes its order only when it starts, so a render callback added by the step or
        // by an update callback still runs in this same frame.
        if (frame.sequencerStep != nullptr) frame.sequencerStep(secondsElapsed);
        pqmgr::RunPass(Pass::kUpdate);
        pqmgr::RunPass(Pass::kPreRender);
        pqmgr::RunPass(Pass::kRender);
        pqmgr::Present();
        return 1;
    });
}

}  // extern "C"
