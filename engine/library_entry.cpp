// The portable half of the engine library's entry: its initialisation table
// and the module handle the rest of the engine asks for.
#include "engine/library_entry.h"

#include <array>

#include "engine/support/support.h"

namespace engine {
namespace {

const std::array<InitialisationRoutine, 1> kInitialisationTable = {support::ProbeProcessorFeatures};

void* moduleHandle = nullptr;

}  // namespace

void RunInitialisationTable(std::span<const InitialisationRoutine> table) {
    if (table.empty() || reinterpret_cast<std::intptr_t>(table.front()) == kNoInitialisation) return;
    for (InitialisationRoutine routine : table) {
        if (routine != nullptr) routine();
    }
}

std::int32_t LibraryEntry(void* module, std::uint32_t reason, void* /*reserved*/) {
    if (reason == kProcessAttach) RunInitialisationTable(kInitialisationTable);
    moduleHandle = module;
    return 1;
}

void* ModuleHandle() {
    return moduleHandle;
}

}  // namespace engine
