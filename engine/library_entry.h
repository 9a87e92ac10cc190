// What the engine library does when the system loads it into a process, and
// the module handle it keeps from then on. The platform entry points
// (DllMain on Windows, a load-time constructor natively) only forward here.
#ifndef ORBELIN_ENGINE_LIBRARY_ENTRY_H
#define ORBELIN_ENGINE_LIBRARY_ENTRY_H

#include <cstdint>
#include <span>

namespace engine {

// Why the entry routine is called; the values of the Windows loader.
enum EntryReason : std::uint32_t {
    kProcessDetach = 0,
    kProcessAttach = 1,
    kThreadAttach = 2,
    kThreadDetach = 3,
};

using InitialisationRoutine = void (*)();

// A table whose first entry is this value (as a routine address) holds no
// routines. A plain number rather than a routine constant, since the entry
// may run before any constant that needs code to compute is set.
constexpr std::intptr_t kNoInitialisation = -1;

// Runs every routine of the table in order, skipping null entries; runs
// nothing when the first entry is kNoInitialisation.
void RunInitialisationTable(std::span<const InitialisationRoutine> table);

// The entry routine: on process attach runs the library's initialisation
// table (it records the processor features that pick the copy loop); on
// every call stores module as the library's module handle. Returns 1.
std::int32_t LibraryEntry(void* module, std::uint32_t reason, void* reserved);

// The handle the last entry call stored (the module's base address); null
// before the first call.
void* ModuleHandle();

}  // namespace engine

#endif
