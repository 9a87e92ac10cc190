// The services table handed to every plug-in, and the services that are not
// registry tables: the message pump with the per-frame callbacks, the busy
// flag, the script error raise and the run flags.
#include <cstdint>

#include "engine/core/engine_core.h"
#include "engine/registry/event_pump.h"
#include "engine/registry/registry.h"
#include "engine/support/support.h"

namespace engine::registry {
namespace {

// The key state that ends a script played in its own window: Escape, in
// the Video library's numbering of the keys.
constexpr int32_t kQuitScanCode = 25;

// Never null: ProcessEvents runs at every loop test and takes the record
// as it is.
const EventPump* eventPump = &kVideoEventPump;

uint32_t RunFlagsWord() {
    return static_cast<uint32_t>(GetRunFlags());
}

const PluginHost kPluginHost = {
    kPqHostVersion, AddClass, AddInstruction,   AddGlobalInstruction, AddInstructionByClassName,
    ProcessEvents,  SetBusy,  RaiseScriptError, RegisterService,      FindService,
    RunFlagsWord,   nullptr,
};

}  // namespace

const PluginHost* Host() {
    return &kPluginHost;
}

void SetEventPump(const EventPump* pump) {
    eventPump = pump != nullptr ? pump : &kVideoEventPump;
}

void ProcessEvents(int32_t mode) {
    const EventPump& pump = *eventPump;
    if (pump.processMessage(mode) == 0) RaiseError(kStopQuit);
    if (pump.getParent() != nullptr) {
        // Inside a host window the host asks for the stop.
        if (State().stopRequest != 0) RaiseError(kStopRequest);
    } else if (pump.scanCodeState(kQuitScanCode) != 0) {
        RaiseError(kStopQuit);
    }
    if (State().busyFlag != 0) return;
    ClassEntry* const* classes = State().frameCallbackClasses;
    if (classes == nullptr) return;
    for (; *classes != nullptr; ++classes) {
        if ((*classes)->frame != nullptr) (*classes)->frame(0);
    }
}

int32_t SetBusy(int32_t value) {
    const int32_t previous = State().busyFlag;
    State().busyFlag = value;
    return previous;
}

void RaiseScriptError(int32_t code, const char* text) {
    if (code != 0) RaiseError(code);
    EngineState& state = State();
    FreeBlock(state.errorText);
    state.errorText = nullptr;
    if (text != nullptr) {
        const int32_t length = support::TextLength(text);
        auto* copy = static_cast<char*>(AllocateOrRaise(length + 1));
        support::CopyText(copy, text);
        state.errorText = copy;
    }
    RaiseError(kErrorOutOfMemory);
}

int32_t GetRunFlags() {
    return (State().initFlags & kPqInitEmbeddedEngine) != 0 ? kPqRunEmbedded : 0;
}

}  // namespace engine::registry
