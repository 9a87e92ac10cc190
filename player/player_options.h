// The player's command line: options, the script, and the words handed to the
// script as its command line; the engine flags each option stands for; the
// player's exit codes and its --help text.
//
// The editor starts the player as
//     orbelin.exe -s -e  "<script>"      (output panel shown)
//     orbelin.exe -e  "<script>"         (output panel hidden)
//     orbelin.exe "<script>"             (a tool page's test run)
//     orbelin.exe -e -q -n  "<script>"   (the template wizard; "-n " only without plug-ins)
// and reads the last line of what the player prints: with -e, a script error
// ends the output with the engine's line "**Error** <file>(<line>) <text>".
// Options stand before the script; every word after it belongs to the script.
#ifndef ORBELIN_PLAYER_PLAYER_OPTIONS_H
#define ORBELIN_PLAYER_PLAYER_OPTIONS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace player {

struct PlayerOptions {
    bool reportErrors = false;  // -e: an error is reported on the console; the error script never runs
    bool showConsole = false;   // -s: make sure the output can be seen (a console window on Windows)
    bool quiet = false;         // -q: no console lines while the engine loads its plug-ins
    bool noPlugins = false;     // -n: the engine loads no plug-ins
    bool help = false;          // -h, --help, -?, /?
    std::string scriptPath;
    // The words after the script joined by blanks, for script.commandline.get;
    // nullopt when there are none, so the engine keeps no command line.
    std::optional<std::string> commandLine;

    bool operator==(const PlayerOptions&) const = default;
};

// The options, or why the command line cannot be run.
struct ParsedCommandLine {
    PlayerOptions options;
    std::string error;  // empty when the options can be used
};

// args are the words after the program's name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

// The flags EXEInitPqnetEx and EXEStartScript receive for the options.
uint32_t InitFlagsOf(const PlayerOptions& options);
uint32_t StartFlagsOf(const PlayerOptions& options);

// What the player's exit code says. 259 is never used: the editor reads it
// as "still running".
enum class ExitCode : int {
    kSuccess = 0,            // the script ran to its end, or stopped itself or was closed
    kScriptError = 1,        // a script error was reported, or the error script stood in for the script
    kScriptNotFound = 2,     // the script could not be loaded
    kEngineUnavailable = 3,  // the engine library could not be loaded or initialised
    kBadCommandLine = 4
};

// The --help text, lines ended by "\n".
std::string_view UsageText();

}  // namespace player

#endif
