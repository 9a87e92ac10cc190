// Orbelin32 as a player finds it: the library beside the player program,
// loaded at run time through the System library and bound by export name,
// as the editor binds it too. A player without its engine says so plainly
// instead of failing to start.
#ifndef ORBELIN_PLAYER_ENGINE_LIBRARY_H
#define ORBELIN_PLAYER_ENGINE_LIBRARY_H

#include <string>

#include "player/script_run.h"

namespace player {

class EngineLibrary {
public:
    // Loads the engine from the folder of the running program. On failure
    // Loaded() is false and Error() names what is missing. The engine stays
    // loaded until the process ends: the player ends right after the run,
    // and a library still loaded keeps its names in leak reports.
    EngineLibrary();
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    bool Loaded() const { return library_ != nullptr; }
    const std::string& Error() const { return error_; }
    // Valid while Loaded().
    const EngineExports& Exports() const { return exports_; }

private:
    void* library_ = nullptr;
    EngineExports exports_{};
    std::string error_;
};

}  // namespace player

#endif
