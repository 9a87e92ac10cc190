// Runs one script and turns the engine's results into the player's exit
// code. The engine may put its error script "default\error.pqs" in the
// script's place, at the start (the script is missing, or its compile
// failed) or while it runs (a run-time error), unless -e was given. It then
// leaves the error script's command line "err:<text>, line:<line> file:<file>,"
// in the state block: that is how the run tells an error from a script's
// own end. The error script shows the error itself.
#include "player/script_run.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "engine/abi/engine_exports.h"
#include "engine/abi/error_lines.h"
#include "system/system.h"

namespace player {
namespace {

constexpr std::string_view kLinkFileExtension = ".pql";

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

// The exit code when the engine's error script stood in for the script:
// a command line of the error script's form that is not the one the player
// gave. Nothing when the script itself ran.
std::optional<ExitCode> ErrorScriptStandIn(const EngineState& state,
                                           const std::optional<std::string>& given) {
    if (state.commandLine == nullptr) return std::nullopt;
    const std::string_view now(state.commandLine);
    if (given && *given == now) return std::nullopt;
    const std::optional<pq::ScriptErrorParts> error = pq::ParseErrorScriptCommand(now);
    if (!error) return std::nullopt;
    const bool notFound = error->lineNo == 0 && error->text == pq::kFileNotFoundText;
    return notFound ? ExitCode::kScriptNotFound : ExitCode::kScriptError;
}

// The script to play and its command line, or why there is none.
struct ScriptToPlay {
    std::string path;
    std::optional<std::string> commandLine;
    std::optional<RunOutcome> failure;
};

// A link file names the script to play in its "URL=" line; the engine's
// RunPQL reads it and fetches the script, as a viewer does. A link file that
// names no script gives the error script, which is then told that the link
// file's script was not found.
ScriptToPlay FollowLinkFile(const EngineExports& engine, const PlayerOptions& options) {
    char* const block = engine.runPql(options.scriptPath.c_str(), 0);
    if (block == nullptr)
        return {{}, {}, RunOutcome{ExitCode::kEngineUnavailable, "no memory to read the link file"}};
    const std::string target = block;
    FreeMemory(block);
    if (target == pq::kErrorScriptPath) {
        return {target, pq::ErrorScriptCommandLine(pq::kFileNotFoundText, 0, options.scriptPath), {}};
    }
    if (target.size() >= kPqPathSize) {
        return {{},
                {},
                RunOutcome{ExitCode::kScriptNotFound, "the address in " + options.scriptPath +
                                                          " is longer than " +
                                                          std::to_string(kPqPathSize - 1) + " characters"}};
    }
    return {target, options.commandLine, {}};
}

ScriptToPlay ScriptOf(const EngineExports& engine, const PlayerOptions& options) {
    if (base::AsciiEndsWithNoCase(options.scriptPath, kLinkFileExtension))
        return FollowLinkFile(engine, options);
    return {options.scriptPath, options.commandLine, {}};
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
    const ScriptToPlay script = ScriptOf(engine, options);
    if (script.failure) return *script.failure;
    // Flag 0x20000 of a production is meant for players; this one has no use
    // for it, but reads the flags where a player does.
    static_cast<void>(engine.getScriptInfo(script.path.c_str()));

    EngineState* state = engine.initPqnetEx(InitFlagsOf(options));
    if (state == nullptr) {
        engine.closePqnet();  // releases what the failed initialisation left
        return {ExitCode::kEngineUnavailable, "the engine could not be initialised"};
    }
    std::memcpy(state->scriptPath, script.path.c_str(), script.path.size() + 1);
    if (script.commandLine && !StoreCommandLine(*state, *script.commandLine)) {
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
    // The error script runs all the same: it shows the error.
    std::optional<ExitCode> standIn = ErrorScriptStandIn(*state, options.commandLine);
    const int32_t ran = engine.run();
    if (!standIn) standIn = ErrorScriptStandIn(*state, options.commandLine);
    engine.closePqnet();
    if (standIn) return {*standIn, {}};
    return {ExitCodeOfRun(ran), {}};
}

}  // namespace player
