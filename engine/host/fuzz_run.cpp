// Compiles arbitrary text for a run and runs what compiles, on a stack as
// deep as the player's, and closes the engine again. A run stops after a
// budget of statements and of message pumps (the waits pump, and the
// headless player window never sees a key), so every input ends. Nothing
// may crash, leak, read or write out of bounds or hang; a fault must end
// as a script error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/large_stack.h"
#include "engine/core/engine_core.h"
#include "engine/host/fuzz_script_support.h"
#include "engine/interp/statement_budget.h"
#include "engine/registry/registry.h"
#include "video/video.h"

namespace {

constexpr int64_t kStatementsPerInput = 50000;
constexpr int32_t kPumpsPerInput = 200;

int32_t pumpsLeft = 0;

// The player window's pump without its wait; the window closes once the
// input has used its pumps.
int32_t CountedPump(int32_t) {
    if (pumpsLeft <= 0) return 0;
    --pumpsLeft;
    return VideoProcessMessage(0);
}

const engine::registry::EventPump kPump = {CountedPump, VideoGetParent, KeyboardGetScanCodeState};

void StartAndRun(std::string_view text) {
    namespace fuzzing = engine::host::fuzzing;
    const int64_t blocksBefore = engine::OutstandingBlocks();
    engine::interp::g_statementBudget = kStatementsPerInput;
    pumpsLeft = kPumpsPerInput;
    if (fuzzing::StartScriptOf(text) == kPqStartReady) EXERun();
    engine::interp::g_statementBudget = -1;
    fuzzing::CloseAndCheck(blocksBefore);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::host::fuzzing::SetUpFolder("fuzz-run");
    engine::registry::SetEventPump(&kPump);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!base::RunWithStack(base::kScriptStackBytes, [text] { StartAndRun(text); })) std::abort();
    return 0;
}
