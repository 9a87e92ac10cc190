/*
 * Checks the command line parser, the engine flags and the usage text in one process, without
 * starting an engine. Most tests walk a table of word lists, each handed to the parser through
 * Parse, and name the failing list with SCOPED_TRACE. Expected options start from the defaults
 * plus a path and are compared as a whole, so an option set by mistake fails a case just as a
 * missing one does. The flag test parses its words too, and so covers the way from the typed
 * option to the engine's bits.
 */
#include "player/player_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/abi/engine_state.h"

namespace player {
namespace {

// A vector can be written as a braced list at the call and converts to the span the parser takes.
// The result owns its strings, so the list may end with the call.
ParsedCommandLine Parse(const std::vector<std::string_view>& args) {
    return ParseCommandLine(args);
}

// The command line stays nullopt here, which does not compare equal to an empty string.
PlayerOptions Script(std::string path) {
    PlayerOptions options;
    options.scriptPath = std::move(path);
    return options;
}

TEST(ParseCommandLine, ReadsTheCommandLinesTheEditorGives) {
    struct Case {
        std::vector<std::string_view> args;
        PlayerOptions want;
    };
    PlayerOptions shown = Script("C:\\my scripts\\demo.pq");
    shown.showConsole = shown.reportErrors = true;
    PlayerOptions hidden = Script("demo.pq");
    hidden.reportErrors = true;
    PlayerOptions wizard = Script("TemplatesTmp.pq");
    wizard.reportErrors = wizard.quiet = wizard.noPlugins = true;
    // Copied after the wizard's three options are set, so only noPlugins has to be taken back.
    PlayerOptions wizardWithPlugins = wizard;
    wizardWithPlugins.noPlugins = false;
    PlayerOptions upperCase = Script("demo.pq");
    upperCase.reportErrors = upperCase.noPlugins = true;
    PlayerOptions withWords = Script("demo.pq");
    // The "-e" is part of the text and reportErrors stays false, because it stands behind the
    // script.
    withWords.commandLine = "level 3 -e";
    PlayerOptions emptyWord = Script("demo.pq");
    // An empty word was given, so the command line is present and empty, not nullopt.
    emptyWord.commandLine = "";
    PlayerOptions helpAfterScript = Script("demo.pq");
    helpAfterScript.commandLine = "--help";

    const Case cases[] = {
        {{"-s", "-e", "C:\\my scripts\\demo.pq"}, shown},
        {{"-e", "demo.pq"}, hidden},
        {{"C:\\editor\\tmp.pq"}, Script("C:\\editor\\tmp.pq")},
        {{"-e", "-q", "-n", "TemplatesTmp.pq"}, wizard},
        {{"-e", "-q", "TemplatesTmp.pq"}, wizardWithPlugins},
        {{"-E", "-N", "demo.pq"}, upperCase},
        // Everything after the script belongs to it, options too.
        {{"demo.pq", "level", "3", "-e"}, withWords},
        {{"demo.pq", ""}, emptyWord},
        {{"demo.pq", "--help"}, helpAfterScript},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedCommandLine parsed = Parse(c.args);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options, c.want);
    }
}

TEST(ParseCommandLine, RefusesWhatItCannotRun) {
    // The two lengths on either side of the limit, 259 and 260 characters. The table and the last
    // check hold only views of these strings, so they have to live as long as the test.
    const std::string longest(kPqPathSize - 1, 'a');
    const std::string tooLong(kPqPathSize, 'a');
    struct Case {
        std::vector<std::string_view> args;
        std::string_view error;
    };
    const Case cases[] = {
        {{}, "no script given"},
        {{"-s", "-e"}, "no script given"},
        {{"-x", "demo.pq"}, "unknown option \"-x\""},
        {{"-se", "demo.pq"}, "unknown option \"-se\""},
        {{"-", "demo.pq"}, "unknown option \"-\""},
        {{""}, "the script's name is empty"},
        {{"-e", tooLong}, "the script's path is longer than 259 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Only the message is compared; the options read before the refusal are left in the
        // result.
        EXPECT_EQ(Parse(c.args).error, c.error);
    }
    EXPECT_EQ(Parse({longest}).options.scriptPath, longest);
}

TEST(ParseCommandLine, HelpWinsOverWhatFollows) {
    for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
             {"--help"}, {"-h"}, {"-?"}, {"/?"}, {"-e", "--help", "demo.pq"}, {"-e", "-h"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ParsedCommandLine parsed = Parse(args);
        // Lists such as "-e -h" name no script and still give no error, because the parser returns
        // at the help word before it looks for one.
        EXPECT_TRUE(parsed.options.help);
        EXPECT_EQ(parsed.error, "");
    }
    // An unknown option before the help word is still an error.
    EXPECT_FALSE(Parse({"-x", "--help"}).error.empty());
}

TEST(EngineFlags, FollowTheOptions) {
    struct Case {
        std::vector<std::string_view> args;
        uint32_t init;
        uint32_t start;
    };
    // The "-s -e" case expects 0 for the start-up flags, which shows that -s stands for no engine
    // flag. The last two cases set one bit each, so swapped bits would be noticed.
    const Case cases[] = {
        {{"demo.pq"}, 0, 0},
        {{"-s", "-e", "demo.pq"}, 0, kPqStartReportErrorsOnly},
        {{"-e", "-q", "-n", "demo.pq"}, kPqInitQuiet | kPqInitNoPlugins, kPqStartReportErrorsOnly},
        {{"-q", "demo.pq"}, kPqInitQuiet, 0},
        {{"-n", "demo.pq"}, kPqInitNoPlugins, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const PlayerOptions options = Parse(c.args).options;
        EXPECT_EQ(InitFlagsOf(options), c.init);
        EXPECT_EQ(StartFlagsOf(options), c.start);
    }
}

TEST(UsageText, NamesEveryOptionAndExitCode) {
    const std::string usage(UsageText());
    for (const char* word : {"-e ", "-s ", "-q ", "-n ", "--help", "**Error** <file>(<line>) <text>",
                             "default\\error.pqs", "ORBELIN_HEADLESS"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // The loop ends at kBadCommandLine, so a code added behind it is checked only once this bound
    // is moved.
    for (int code = 0; code <= static_cast<int>(ExitCode::kBadCommandLine); ++code) {
        // The double blanks on both sides tie the digit to the exit code table, so a digit
        // elsewhere in the text does not count.
        EXPECT_NE(usage.find("  " + std::to_string(code) + "  "), std::string::npos) << code;
    }
}

}  // namespace
}  // namespace player
