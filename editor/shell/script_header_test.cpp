/*
 * Checks the script header in both directions: the text HeaderText writes and what SplitScriptFile
 * makes of it again. Most inputs start from HeaderedFile, which builds a valid header with known
 * values; LinesOf and JoinLines then take it apart and rebuild it so a test can spoil a single
 * line. The remaining tests cover line end detection, dates and script names with literal inputs.
 */
#include "editor/shell/script_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// A header as the editor writes it, with its line end, then the body.
std::string HeaderedFile(std::string_view body, std::string_view end = "\r\n") {
    HeaderValues values;
    // Every value differs ("v1" to "v12"), so a value read from the wrong line shows up as a
    // mismatch.
    for (int n = 1; n <= kHeaderValueCount; ++n) values[static_cast<size_t>(n - 1)] = std::string("v").append(std::to_string(n));
    std::string text = HeaderText(values, end == "\n" ? LineEnd::kLf : LineEnd::kCrLf);
    text += body;
    return text;
}

// text has to end with CR LF. Otherwise find gives npos, end + 2 wraps round to 1 and the loop
// never finishes. A blank last line is kept as an empty string, which lets the tests count fifteen
// lines.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        lines.emplace_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(ScriptHeader, WritesFifteenLinesWithValuesFromColumn26) {
    const std::vector<std::string> lines = LinesOf(HeaderedFile(""));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], std::string("/*").append(55, '-'));
    EXPECT_EQ(lines[1], "Orbelin Script version : v1");
    EXPECT_EQ(lines[3], "Author                 : v3");
    EXPECT_EQ(lines[12], "Short comment          : v12");
    // Index 25 is the 26th character, directly after the 23-character name, the colon and the
    // blank.
    EXPECT_EQ(lines[7].find("v7"), 25u);
    EXPECT_EQ(lines[13], std::string(55, '-').append("*/"));
    EXPECT_EQ(lines[14], "");
}

TEST(ScriptHeader, AValueCannotBreakTheHeaderApart) {
    HeaderValues values;
    values[kHeaderShortComment - 1] = "one\r\n/* two";
    // 300 characters are over the limit of 255, so the Parent line comes out 25 + 255 = 280 long.
    values[kHeaderParent - 1] = std::string(300, 'p');
    const std::vector<std::string> lines = LinesOf(HeaderText(values, LineEnd::kCrLf));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[12], "Short comment          : one");
    EXPECT_EQ(lines[9].size(), 25u + 255u);
}

TEST(ScriptHeader, ReadsValuesFiveToTwelveAndTheBodyAfterIt) {
    const std::string file = HeaderedFile("a\r\nb\r\n");
    const ScriptFileParts parts = SplitScriptFile(file);
    ASSERT_EQ(parts.check, HeaderCheck::kValid);
    EXPECT_EQ(parts.body, "a\r\nb\r\n");
    // The file does hold "v1" to "v4"; they come back empty because the split copies values only
    // from the production date on.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(parts.values[static_cast<size_t>(n - 1)], "") << n;
    for (int n = 5; n <= 12; ++n) EXPECT_EQ(parts.values[static_cast<size_t>(n - 1)], std::string("v").append(std::to_string(n)));
}

TEST(ScriptHeader, RecognisesOnlyAWholeHeader) {
    std::vector<std::string> valid = LinesOf(HeaderedFile(""));
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        HeaderCheck want;
    };
    std::vector<std::string> unpadded = valid;
    // The key must match with its padding, so a readable but unpadded "Author:" fails the check.
    unpadded[3] = "Author: v3";
    std::vector<std::string> shortLine = valid;
    // 24 characters, one short of the value column: the key still matches, so the header is valid
    // with an empty value.
    shortLine[8] = "Script class           :";
    // Leaves out only the blank fifteenth line.
    std::vector<std::string> fourteen(valid.begin(), valid.begin() + 14);
    std::vector<std::string> noRule = valid;
    // The first line alone decides between kNone and kDamaged; the intact keys below it do not
    // matter.
    noRule[0] = "// plain script";
    const Case cases[] = {
        {"valid", valid, HeaderCheck::kValid},
        {"key not padded", unpadded, HeaderCheck::kDamaged},
        {"value shorter than its column", shortLine, HeaderCheck::kValid},
        {"fourteen lines", fourteen, HeaderCheck::kDamaged},
        {"no header", noRule, HeaderCheck::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // parts.body views this string, so it needs a name that outlives the split.
        const std::string file = JoinLines(c.lines);
        const ScriptFileParts parts = SplitScriptFile(file);
        EXPECT_EQ(parts.check, c.want);
        if (c.want != HeaderCheck::kValid) {
            // A header that is not valid stays in the text, so the page would show the whole file.
            EXPECT_EQ(parts.body, file);
        }
    }
    EXPECT_EQ(SplitScriptFile(JoinLines(shortLine)).values[kHeaderScriptClass - 1], "");
}

TEST(ScriptHeader, TextTypedOnTheBlankLineAfterTheHeaderStaysInTheBody) {
    // The 15th line holds text: it is not taken as part of the header.
    std::string withoutBlank = HeaderedFile("");
    withoutBlank.resize(withoutBlank.size() - 2);
    withoutBlank += "print 1\r\n";
    const ScriptFileParts parts = SplitScriptFile(withoutBlank);
    ASSERT_EQ(parts.check, HeaderCheck::kValid);
    EXPECT_EQ(parts.body, "print 1\r\n");
}

TEST(ScriptHeader, KeepsTheFilesLineEnds) {
    // The later CR LF has no say: the first line end found decides.
    EXPECT_EQ(DetectLineEnd("a\nb\r\n"), LineEnd::kLf);
    EXPECT_EQ(DetectLineEnd("a\r\nb\n"), LineEnd::kCrLf);
    EXPECT_EQ(DetectLineEnd("a\rb"), LineEnd::kCr);
    EXPECT_EQ(DetectLineEnd("a"), LineEnd::kCrLf);
    const std::string file = HeaderedFile("x\n", "\n");
    const ScriptFileParts parts = SplitScriptFile(file);
    EXPECT_EQ(parts.check, HeaderCheck::kValid);
    EXPECT_EQ(parts.lineEnd, LineEnd::kLf);
    EXPECT_EQ(parts.body, "x\n");
}

TEST(ScriptHeader, DatesAndScriptNames) {
    EXPECT_EQ(HeaderDate(2026, 3, 7), "03.07.2026");
    EXPECT_EQ(ScriptNameOf("c:\\s\\intro.pq"), "intro");
    EXPECT_EQ(ScriptNameOf("Untitled"), "Untitled");
    // Covers a dot in the folder and a second dot in the name: only ".pq" goes.
    EXPECT_EQ(ScriptNameOf("c:\\s.d\\a.b.pq"), "a.b");
}

}  // namespace
}  // namespace shell
