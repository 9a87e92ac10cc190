// A fixture plug-in without RegisterPlugin and UnRegisterPlugin whose
// GetPluginInformation gives no record: the loader still counts it.
#include "engine/abi/plugin_api.h"

extern "C" ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return nullptr;
}
