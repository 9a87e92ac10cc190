// Reads the player's command line. Option letters are taken in either case,
// as Windows programs do; an unknown option is refused rather than taken for
// a script, so a typing mistake shows at once.
#include "player/player_options.h"

#include "base/ascii.h"
#include "engine/abi/engine_state.h"

namespace player {
namespace {

// Only the single letter is taken in both cases: "--HELP" is no help word and ends as an unknown
// option. "/?" is the one form without a dash, so the caller has to ask here before it looks for
// one.
bool IsHelpWord(std::string_view word) {
    return word == "--help" || word == "-h" || word == "-H" || word == "-?" || word == "/?";
}

// Sets the option the word names; false when it names none.
bool ApplyOption(std::string_view word, PlayerOptions& options) {
    // The length is tested first, so word[1] exists when the switch reads it. A lone "-" and
    // joined letters such as "-se" are both refused here.
    if (word.size() != 2 || word[0] != '-') return false;
    switch (base::AsciiLower(word[1])) {
        case 'e':
            options.reportErrors = true;
            return true;
        case 's':
            options.showConsole = true;
            return true;
        case 'q':
            options.quiet = true;
            return true;
        case 'n':
            options.noPlugins = true;
            return true;
        default:
            return false;
    }
}

}  // namespace

// One index serves both loops: the first stops on the script, the second goes on behind it. A
// caller has to look at help and error before the rest: help returns with an empty scriptPath and
// no error, and a refusal keeps the options read up to that point.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    ParsedCommandLine parsed;
    PlayerOptions& options = parsed.options;
    size_t index = 0;
    for (; index < args.size(); ++index) {
        const std::string_view word = args[index];
        // Tested ahead of the dash, since "/?" would otherwise end the loop and be taken for the
        // script.
        if (IsHelpWord(word)) {
            options.help = true;
            return parsed;
        }
        // An empty word has no first character to read, so that test comes first. It ends the
        // options like a script would and is refused below by its own message.
        if (word.empty() || word[0] != '-') break;
        if (!ApplyOption(word, options)) {
            parsed.error = "unknown option \"" + std::string(word) + "\"";
            return parsed;
        }
    }
    // True both for no words at all and for options alone, such as "-s -e". It has to come before
    // args[index] is read.
    if (index == args.size()) {
        parsed.error = "no script given";
        return parsed;
    }
    const std::string_view script = args[index];
    if (script.empty()) {
        parsed.error = "the script's name is empty";
        return parsed;
    }
    // The engine's field holds kPqPathSize - 1 characters; a cut name could
    // name another file.
    if (script.size() >= kPqPathSize) {
        // The limit in numbers: 259 characters pass and 260 are refused.
        parsed.error = "the script's path is longer than " + std::to_string(kPqPathSize - 1) + " characters";
        return parsed;
    }
    // The string takes a copy, so the result stays valid after the words of args are gone.
    options.scriptPath = script;
    for (++index; index < args.size(); ++index) {
        // Whether the optional holds a value, not whether its text is empty, decides about the
        // blank. The words "" and "x" therefore give " x", and a single "" gives an empty command
        // line instead of none. Blanks inside a word are kept as they are, so "a b" and "c" join
        // to "a b c" and the bounds between words are lost.
        if (!options.commandLine) {
            options.commandLine.emplace();
        } else {
            *options.commandLine += ' ';
        }
        *options.commandLine += args[index];
    }
    return parsed;
}

// The two bits are independent and may be set together. The other options have no bit here:
// reportErrors goes through StartFlagsOf, and showConsole reaches the engine through neither
// function.
uint32_t InitFlagsOf(const PlayerOptions& options) {
    uint32_t flags = 0;
    if (options.quiet) flags |= kPqInitQuiet;
    if (options.noPlugins) flags |= kPqInitNoPlugins;
    return flags;
}

uint32_t StartFlagsOf(const PlayerOptions& options) {
    return options.reportErrors ? uint32_t{kPqStartReportErrorsOnly} : 0u;
}

// The view is of a string literal, so it stays valid for the whole run. The tests search this text
// for each option letter followed by a blank and for each exit code between double blanks, so a
// change of layout can fail them.
std::string_view UsageText() {
    return "Usage: orbelin [options] <script> [words for the script...]\n"
           "\n"
           "Runs a script with the Orbelin engine and prints the script's output and the\n"
           "engine's lines on standard output. The words after the script are the script's\n"
           "command line (script.commandline.get). A link file (.pql) plays the script its\n"
           "\"URL=\" line names.\n"
           "\n"
           "Options (before the script):\n"
           "  -e          report a script error as the engine's line\n"
           "                **Error** <file>(<line>) <text>\n"
           "              as the last line of the output; without -e the error script\n"
           "              default\\error.pqs runs in the failed script's place and\n"
           "              shows the error with the same line\n"
           "  -s          show the output: on Windows, when standard output leads nowhere\n"
           "              (the player started from the desktop), the output goes to the\n"
           "              console of the program that started the player, or to a console\n"
           "              window of its own\n"
           "  -q          quiet: no console lines while the engine loads its plug-ins\n"
           "  -n          load no engine plug-ins\n"
           "  -h, --help  print this text and end\n"
           "\n"
           "Exit codes:\n"
           "  0  the script ran to its end, or stopped itself, or its window was closed\n"
           "  1  a script error was reported, or the error script stood in for the script\n"
           "  2  the script could not be loaded (or a link file names none)\n"
           "  3  the engine library could not be loaded or initialised\n"
           "  4  the command line is wrong\n"
           "\n"
           "The player finds the engine, its plug-ins (stdplugs), system.dat, the error\n"
           "table Orbelin.dbf and default\\error.pqs beside itself. On Windows it shows\n"
           "the script's window; with ORBELIN_HEADLESS=1 in the environment it runs\n"
           "without one (natively it never has one).\n";
}

}  // namespace player
