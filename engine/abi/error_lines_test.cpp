// Reading the engine's error line as the editor does, and the error
// script's command line as a player does.
#include "engine/abi/error_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using pq::ScriptErrorParts;

TEST(ParseErrorLine, ReadsFileAndLineAsTheEditorDoes) {
    struct Case {
        std::string_view line;
        std::optional<ScriptErrorParts> want;
    };
    const Case cases[] = {
        {"**Error** demo.pq(20) Unknown instruction\r\n",
         ScriptErrorParts{"demo.pq", 20, "Unknown instruction"}},
        {"**Error** c:\\s\\demo.pq(1) Out of memory", ScriptErrorParts{"c:\\s\\demo.pq", 1, "Out of memory"}},
        {"**Error** lib.pqi(0) File not found\n", ScriptErrorParts{"lib.pqi", 0, "File not found"}},
        {"**Error** a b.pq(7) text (with parentheses)",
         ScriptErrorParts{"a b.pq", 7, "text (with parentheses)"}},
        {"**Error** demo.pq(2147483647)", ScriptErrorParts{"demo.pq", 2147483647, ""}},
        // The last "(" followed by digits and ")" holds the number, so a
        // folder or file name may hold parentheses, with digits too.
        {"**Error** c:\\Program Files (x86)\\demo.pq(3) text",
         ScriptErrorParts{"c:\\Program Files (x86)\\demo.pq", 3, "text"}},
        {"**Error** c:\\copy (2)\\demo (3).pq(14) Unknown instruction",
         ScriptErrorParts{"c:\\copy (2)\\demo (3).pq", 14, "Unknown instruction"}},
        {"**Error** demo.pq(12)(x) text", ScriptErrorParts{"demo.pq", 12, "(x) text"}},
        {"**Error** demo.pq(2147483648) too large", std::nullopt},
        {"**Error** demo.pq() no number", std::nullopt},
        {"**Error** demo.pq(-1) negative", std::nullopt},
        {"**Error** demo.pq) (3", std::nullopt},
        {"**Error** demo.pq 3 no parentheses", std::nullopt},
        {"Done. (3)", std::nullopt},
        {"", std::nullopt},
        // "**Err" anywhere makes the line one; the name still starts at the
        // eleventh character.
        {"x**Error** demo.pq(4) shifted", ScriptErrorParts{" demo.pq", 4, "shifted"}},
        {"**Err(5)", ScriptErrorParts{"", 5, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(pq::ParseErrorLine(c.line), c.want);
    }
}

TEST(ParseErrorScriptCommand, ReadsTextLineAndFile) {
    struct Case {
        std::string_view commandLine;
        std::optional<ScriptErrorParts> want;
    };
    const Case cases[] = {
        {"err:Unknown instruction, line:3 file:c:\\s\\bad.pq,",
         ScriptErrorParts{"c:\\s\\bad.pq", 3, "Unknown instruction"}},
        {"err:File not found, line:0 file:missing.pq,", ScriptErrorParts{"missing.pq", 0, "File not found"}},
        {"err:a, b, line:x c, line:12 file:my file, 2.pq,",
         ScriptErrorParts{"my file, 2.pq", 12, "a, b, line:x c"}},
        {"err:, line:1 file:,", ScriptErrorParts{"", 1, ""}},
        {"err:text, line:3 file:bad.pq", std::nullopt},  // no comma at the end
        {"err:text, line: file:bad.pq,", std::nullopt},
        {"err:text line:3 file:bad.pq,", std::nullopt},
        {"ERR:text, line:3 file:bad.pq,", std::nullopt},
        {"words of the user's own", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(pq::ParseErrorScriptCommand(c.commandLine), c.want);
    }
}

}  // namespace
