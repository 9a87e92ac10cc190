// What loading asks of the engine's life cycle, which host/engine_host.cpp
// answers: a start and a nested run open and close runs, release what a
// load and a compile made, and close the engine when there is nothing left
// to run. Also the values the host keeps beside the block, which a nested
// run neither saves nor restores.
#ifndef ORBELIN_ENGINE_LOADING_LIFE_CYCLE_H
#define ORBELIN_ENGINE_LOADING_LIFE_CYCLE_H

#include <array>
#include <cstdint>

namespace engine::host {

struct HostValues {
    uint32_t startFlags = 0;               // the flags of the last EXEStartScript (PqEngineFlags)
    bool errorScriptRan = false;           // the error script has started since that EXEStartScript
    int32_t embeddedRun = 0;               // 1 once a script started with kPqStartEmbeddedRun; never cleared
    std::array<char, 64> viewerVersion{};  // the configuration value "Version" at player initialisation
};
HostValues& Values();

// Before every run: opens "system.dat" of the viewer's system folder when no
// system archive is open, calls every class's start callback in class-table
// order and lists the classes with a per-frame callback.
void StartOfRun();

// After every run: deletes every object, calls every class's stop callback
// in class-table order, then frees the per-frame list and closes the system
// and production archives (also when a stop callback raises).
void EndOfRun();

// Frees everything a load and a compile allocated and clears those fields;
// the registry, the archives and the plug-ins stay.
void ReleaseCompiledData();

// Ends the run, unloads the plug-ins and releases the objects, the compiled
// program, the registry, the file-type loaders, the manager and the video.
// The block stays; closing again, or closing what was never opened, is
// harmless.
void CloseEngine();

}  // namespace engine::host

#endif
