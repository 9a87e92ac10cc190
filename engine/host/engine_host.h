// The engine's life cycle around the state block: initialisation for a
// player and for the editor, the start and end of every run, the release of
// a compiled program and the close. Also the values the host keeps beside
// the block, which a nested run neither saves nor restores.
#ifndef ORBELIN_ENGINE_HOST_ENGINE_HOST_H
#define ORBELIN_ENGINE_HOST_ENGINE_HOST_H

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/abi/engine_state.h"

namespace engine::host {

struct HostValues {
    uint32_t startFlags = 0;               // the flags of the last EXEStartScript (PqEngineFlags)
    bool errorScriptRan = false;           // the error script has started since that EXEStartScript
    int32_t embeddedRun = 0;               // 1 once a script started with kPqStartEmbeddedRun; never cleared
    std::array<char, 64> viewerVersion{};  // the configuration value "Version" at player initialisation
};
HostValues& Values();

// The player's initialisation: video, object manager, the built-in classes,
// the file-type loaders, the plug-ins and the start of a run. Raises.
EngineState* InitialisePlayer();

// The editor's: the built-in classes and the plug-ins without video or
// object manager, then an empty declarations-only compile that is released
// again, so the tables hosts read are filled. Raises.
EngineState* InitialiseEditor();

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

// Frees what a compile made of the loaded texts: the variables, the
// procedure table, the code buffers, the main labels, the #define table, the
// string pool and the output text. The texts and the file lists stay.
void ReleaseCompileTables();

// Ends the run, unloads the plug-ins and releases the objects, the compiled
// program, the registry, the file-type loaders, the manager and the video.
// The block stays; closing again, or closing what was never opened, is
// harmless.
void CloseEngine();

}  // namespace engine::host

#endif
