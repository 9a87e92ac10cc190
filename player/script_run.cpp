// Runs one script and turns the engine's results into the player's exit
// code. The engine may put its error script "default\error.pqs" in the
// script's place while it starts (the script is missing; or its compile
// failed and -e was not given): it then hands the error script the command
// line "err:<text>, line:<line> file:<file>,", which is how the run tells
// such a start from the script's own, and what the player prints as the
// reason it ends with a failure.
#include "player/script_run.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/abi/engine_exports.h"
#include "system/system.h"

namespace player {
namespace {

constexpr std::string_view kErrorScriptCommand = "err:";
constexpr std::string_view kNotFoundCommand = "err:File not found,";

// Stores the text in the block's commandLine, which the engine frees;
// false when no memory is left.
bool StoreCommandLine(EngineState& state, std::string_view text) {
    auto* block = static_cast<char*>(AllocateMemory(static_cast<int32_t>(text.size() + 1)));
    if (block == nullptr) return false;
    std::memcpy(block, text.data(), text.size());
    FreeMemory(state.commandLine);
    state.commandLine = block;
    return true;
}

// Set when the engine started its error script in place of the script.
struct StandIn {
    ExitCode exitCode;
    std::string account;  // the failure as the engine told the error script
};

std::optional<StandIn> ErrorScriptStandIn(const EngineState& state, const std::optional<std::string>& given) {
    if (state.commandLine == nullptr) return std::nullopt;
    std::string_view now(state.commandLine);
    if (!now.starts_with(kErrorScriptCommand) || (given && *given == now)) return std::nullopt;
    const ExitCode exitCode =
        now.starts_with(kNotFoundCommand) ? ExitCode::kScriptNotFound : ExitCode::kScriptError;
    now.remove_prefix(kErrorScriptCommand.size());
    if (now.ends_with(',')) now.remove_suffix(1);
    return StandIn{exitCode, std::string(now)};
}

// A stop or a quit is how scripts end on purpose (script.stop, the window
// closed); anything else but 0 is a reported error.
ExitCode ExitCodeOfRun(int32_t result) {
    return result == 0 || result == kPqEndedByStopOrQuit ? ExitCode::kSuccess : ExitCode::kScriptError;
}

}  // namespace

RunOutcome RunScript(const EngineExports& engine, const PlayerOptions& options) {
    if (options.scriptPath.size() >= kPqPathSize) {
        return {ExitCode::kBadCommandLine, "the script's path is too long"};
    }
    // Flag 0x20000 of a production is meant for players; this one has no use
    // for it, but reads the flags where a player does.
    static_cast<void>(engine.getScriptInfo(options.scriptPath.c_str()));

    EngineState* state = engine.initPqnetEx(InitFlagsOf(options));
    if (state == nullptr) {
        engine.closePqnet();  // releases what the failed initialisation left
        return {ExitCode::kEngineUnavailable, "the engine could not be initialised"};
    }
    std::memcpy(state->scriptPath, options.scriptPath.c_str(), options.scriptPath.size() + 1);
    if (options.commandLine && !StoreCommandLine(*state, *options.commandLine)) {
        engine.closePqnet();
        return {ExitCode::kEngineUnavailable, "no memory for the script's command line"};
    }

    const int32_t started = engine.startScript(StartFlagsOf(options));
    if (started == 0) {
        // Neither the script nor the error script could be loaded; the engine
        // has printed the missing name and closed itself.
        return {ExitCode::kScriptNotFound, {}};
    }
    if (started != kPqStartReady) {
        engine.closePqnet();
        return {ExitCodeOfRun(started), {}};
    }
    // The error script runs all the same: it is what the engine offers the
    // script's author. The player says why it then ends with a failure.
    const std::optional<StandIn> standIn = ErrorScriptStandIn(*state, options.commandLine);
    const int32_t ran = engine.run();
    engine.closePqnet();
    if (standIn) return {standIn->exitCode, standIn->account};
    return {ExitCodeOfRun(ran), {}};
}

}  // namespace player
