// A fixture plug-in with a class of its own: a per-frame callback and
// handlers that end the script through the host's raise service, with a C++
// object in the raising frame whose destructor must run as the error passes.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "engine/registry/test_plugins/fixture_log.h"

namespace {

const PluginHost* host = nullptr;
int32_t cleanups = 0;
int32_t frameCalls = 0;
int32_t frameRaiseCode = 0;  // 0: the per-frame callback returns normally

// Counts its destruction, so a test can see that this module's frames were
// unwound rather than skipped.
class Cleanup {
public:
    Cleanup() = default;
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;
    ~Cleanup() { ++cleanups; }
};

void Fail(int32_t code, const char* text) {
    Cleanup cleanup;
    host->RaiseScriptError(code, text);
}

int32_t CleanupsGet() {
    return cleanups;
}
int32_t FrameCallsGet() {
    return frameCalls;
}
void FrameRaiseSet(int32_t code) {
    frameRaiseCode = code;
}
int32_t CountGet() {
    return 1;
}

void Frame(int32_t /*reserved*/) {
    ++frameCalls;
    if (frameRaiseCode == 0) return;
    Cleanup cleanup;
    host->RaiseScriptError(frameRaiseCode, "raised by the per-frame callback");
}

const PluginInfo kInfo = {7, 123, "Fixture Alpha", "(c) Fixture Makers", "Alpha is the first fixture"};

const ClassDef kAlphaClass = {"Alpha", 0, 0x4, 0, nullptr, Frame, nullptr};

const InstructionDef kAlphaRows[] = {
    {"fail", 0, 0, 0, "ns", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<Fail>},
    {"cleanups.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<CleanupsGet>},
    {"frame.calls.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<FrameCallsGet>},
    {"frame.raise.set", 0, 0, 0, "n", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<FrameRaiseSet>},
    {"count.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<CountGet>},
};

}  // namespace

extern "C" {

ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return &kInfo;
}

ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* services) {
    host = services;
    cleanups = frameCalls = frameRaiseCode = 0;
    fixture::Record(host, "register:Alpha;");
    ClassEntry* cls = host->AddClass(&kAlphaClass);
    if (cls == nullptr) return 0;
    for (const InstructionDef& row : kAlphaRows) {
        if (host->AddInstruction(cls, &row) == 0) return 0;
    }
    return 1;
}

ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t /*reserved*/) {
    fixture::Record(host, "unload:Alpha;");
    host = nullptr;
    return 1;
}

}  // extern "C"
