// The script class Plugin: what scripts learn of the loaded plug-ins. A
// plug-in's number is its 1-based place in load order, counting every loaded
// library. The texts returned are the plug-in's own (or the loader's path)
// and stay valid while the plug-in is loaded.
#include <cstdint>

#include "engine/registry/registry.h"
#include "engine/support/support.h"

namespace engine::registry {
namespace {

// The plug-in's information record, or null for a number outside 1 ... count
// or a plug-in that gives none.
const PluginInfo* InfoOf(int32_t number) {
    const LoadedPlugin* plugin = LoadedPluginAt(number);
    return plugin != nullptr ? plugin->info : nullptr;
}

int32_t NumberGet() {
    return LoadedPluginCount();
}

const char* FileNameGet(int32_t number) {
    return InfoOf(number) != nullptr ? LoadedPluginAt(number)->path : nullptr;
}

const char* NameGet(int32_t number) {
    const PluginInfo* info = InfoOf(number);
    return info != nullptr ? info->name : nullptr;
}

const char* InformationGet(int32_t number) {
    const PluginInfo* info = InfoOf(number);
    return info != nullptr ? info->information : nullptr;
}

const char* CopyrightGet(int32_t number) {
    const PluginInfo* info = InfoOf(number);
    return info != nullptr ? info->copyright : nullptr;
}

int32_t VersionGet(int32_t number) {
    const PluginInfo* info = InfoOf(number);
    return info != nullptr ? info->version : 0;
}

// Names compare with A to Z folded; a plug-in without a name matches nothing.
int32_t Search(const char* name) {
    for (int32_t number = 1; number <= LoadedPluginCount(); ++number) {
        const PluginInfo* info = InfoOf(number);
        if (info != nullptr && support::CompareTextNoCase(info->name, name) == 0) return number;
    }
    return 0;
}

const ClassDef kPluginClass = {"Plugin", 0, 0, 0, nullptr, nullptr, nullptr};

const InstructionDef kPluginInstructions[] = {
    {"number.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<NumberGet>},
    {"file.name.get", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeString, pq::AdaptHandler<FileNameGet>},
    {"name.get", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeString, pq::AdaptHandler<NameGet>},
    {"information.get", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeString,
     pq::AdaptHandler<InformationGet>},
    {"copyright.get", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeString, pq::AdaptHandler<CopyrightGet>},
    {"version.get", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<VersionGet>},
    {"search", 0, 0, 0, "s", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Search>},
};

}  // namespace

void RegisterPluginClass() {
    const PluginHost* host = Host();
    ClassEntry* cls = host->AddClass(&kPluginClass);
    for (const InstructionDef& row : kPluginInstructions) host->AddInstruction(cls, &row);
}

}  // namespace engine::registry
