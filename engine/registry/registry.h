// The registry of script classes and instructions, the services table handed
// to plug-ins, and the plug-in loader. The tables live in the state block
// (classes, instructions, globalInstructions, namedInstructions, services) so
// hosts read them in place; the loaded plug-ins live beside it.
#ifndef ORBELIN_ENGINE_REGISTRY_REGISTRY_H
#define ORBELIN_ENGINE_REGISTRY_REGISTRY_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/abi/plugin_api.h"

namespace engine::registry {

// The one services table; its address goes to every RegisterPlugin and, on the
// player side, into pluginHost of the state block.
const PluginHost* Host();

// The services, also called directly by the engine's own classes.
ClassEntry* AddClass(const ClassDef* def);
int32_t AddInstruction(ClassEntry* cls, const InstructionDef* def);
int32_t AddGlobalInstruction(const InstructionDef* def);
int32_t AddInstructionByClassName(const char* className, const InstructionDef* def);
void ProcessEvents(int32_t mode);

// The Video library's idle word while its pump is in use (null for a pump a
// test installed, which is always asked).
extern const volatile int32_t* g_pumpIdleWord;

// The one word a loop test reads: non-zero when ProcessEvents(0) may have
// something to do. It is also the word the FrameSignal service hands out,
// so a plug-in that signals frame work (it stores 1) wakes the loop test
// itself. The engine and the Video library (whenever its window is not
// idle) raise kPumpWake instead; every other bit means signalled frame
// work. A ProcessEvents that runs drops kPumpWake and raises it again while
// anything could still need a pump: the window not idle or a test's pump,
// a host window, a stop asked for, or classes with a per-frame callback.
extern volatile int32_t g_framePending;
inline constexpr int32_t kPumpWake = 0x10000;

// Raises kPumpWake: whoever changes what a pump would do, other than
// through the fields of the state block, calls this (a new list of classes
// with a per-frame callback, another pump).
inline void WakePump() {
    __atomic_fetch_or(&g_framePending, kPumpWake, __ATOMIC_SEQ_CST);
}

// Whether ProcessEvents(0) would change nothing now. Scripts pump at every
// loop test, so a loop test asks this first: one load and a branch.
inline bool PumpWouldDoNothing() {
    return g_framePending == 0;
}
int32_t SetBusy(int32_t value);
[[noreturn]] void RaiseScriptError(int32_t code, const char* text);
int32_t RegisterService(void* value, const char* name);
void* FindService(const char* name, uint32_t version);
int32_t GetRunFlags();

// Publishes the service "FrameSignal" (plugin_api.h) with an empty list of
// signalled frames; the plug-in loader does so before it loads any.
void RegisterFrameSignal();
// Forgets the plug-ins' signalled frames, whose code goes with them.
void ClearSignalledFrames();
// The engine's own per-frame work that comes only now and then: run by the
// pumps after g_framePending was set, before the plug-ins' signalled
// frames. Kept until the process ends; adding one twice adds it once.
void AddBuiltInSignalledFrame(PqClassFrameFn frame);

// Registers the built-in class Plugin.
void RegisterPluginClass();

// The link pass: turns every class's instruction indexes into entry
// addresses, then attaches the global rows (keeping a class's own instruction
// of the same name and signature) and the by-name rows (replacing it). Runs
// once, after every class and instruction is registered; no table may grow
// afterwards, since the lists then hold addresses into the tables: from the
// link pass until the registry is released, AddClass returns null and the
// three AddInstruction services return 0. Services may still be registered.
void LinkInstructions();

// Loads every "*.PQO" of the plug-in folder (unless the init flags say not to)
// and then runs the link pass.
void LoadPlugins();
// Calls every plug-in's UnRegisterPlugin and unloads them, in load order.
void UnloadPlugins();
// Frees every registry table; counts and capacities become 0.
void ReleaseRegistry();

// One loaded plug-in library, in load order.
struct LoadedPlugin {
    void* module;
    char path[kPqPathSize];
    PqRegisterPluginFn registerPlugin;  // each entry null when the library lacks it
    PqGetPluginInformationFn getPluginInformation;
    PqUnRegisterPluginFn unRegisterPlugin;
    const PluginInfo* info;  // what GetPluginInformation returned, or null
};

// Number of loaded plug-in libraries, also those without RegisterPlugin.
int32_t LoadedPluginCount();
// Plug-in number (1-based load order), or null outside 1 ... count. The
// record moves when a later plug-in is loaded.
const LoadedPlugin* LoadedPluginAt(int32_t number);

// What ProcessEvents asks of the player window: the Video library's pump,
// its host window and its keyboard state. A test installs its own.
struct EventPump {
    int32_t (*processMessage)(int32_t mode);  // 0 once the window is gone
    void* (*getParent)();                     // the host window, or null
    int32_t (*scanCodeState)(int32_t scanCode);
};
// The pump ProcessEvents uses from now on; null restores the Video library's.
// The record must outlive its use.
void SetEventPump(const EventPump* pump);

}  // namespace engine::registry

#endif
