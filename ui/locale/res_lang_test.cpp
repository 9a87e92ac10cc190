/*
 * Pins down how translated texts are read: first the splitting into lines, then the lookup of a
 * numbered entry under a section key. Most lookups share one sample text that mixes line ends and
 * entry shapes, since the result of one entry can depend on the lines after it. The remaining
 * tests use tiny texts for matches on the section's own line, repeated sections and missing
 * quotes.
 */
#include "ui/locale/res_lang.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using locale::FindLocaleText;
using locale::SplitLines;

TEST(SplitLines, BreaksAtCrLfLfAndCr) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    // Only CR followed by LF counts as one break. Here LF ends "a" and the CR then ends an empty
    // line.
    EXPECT_EQ(SplitLines("a\n\rb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), Lines{});
    EXPECT_EQ(SplitLines("\r\n"), Lines{""});
}

// The rules as translators rely on them; each case names what it guards.
TEST(FindLocaleText, FollowsTheFileRules) {
    // The order of the lines matters: "[2]" stands only under a later section, "[154]" is directly
    // followed by a line starting with "[", and "[main]" comes after every "[1]" entry.
    const std::string_view text =
        "[Main]\r\n"
        "[1] = 'Untitled';\r\n"
        "[3] = 'Two''quotes and #13#10 kept';\r\n"
        "[149] = 'Orbelin failed to load properly,'#13#10\r\n"
        "'please check its installation';\r\n"
        "[150] = 'A script is running, close anyway ?';\r\n"
        "[151] = '';\r\n"
        "[152] = 'One'#13#10#13#10\r\n"
        "\r\n"
        "no quotes here\r\n"
        "  'indented'#13#10\r\n"
        "'last';\r\n"
        "[153] no text at all\r\n"
        "'ignored';\r\n"
        "[154]='first'\r\n"
        "[CustomDialogs]\n"
        "[0] = 'Avertissement';\n"
        "[2] = 'Later section';\r"
        "[10] = 'ten';\r"
        "[main]\n"
        "[4] = 'lower-case section';\n";
    struct Case {
        std::string_view why;
        std::string_view key;
        int index;
        std::string want;
    };
    // Entry 152 traced: its first line gives "One" and two breaks, the blank and quoteless lines
    // give nothing, the indented line gives its text and one break, and "last" ends with '; and so
    // adds no break.
    const Case cases[] = {
        {"single line", "Main", 1, "Untitled"},
        {"single line converts nothing", "Main", 3, "Two''quotes and #13#10 kept"},
        {"multi-line entry", "Main", 149,
         "Orbelin failed to load properly,\r\nplease check its installation"},
        {"empty quotes", "Main", 151, ""},
        {"one break per #13#10; blank and quoteless lines add nothing", "Main", 152,
         "One\r\n\r\nindented\r\nlast"},
        {"entry line without either end: empty first part, continuation kept", "Main", 153, "ignored"},
        {"a line starting with [ ends the entry", "Main", 154, ""},
        {"entry missing from its section comes from a later one", "Main", 2, "Later section"},
        {"[1] is not found inside [10]", "CustomDialogs", 1, ""},
        {"index in decimal", "CustomDialogs", 10, "ten"},
        {"another section, LF and CR breaks", "CustomDialogs", 0, "Avertissement"},
        {"section keys keep their case", "main", 4, "lower-case section"},
        {"no [1] from the lower-case section on", "main", 1, ""},
        {"missing entry", "CustomDialogs", 7, ""},
        {"missing section", "About", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FindLocaleText(text, c.key, c.index), c.want);
    }
}

TEST(FindLocaleText, SearchesFromTheSectionLineItself) {
    // The section's own line may carry the entry; the first match wins.
    EXPECT_EQ(FindLocaleText("[About] [0] = 'On the section line';\n[0] = 'later';", "About", 0),
              "On the section line");
    // A section named twice opens at its first line only.
    EXPECT_EQ(FindLocaleText("[A]\n[B]\n[1] = 'b';\n[A]\n[1] = 'second a';", "A", 1), "b");
}

TEST(FindLocaleText, NeedsTheQuoteBeforeTheEnd) {
    // The only quote is also the start of the end mark, so nothing lies between them and the text
    // is empty.
    EXPECT_EQ(FindLocaleText("[S]\n[1] = ';", "S", 1), "");
    EXPECT_EQ(FindLocaleText("[S]\n[1] = 'a'#13#10", "S", 1), "a\r\n");
    // The second line has a closing quote but neither '; nor '#13#10 after it, so it adds nothing
    // and the result equals the one above.
    EXPECT_EQ(FindLocaleText("[S]\n[1] = 'a'#13#10\n'b'", "S", 1), "a\r\n");
    EXPECT_EQ(FindLocaleText("", "S", 1), "");
}

}  // namespace
