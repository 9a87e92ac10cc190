// The report line, the error table, the error script's command line and the
// results the exports give for a caught code.
#include "engine/loading/script_errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/abi/engine_exports.h"
#include "engine/host/host_test_support.h"
#include "engine/support/support.h"

namespace engine::host {
namespace {

using testing::Console;
using testing::EngineTest;
using testing::WriteErrorTable;

TEST(ParseErrorNumber, ReadsDecimalAndHexadecimalFields) {
    struct Case {
        std::string_view field;
        std::optional<int32_t> want;
    };
    // 0xFFFFFC18 is 4294966296, which is 1000 below 2 to the power of 32 and so reads as -1000.
    // Blanks alone and plain text must give nullopt and not 0, or such rows would match code 0.
    const Case cases[] = {
        {"8", 8},           {"   47", 47},        {"0x2F", 47},
        {"0X2f", 47},       {"-1000", -1000},     {"0xFFFFFC18", -1000},
        {"", std::nullopt}, {"  ", std::nullopt}, {"text", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(ParseErrorNumber(c.field), c.want);
    }
}

using ErrorReport = EngineTest;

TEST_F(ErrorReport, NamesTheFileTheLineAndTheTextOfTheTable) {
    // The three rows spell their numbers differently, with leading blanks, plainly and in
    // hexadecimal, so finding 1, 8 and 47 also tests the parsing.
    WriteErrorTable(folder_,
                    {{"  1", "Out of memory"}, {"8", "Unknown instruction"}, {"0x2F", "File not found"}});
    CopyPath(State().scriptPath, "demo.pqs");
    struct Case {
        int32_t code;
        int32_t lineIndex;
        std::string want;
    };
    const Case cases[] = {
        {8, 19, "**Error** demo.pqs(20) Unknown instruction\r\n"},
        {47, 0, "**Error** demo.pqs(1) File not found\r\n"},
        {1, 4, "**Error** demo.pqs(5) Out of memory\r\n"},
        {4321, 2, "**Error** demo.pqs(3) Internal Error : 4321\r\n"},  // no row for the code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Console().clear();
        g_compilerLineIndex = c.lineIndex;
        EXPECT_EQ(ReportError(c.code), c.want);
        EXPECT_EQ(Console(), c.want);
    }
}

TEST_F(ErrorReport, WithoutAnErrorTableTheTextIsInternalError) {
    CopyPath(State().scriptPath, "demo.pqs");
    g_compilerLineIndex = 6;
    // The search also covers places outside the scratch folder, so a table found there could
    // supply a text and make the expectation wrong.
    if (ErrorTableText(5)) GTEST_SKIP() << "the search places hold an error table with a row for 5";
    EXPECT_EQ(ReportError(5), "**Error** demo.pqs(7) Internal Error : 5\r\n");
}

TEST_F(ErrorReport, ARaisedTextReplacesTheTableTextOnce) {
    WriteErrorTable(folder_, {{"1", "Out of memory"}});
    CopyPath(State().scriptPath, "demo.pqs");
    // The text must be in a block of the engine's own kind, since the report frees it.
    State().errorText = CopyToBlock("Mesh file is damaged");
    EXPECT_EQ(ReportError(1), "**Error** demo.pqs(1) Mesh file is damaged\r\n");
    EXPECT_EQ(State().errorText, nullptr);
    // The same code reported again now gives the table's text, which shows that the first report
    // used up the raised one.
    EXPECT_EQ(ReportError(1), "**Error** demo.pqs(1) Out of memory\r\n");
}

TEST_F(ErrorReport, AStopRequestIsNeverReported) {
    EXPECT_EQ(ReportError(kStopRequest), "");
    EXPECT_EQ(Console(), "");
}

TEST_F(ErrorReport, ALongFileNameAndALongTextAreNeverCut) {
    // The longest name that fits scriptPath with its closing zero.
    const std::string file(kPqPathSize - 1, 'f');
    const std::string text(1000, 't');
    CopyPath(State().scriptPath, file);
    g_compilerLineIndex = 123455;
    const std::string want = "**Error** " + file + "(123456) " + text + "\r\n";
    State().errorText = CopyToBlock(text);
    EXPECT_EQ(ReportError(1), want);
    EXPECT_EQ(Console(), want);

    // Set again because the report above freed the first copy; BuildErrorScript reads the text but
    // leaves it in place.
    State().errorText = CopyToBlock(text);
    const ErrorScript script = BuildErrorScript(1);
    EXPECT_EQ(script.commandLine, "err:" + text + ", line:123456 file:" + file + ",");
    EXPECT_EQ(FileNotFoundCommandLine(file), "err:File not found, line:0 file:" + file + ",");
}

TEST_F(ErrorReport, TheErrorScriptGetsTheTextAndThePlace) {
    WriteErrorTable(folder_, {{"8", "Unknown instruction"}});
    CopyPath(State().scriptPath, "intro.pqs");
    g_compilerLineIndex = 11;
    const ErrorScript script = BuildErrorScript(8);
    EXPECT_EQ(script.path, "default\\error.pqs");
    EXPECT_EQ(script.commandLine, "err:Unknown instruction, line:12 file:intro.pqs,");
    EXPECT_EQ(Console(), "");  // building reports nothing
}

TEST(ExportResultOf, AnErrorNeverReadsAsSuccessAndStopsFoldIntoOneResult) {
    struct Case {
        int32_t code;
        int32_t want;
    };
    // The rows sit on both sides of the limits: -256 is still a stop while -257 is an error that
    // keeps its number. 0 must come out as 1, because 0 would tell the caller that the script ran
    // to its end.
    const Case cases[] = {
        {1, 1},
        {8, 8},
        {255, 255},
        {256, 256},
        {-257, -257},
        {-1, kPqEndedByStopOrQuit},
        {-2, kPqEndedByStopOrQuit},
        {-3, kPqEndedByStopOrQuit},
        {-256, kPqEndedByStopOrQuit},
        {0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ExportResultOf(c.code), c.want);
    }
}

}  // namespace
}  // namespace engine::host
