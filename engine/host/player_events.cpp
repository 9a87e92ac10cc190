#include "engine/host/player_events.h"

#include <array>

#include "engine/abi/plugin_api.h"
#include "engine/core/engine_core.h"
#include "engine/compiler/compiler.h"
#include "engine/registry/registry.h"
#include "manager/manager.h"

namespace engine::host {

namespace {

std::array<PlayerEvent, kMaxPlayerEvents> queue;
int32_t queued = 0;

// Delivery is frame work signalled by a post, not a frame callback: a loop
// test then need not call in while nothing was posted.
const ClassDef kTindrallClass = {"__tindrall__", 0, 0, 0, nullptr, nullptr, ClearPlayerEvents};

// Holds the manager's own event delivery while one event reaches the script,
// and lifts the hold again also when the procedure ends the script.
class EventFreezeHold {
public:
    EventFreezeHold() { EventFreeze(1); }
    EventFreezeHold(const EventFreezeHold&) = delete;
    EventFreezeHold& operator=(const EventFreezeHold&) = delete;
    ~EventFreezeHold() { EventFreeze(0); }
};

// An event is three numbers, and the procedure's stub reads one argument
// word per declared parameter as the parameter's kind: a procedure of any
// other shape would read past the three words, or take a number for a text.
bool TakesThreeNumbers(const ProcedureEntry& procedure) {
    const uint8_t* kinds = procedure.parameterKinds;
    return kinds[0] == kPqParameterNumber && kinds[1] == kPqParameterNumber &&
           kinds[2] == kPqParameterNumber && kinds[3] == 0;
}

}  // namespace

void PostPlayerEvent(int32_t a, int32_t b, int32_t c) {
    if (queued >= kMaxPlayerEvents) return;
    queue[static_cast<size_t>(queued++)] = {a, b, c};
    registry::g_framePending = 1;
}

int32_t WaitingPlayerEvents() {
    return queued;
}

void RegisterTindrallClass() {
    registry::AddClass(&kTindrallClass);
    registry::AddBuiltInSignalledFrame(DeliverPlayerEvents);
}

void DeliverPlayerEvents(int32_t) {
    if (queued == 0) return;
    if (GetEventFreeze() != 0) {
        registry::g_framePending = 1;  // asked again at the next pump
        return;
    }
    // Taken out first: the procedure may post new events while it runs.
    const std::array<PlayerEvent, kMaxPlayerEvents> events = queue;
    const int32_t count = queued;
    queued = 0;
    const ProcedureEntry* procedure = compiler::FindScriptProcedure("TindrallEvent");
    if (procedure == nullptr || procedure->nativeStub.call == nullptr || !TakesThreeNumbers(*procedure))
        return;
    for (int32_t i = 0; i < count; ++i) {
        const PlayerEvent& e = events[static_cast<size_t>(i)];
        const PqWord args[3] = {e.a, e.b, e.c};
        EventFreezeHold hold;
        procedure->nativeStub.call(&procedure->nativeStub, args);
    }
}

void ClearPlayerEvents() {
    queued = 0;
}

}  // namespace engine::host

namespace engine::compiler {

PqPostPlayerEventFn PlayerEventRoutine() {
    return host::PostPlayerEvent;
}

}  // namespace engine::compiler
