// The Event plug-in: the script class "Event", to which other plug-ins add
// the rows that register events, and which runs the labels of raised pick
// events after every message pump of the engine: the one place outside an
// instruction where a plug-in may run script, so a script error there ends
// the script as any other would.
#include <array>
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "manager/manager.h"
#include "track/track_service.h"

namespace {

// A label receives the event's value and the picked mesh, in that order; the
// rest of the words are 0, so a label with more parameters reads zeros.
int32_t RunRaisedPicks() {
    int32_t ran = 0;
    for (PqObjectId handle = TakeRaisedPickEvent(); handle != 0; handle = TakeRaisedPickEvent()) {
        const PqPickEvent* event = GetEventPick(handle);
        if (event == nullptr) continue;
        const auto* label = static_cast<const PqScriptProc*>(event->label);
        std::array<PqWord, kPqMaxArguments> args{};
        args[0] = event->value;
        args[1] = static_cast<PqWord>(event->mesh);
        ++ran;
        label->call(label, args.data());
    }
    return ran;
}

void Frame(int32_t /*reserved*/) {
    RunRaisedPicks();
}

EventService service = {kEventServiceVersion, 0, RunRaisedPicks};

const PluginInfo kInfo = {202, 100, "Orbelin Event Plugin", "Orbelin script events", nullptr};

const ClassDef kEventClass = {"Event", 0, 0, 0, nullptr, Frame, nullptr};
// The class when the engine runs Frame only after a raise: most loop tests
// then cost the engine no call here.
const ClassDef kSignalledEventClass = {"Event", 0, 0, 0, nullptr, nullptr, nullptr};

bool signalled = false;

}  // namespace

extern "C" {

ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return &kInfo;
}

ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* host) {
    auto* frames = static_cast<FrameSignalService*>(host->FindService("FrameSignal", kPqFrameSignalVersion));
    signalled = frames != nullptr && frames->AddSignalledFrame(Frame) != 0;
    if (host->AddClass(signalled ? &kSignalledEventClass : &kEventClass) == nullptr) return 0;
    if (signalled) SetPickRaisedSignal(frames->pending);
    return host->RegisterService(&service, "Event");
}

ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t /*reserved*/) {
    if (signalled) SetPickRaisedSignal(nullptr);
    signalled = false;
    while (TakeRaisedPickEvent() != 0) {
    }
    return 1;
}

}  // extern "C"
