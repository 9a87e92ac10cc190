// The registry of script classes and instructions, the services table handed
// to plug-ins, and the plug-in loader. The tables live in the state block
// (classes, instructions, globalInstructions, namedInstructions, services) so
// hosts read them in place; the loaded plug-ins live beside it.
#ifndef ORBELIN_ENGINE_REGISTRY_REGISTRY_H
#define ORBELIN_ENGINE_REGISTRY_REGISTRY_H

#include <cstdint>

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
int32_t SetBusy(int32_t value);
[[noreturn]] void RaiseScriptError(int32_t code, const char* text);
int32_t RegisterService(void* value, const char* name);
void* FindService(const char* name, uint32_t version);
int32_t GetRunFlags();

// Registers the built-in class Plugin.
void RegisterPluginClass();

// Loads every "*.PQO" of the plug-in folder (unless the init flags say not to)
// and then runs the link pass.
void LoadPlugins();
// Calls every plug-in's UnRegisterPlugin and unloads them, in load order.
void UnloadPlugins();
// Frees every registry table; counts and capacities become 0.
void ReleaseRegistry();

}  // namespace engine::registry

#endif
