// Compiles arbitrary text for a run through the player's exports, with the
// standard include file of the build's system archive, and closes the
// engine again. Nothing may crash, leak, read or write out of bounds or
// hang, whatever the text declares, includes or leaves open; a fault must
// end as a script error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/engine_core.h"
#include "engine/host/fuzz_script_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::host::fuzzing::SetUpFolder("fuzz-compile");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fuzzing = engine::host::fuzzing;
    const int64_t blocksBefore = engine::OutstandingBlocks();
    fuzzing::StartScriptOf(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzing::CloseAndCheck(blocksBefore);
    return 0;
}
