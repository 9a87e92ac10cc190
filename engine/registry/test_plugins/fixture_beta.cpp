// A fixture plug-in that only adds to other classes: a global row for every
// class with capability 0x4, rows for the class "Alpha" of another plug-in
// by its name, and a row for a class nobody registers. Its information has
// no information text, and its RegisterPlugin reports failure, which the
// loader ignores.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "engine/registry/test_plugins/fixture_log.h"

namespace {

const PluginHost* host = nullptr;

int32_t Two() {
    return 2;
}
int32_t Three() {
    return 3;
}

const PluginInfo kInfo = {8, 200, "Fixture Beta", "(c) Beta Makers", nullptr};

const InstructionDef kGlobalRow = {
    "beta.global", 0, 0x4, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Two>};
// Replaces Alpha's own count.get (same name and signature, letter case aside).
const InstructionDef kReplacingRow = {
    "Count.Get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Two>};
const InstructionDef kAddedRow = {
    "beta.added", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Three>};
const InstructionDef kOrphanRow = {
    "orphan", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Three>};

}  // namespace

extern "C" {

ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return &kInfo;
}

ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* services) {
    host = services;
    fixture::Record(host, "register:Beta;");
    host->AddGlobalInstruction(&kGlobalRow);
    host->AddInstructionByClassName("ALPHA", &kReplacingRow);
    host->AddInstructionByClassName("alpha", &kAddedRow);
    host->AddInstructionByClassName("Nobody", &kOrphanRow);
    return 0;
}

ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t /*reserved*/) {
    fixture::Record(host, "unload:Beta;");
    host = nullptr;
    return 1;
}

}  // extern "C"
