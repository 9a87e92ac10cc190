// The script class script: ending the running script, running and calling
// other scripts through the host's nested run, the command line and the
// embedded flag. Also the block's three engine functions that run and stop
// scripts for a host, which do what the instructions do.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"
#include "engine/loading/nested_run.h"
#include "engine/registry/registry.h"

namespace engine::classes {
namespace {

// Lives beside the block: a nested run saves and restores the block, and
// the count must see across those copies.
int32_t nestedDepth = 0;

class NestingLevel {
public:
    NestingLevel() {
        if (nestedDepth >= kMaxNestedScripts) RaiseError(kErrorTooManyNestedCalls);
        ++nestedDepth;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel() { --nestedDepth; }
};

[[noreturn]] void Stop() {
    RaiseError(kStopQuit);
}

// The low byte (1 for 0) with every bit but bit 1 set: -1 when the byte has
// bit 1, else -3.
[[noreturn]] void StopWith(int32_t value) {
    uint32_t code = static_cast<uint32_t>(value) & 0xFF;
    if (code == 0) code = 1;
    RaiseError(static_cast<int32_t>(code | 0xFFFFFFFDu));
}

// The caller ends with quit when the other script ends, also when it could
// not be loaded.
[[noreturn]] void Run(const char* path, const char* commandLine) {
    CallNestedScript(path, commandLine);
    RaiseError(kStopQuit);
}

void RunPath(const char* path) {
    Run(path, nullptr);
}

int32_t CallPath(const char* path) {
    return CallNestedScript(path, nullptr);
}

void HostStop() {
    Stop();
}

const char* CommandLineGet() {
    const char* line = State().commandLine;
    return line != nullptr ? line : "";
}

int32_t EmbeddedGet() {
    const bool embeddedEngine = (State().initFlags & kPqInitEmbeddedEngine) != 0;
    return embeddedEngine || host::Values().embeddedRun != 0 ? 1 : 0;
}

constexpr auto kFunction = kPqInstructionFunction;
constexpr auto kStatement = kPqInstructionStatement;

const ClassDef kScriptClass = {"script", 0, 0, 0, nullptr, nullptr, nullptr};

const InstructionDef kScriptInstructions[] = {
    {"stop", 0, 0, 0, "", kStatement, kPqTypeNone, pq::AdaptHandler<Stop>},
    {"stop", 0, 0, 0, "n", kStatement, kPqTypeNone, pq::AdaptHandler<StopWith>},
    {"run", 0, 0, 0, "s", kStatement, kPqTypeNone, pq::AdaptHandler<RunPath>},
    {"run", 0, 0, 0, "ss", kStatement, kPqTypeNone, pq::AdaptHandler<Run>},
    {"commandline.get", 0, 0, 0, "", kFunction, kPqTypeString, pq::AdaptHandler<CommandLineGet>},
    {"call", 0, 0, 0, "s", kFunction, kPqTypeInteger, pq::AdaptHandler<CallPath>},
    {"call", 0, 0, 0, "ss", kFunction, kPqTypeInteger, pq::AdaptHandler<CallNestedScript>},
    {"embedded.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<EmbeddedGet>},
};

}  // namespace

int32_t CallNestedScript(const char* path, const char* commandLine) {
    const NestingLevel level;
    return host::RunNestedScript(path, commandLine).code;
}

int32_t NestedScriptDepth() {
    return nestedDepth;
}

void RegisterScriptClass() {
    const PluginHost* host = registry::Host();
    ClassEntry* cls = host->AddClass(&kScriptClass);
    for (const InstructionDef& row : kScriptInstructions) host->AddInstruction(cls, &row);
    EngineState& s = State();
    s.runScript = Run;
    s.callScript = CallNestedScript;
    s.stopScript = HostStop;
}

}  // namespace engine::classes
