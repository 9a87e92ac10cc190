// One run of a script through the engine's player exports, in the order the
// engine asks of a player: RunPQL for a link file (".pql"), EXEGetScriptInfo,
// EXEInitPqnetEx, the script path and command line written into the state
// block, EXEStartScript, EXERun when the script is ready, EXEClosePqnet. The
// engine prints the script's output and its error lines itself; the run only
// tells how it ended.
#ifndef ORBELIN_PLAYER_SCRIPT_RUN_H
#define ORBELIN_PLAYER_SCRIPT_RUN_H

#include <cstdint>
#include <string>

#include "engine/abi/engine_state.h"
#include "player/player_options.h"

namespace player {

// The player exports of Orbelin32, bound by name. Tests pass their own.
struct EngineExports {
    char* (*runPql)(const char* path, int32_t flag);
    uint32_t (*getScriptInfo)(const char* path);
    EngineState* (*initPqnetEx)(uint32_t initFlags);
    int32_t (*startScript)(uint32_t startFlags);
    int32_t (*run)(void);
    int32_t (*closePqnet)(void);
};

struct RunOutcome {
    ExitCode exitCode;
    std::string message;  // what the player itself has to say, or empty
};

RunOutcome RunScript(const EngineExports& engine, const PlayerOptions& options);

}  // namespace player

#endif
