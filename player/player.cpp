#include "player/player.h"

#include <cstdio>
#include <string>

#include "base/large_stack.h"
#include "player/engine_library.h"
#include "player/own_production.h"
#include "player/player_console.h"
#include "player/script_run.h"
#include "system/system.h"

namespace player {
namespace {

void PrintOwnMessage(const std::string& message) {
    std::fprintf(stderr, "orbelin: %s\n", message.c_str());
    std::fflush(stderr);
}

}  // namespace

ExitCode RunPlayer(std::span<const std::string_view> args) {
    const OwnProduction own(GetExePathName());
    if (!own.Error().empty()) {
        PrintOwnMessage(own.Error());
        return ExitCode::kScriptNotFound;
    }
    const ParsedCommandLine parsed = own.Carried() ? ProductionCommandLine(own.Path(), args) : ParseCommandLine(args);
    if (parsed.options.showConsole) ShowOutput();
    if (parsed.options.help) {
        const std::string_view usage = UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        std::fflush(stdout);
        return ExitCode::kSuccess;
    }
    if (!parsed.error.empty()) {
        PrintOwnMessage(parsed.error + " (orbelin --help tells the usage)");
        return ExitCode::kBadCommandLine;
    }
    const EngineLibrary engine;
    if (!engine.Loaded()) {
        PrintOwnMessage(engine.Error());
        return ExitCode::kEngineUnavailable;
    }
    // The engine lives on a stack of its own from start to close (on Windows
    // a thread of its own): script calls nest deeply on the machine stack, and
    // the window the engine opens is pumped by the thread that made it.
    RunOutcome outcome{ExitCode::kEngineUnavailable, {}};
    const bool ran = base::RunWithStack(base::kScriptStackBytes,
                                        [&] { outcome = RunScript(engine.Exports(), parsed.options); });
    if (!ran) {
        PrintOwnMessage("cannot start a thread to run the script");
        return ExitCode::kEngineUnavailable;
    }
    if (!outcome.message.empty()) PrintOwnMessage(outcome.message);
    return outcome.exitCode;
}

}  // namespace player
