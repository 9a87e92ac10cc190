// The script class orbelin: the engine's version and build date, and the
// version of the installed viewer as initialisation read it.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/host/engine_host.h"
#include "engine/registry/registry.h"

namespace engine::classes {
namespace {

// The version word's two bytes in hexadecimal: 0x450 reads "4.50".
constexpr const char* kEngineVersionText = "4.50";
static_assert(kPqEngineVersion == 0x450, "the version text follows the version word");
// Fixed rather than the compiler's date, so every build of one source is
// the same and scripts that compare the text keep working.
constexpr const char* kBuildDateText = "Sep  3 2004";

const char* VersionGet() {
    return kEngineVersionText;
}

const char* BuildDateGet() {
    return kBuildDateText;
}

const char* ViewerVersionGet() {
    return host::Values().viewerVersion.data();
}

const ClassDef kOrbelinClass = {"orbelin", 0, 0, 0, nullptr, nullptr, nullptr};

const InstructionDef kOrbelinInstructions[] = {
    {"version.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeString, pq::AdaptHandler<VersionGet>},
    {"build.date.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeString, pq::AdaptHandler<BuildDateGet>},
    {"viewer.version.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeString,
     pq::AdaptHandler<ViewerVersionGet>},
};

}  // namespace

void RegisterOrbelinClass() {
    const PluginHost* host = registry::Host();
    ClassEntry* cls = host->AddClass(&kOrbelinClass);
    for (const InstructionDef& row : kOrbelinInstructions) host->AddInstruction(cls, &row);
}

}  // namespace engine::classes
