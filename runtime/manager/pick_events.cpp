// Pick events: what a script asked to run when a mesh is picked. Each event
// is an object of its own kind, so the handle a script holds is refused once
// the event is gone; the records live here, keyed by that handle.
#include <algorithm>
#include <deque>
#include <vector>

#include "base/export_guard.h"
#include "manager/internal.h"
#include "manager/manager.h"

namespace pqmgr {
namespace {

struct PickEntry {
    PqObjectId handle;
    PqPickEvent event;
};

// Few events live at once; a vector keeps their records in one place.
std::vector<PickEntry>& Events() {
    static std::vector<PickEntry> events;
    return events;
}

// Raised events in the order raised; a handle deleted meanwhile is skipped
// when taken.
std::deque<PqObjectId>& Raised() {
    static std::deque<PqObjectId> raised;
    return raised;
}

volatile int32_t* raisedSignal = nullptr;

void DropRecord(PqObject* object) {
    std::erase_if(Events(), [object](const PickEntry& e) { return e.handle == object->id; });
}

PqObjectId AddPick(const PqPickEvent& event) {
    if (event.label == nullptr || Objects().Find(event.mesh) == nullptr) return 0;
    Events().reserve(Events().size() + 1);  // the push below cannot fail then
    const PqObjectId handle = CreateHandleObject(kPqKindPickEvent, DropRecord);
    if (handle != 0) Events().push_back({handle, event});
    return handle;
}

}  // namespace

void ForgetPickEvents(PqObjectId id) {
    std::vector<PqObjectId> handles;
    for (const PickEntry& entry : Events()) {
        if (entry.event.mesh == id) handles.push_back(entry.handle);
    }
    for (const PqObjectId handle : handles) Objects().Delete(handle, true);
}

}  // namespace pqmgr

using base::GuardExport;

extern "C" {

PQMGR_API PqObjectId AddEventMeshPick(PqObjectId mesh, const void* label, void* engineScene, void* engineMesh,
                                      int32_t value, int32_t flags) {
    return GuardExport<PqObjectId>(0, [&] {
        return pqmgr::AddPick({mesh, 0, label, engineScene, engineMesh, value, flags});
    });
}

PQMGR_API PqObjectId AddEventPolyPick(PqObjectId mesh, const void* label, void* engineScene, void* engineMesh,
                                      int32_t value, int32_t flags) {
    return GuardExport<PqObjectId>(0, [&] {
        return pqmgr::AddPick({mesh, 1, label, engineScene, engineMesh, value, flags});
    });
}

PQMGR_API int32_t RemoveEventPick(PqObjectId handle) {
    if (CheckObjectType(handle, kPqKindPickEvent) == 0) return 0;
    return DeletePqObject(handle);
}

PQMGR_API const PqPickEvent* GetEventPick(PqObjectId handle) {
    if (CheckObjectType(handle, kPqKindPickEvent) == 0) return nullptr;
    for (const pqmgr::PickEntry& entry : pqmgr::Events()) {
        if (entry.handle == handle) return &entry.event;
    }
    return nullptr;
}

PQMGR_API int32_t RaisePickEvent(PqObjectId handle) {
    if (CheckObjectType(handle, kPqKindPickEvent) == 0) return 0;
    return GuardExport<int32_t>(0, [handle] {
        pqmgr::Raised().push_back(handle);
        if (pqmgr::raisedSignal != nullptr) *pqmgr::raisedSignal = 1;
        return 1;
    });
}

PQMGR_API void SetPickRaisedSignal(volatile int32_t* word) {
    pqmgr::raisedSignal = word;
    if (word != nullptr && !pqmgr::Raised().empty()) *word = 1;
}

PQMGR_API PqObjectId TakeRaisedPickEvent(void) {
    std::deque<PqObjectId>& raised = pqmgr::Raised();
    while (!raised.empty()) {
        const PqObjectId handle = raised.front();
        raised.pop_front();
        if (CheckObjectType(handle, kPqKindPickEvent) != 0) return handle;
    }
    return 0;
}

}  // extern "C"
