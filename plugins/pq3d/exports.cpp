// The three entry points the engine binds by name. The engine's own script
// error (raised by its services) may pass through them back to the engine;
// the plug-in's code throws nothing of its own.
#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/plugin_state.h"

extern "C" {

ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return pq3d::Information();
}

ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* host) {
    return pq3d::Register(host);
}

ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t /*reserved*/) {
    return pq3d::UnRegister();
}

}  // extern "C"
