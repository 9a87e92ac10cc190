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

// The plug-ins' signalled frames (few: one per plug-in that has such work).
constexpr int32_t kMaxSignalledFrames = 16;
PqClassFrameFn signalledFrames[kMaxSignalledFrames] = {};
int32_t signalledFrameCount = 0;

constexpr int32_t kMaxBuiltInFrames = 4;
PqClassFrameFn builtInFrames[kMaxBuiltInFrames] = {};
int32_t builtInFrameCount = 0;

int32_t AddSignalledFrame(PqClassFrameFn frame) {
    if (frame == nullptr || signalledFrameCount == kMaxSignalledFrames) return 0;
    signalledFrames[signalledFrameCount++] = frame;
    return 1;
}

FrameSignalService frameSignal = {kPqFrameSignalVersion, 0, &g_framePending, AddSignalledFrame};

// Signalled frame work: any bit of the word but the engine's own wake.
bool FramesSignalled() {
    return (g_framePending & ~kPumpWake) != 0;
}

// Drops the signal for a wake: a plug-in that stores 1 may have replaced a
// wake raised before, so the next pump decides whether the word goes down.
void ClearFrameSignal() {
    __atomic_store_n(&g_framePending, kPumpWake, __ATOMIC_SEQ_CST);
}

// Cleared before the calls, so work signalled while they run is done at
// the next pump.
void RunSignalledFrames() {
    ClearFrameSignal();
    for (int32_t i = 0; i < builtInFrameCount; ++i) builtInFrames[i](0);
    for (int32_t i = 0; i < signalledFrameCount; ++i) signalledFrames[i](0);
}

uint32_t RunFlagsWord() {
    return static_cast<uint32_t>(GetRunFlags());
}

const PluginHost kPluginHost = {
    kPqHostVersion, AddClass, AddInstruction,   AddGlobalInstruction, AddInstructionByClassName,
    ProcessEvents,  SetBusy,  RaiseScriptError, RegisterService,      FindService,
    RunFlagsWord,   nullptr,
};

}  // namespace

const volatile int32_t* g_pumpIdleWord = VideoIdleWord();
volatile int32_t g_framePending = kPumpWake;  // the first loop test looks

const PluginHost* Host() {
    return &kPluginHost;
}

void RegisterFrameSignal() {
    ClearSignalledFrames();
    RegisterService(&frameSignal, "FrameSignal");
}

void AddBuiltInSignalledFrame(PqClassFrameFn frame) {
    for (int32_t i = 0; i < builtInFrameCount; ++i) {
        if (builtInFrames[i] == frame) return;
    }
    if (frame != nullptr && builtInFrameCount < kMaxBuiltInFrames) builtInFrames[builtInFrameCount++] = frame;
}

void ClearSignalledFrames() {
    signalledFrameCount = 0;
    ClearFrameSignal();
}

void SetEventPump(const EventPump* pump) {
    eventPump = pump != nullptr ? pump : &kVideoEventPump;
    g_pumpIdleWord = pump != nullptr ? nullptr : VideoIdleWord();
    WakePump();
}

namespace {

// The pump that found the window's queue empty returned at once and the
// key that quits was not down then (it raises in the pump that sees it
// go down), so while the window stays idle and no stop is asked for, the
// three calls into the Video library would change nothing. A loop test
// pumps at every turn: this is the common case by far.
bool WindowIdle(int32_t mode) {
    const volatile int32_t* const idle = g_pumpIdleWord;
    return mode == 0 && idle != nullptr && *idle != 0 && State().stopRequest == 0;
}

// What keeps the loop tests pumping after this pump. The state block's
// fields that hosts and plug-ins may write in place raise no wake, so the
// word stays up while they could matter: a host writes stopRequest at any
// time, and only a pump in a host window acts on it; the busy flag is asked
// by the pump itself, so classes with a per-frame callback keep it up
// whatever the flag says now.
bool PumpStillWanted() {
    const volatile int32_t* const idle = g_pumpIdleWord;
    if (idle == nullptr || *idle == 0) return true;
    const EngineState& state = State();
    if (state.stopRequest != 0 || eventPump->getParent() != nullptr) return true;
    ClassEntry* const* const classes = state.frameCallbackClasses;
    return classes != nullptr && *classes != nullptr;
}

// Drops the wake before the pump looks at anything, so a wake raised while
// it runs is kept, and raises it again on the way out, also when the pump
// raises a script error. Only a pump of an idle window may find that the
// word can go down: while the window is busy it stays up anyway, and a pump
// that leaves the window idle lets the next one drop it.
class WakeRearm {
public:
    explicit WakeRearm(bool windowIdle) : active_(windowIdle) {
        if (active_) __atomic_fetch_and(&g_framePending, ~kPumpWake, __ATOMIC_SEQ_CST);
    }
    ~WakeRearm() {
        if (active_ && PumpStillWanted()) WakePump();
    }
    WakeRearm(const WakeRearm&) = delete;
    WakeRearm& operator=(const WakeRearm&) = delete;

private:
    const bool active_;
};

}  // namespace

void ProcessEvents(int32_t mode) {
    const volatile int32_t* const idle = g_pumpIdleWord;
    const WakeRearm rearm(idle != nullptr && *idle != 0);
    if (!WindowIdle(mode)) {
        const EventPump& pump = *eventPump;
        if (pump.processMessage(mode) == 0) RaiseError(kStopQuit);
        if (pump.getParent() != nullptr) {
            // Inside a host window the host asks for the stop.
            if (State().stopRequest != 0) RaiseError(kStopRequest);
        } else if (pump.scanCodeState(kQuitScanCode) != 0) {
            RaiseError(kStopQuit);
        }
    }
    if (State().busyFlag != 0) return;
    if (ClassEntry* const* classes = State().frameCallbackClasses) {
        for (; *classes != nullptr; ++classes) {
            if ((*classes)->frame != nullptr) (*classes)->frame(0);
        }
    }
    if (FramesSignalled()) RunSignalledFrames();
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
