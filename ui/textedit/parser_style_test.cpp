/*
 * Checks the built-in presets and the settings string against each other and against literal
 * values. The presets serve both as the subject of the first test and as starting points for the
 * others: a style is written to a string and read over a different preset, and short handmade
 * strings are read over a known one to show what is accepted, refused or left alone. Styles are
 * compared whole with operator==, so a field lost on the way shows up even when no line names it.
 */
#include "ui/textedit/parser_style.h"

#include <gtest/gtest.h>

namespace textedit {
namespace {

TEST(ParserStyle, PresetsCarryTheirColoursAndStyles) {
    const ParserStyle dark = BuiltInPreset(3);
    EXPECT_EQ(dark.fontName, "Terminal");
    EXPECT_EQ(dark.fontSize, 8);
    EXPECT_EQ(dark.rightMargin, 80);
    EXPECT_EQ(dark.gutterWidthPx, 34);
    EXPECT_EQ(dark.defaultTabStop, 4);
    const TokenStyle& comment = dark.StyleOf(1);
    EXPECT_EQ(comment.text, 0x00F078u);  // #78F000 as blue, green, red
    EXPECT_TRUE(comment.underline);
    EXPECT_FALSE(comment.bold);

    const ParserStyle standard = BuiltInPreset(1);
    EXPECT_EQ(standard.StyleOf(9), standard.StyleOf(4));   // drawn like strings
    EXPECT_EQ(standard.StyleOf(13), standard.StyleOf(5));  // drawn like numbers
    EXPECT_EQ(standard.StyleOf(8), standard.StyleOf(0));   // no style of its own
    // The table's E9E7E2 with its outer bytes swapped.
    EXPECT_EQ(standard.StyleOf(12).background, 0xE2E7E9u);
    EXPECT_TRUE(standard.StyleOf(12).bold);
    EXPECT_EQ(BuiltInPreset(0), standard);
}

TEST(SettingsString, WritesTheFieldsInOrderAndReadsThemBack) {
    ParserStyle style = BuiltInPreset(4);
    // Class 200 has no row in the preset tables. The values follow the member order of TokenStyle:
    // defined, text, background, bold, italic, underline, then X and Y.
    style.classes[200] = {true, 1, 2, false, false, false, true, true};
    style.lineNumberFontStyle = "IB";
    const std::string text = ToSettingsString(style);
    EXPECT_EQ(text.substr(0, 8), "Kelmar6:");
    EXPECT_EQ(text.substr(text.size() - 5), "#END#");
    // Neighbouring fields in one piece, which pins their order as well as their lengths.
    EXPECT_NE(text.find("GWD#2#34GCL#1#0WRC#1#0IDS#1#2WRO#3#>|:FON#14#Lucida Console"), std::string::npos);
    EXPECT_NE(text.find("200,1,2,XY;"), std::string::npos);

    // Starts from another preset, so equality at the end means each differing field really
    // travelled in the string.
    ParserStyle read = BuiltInPreset(1);
    std::string error;
    ASSERT_TRUE(ApplySettingsString(text, read, error));
    EXPECT_EQ(read, style);
}

TEST(SettingsString, ReadingRules) {
    const ParserStyle before = BuiltInPreset(2);
    struct Case {
        std::string_view text;
        bool ok;
    };
    // Only the digits 5 to 9 pass, and the prefix is case-sensitive. The last entry is well
    // formed, with a value of 12 characters, but names class 256, one past the table.
    const Case cases[] = {
        {"Kelmar6:#END#", true},
        {"Kelmar9:FOS#2#12", true},
        {"Kelmar0:FOS#2#12", false},
        {"Kelmar1:FOS#2#12", false},
        {"Kelmar4:FOS#2#12", false},
        {"Kelmar5:FOS#2#12", true},
        {"Kelmar", false},
        {"kelmar6:FOS#2#12", false},
        {"Kelmar6:EFF#12#1,256,0,0,B;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParserStyle style = before;
        std::string error;
        EXPECT_EQ(ApplySettingsString(c.text, style, error), c.ok);
        if (!c.ok) {
            EXPECT_EQ(error, "Invalid data in style string");
            EXPECT_EQ(style, before);
        }
    }

    // An unknown tag ends the reading; what came before it counts.
    ParserStyle style = before;
    std::string error;
    // RMG stands behind the unknown ZZZ, so its 99 is not read.
    ASSERT_TRUE(ApplySettingsString("Kelmar6:FOS#2#12ZZZ#1#1RMG#2#99", style, error));
    EXPECT_EQ(style.fontSize, 12);
    EXPECT_EQ(style.rightMargin, before.rightMargin);

    // Flag letters in any case and order.
    ASSERT_TRUE(ApplySettingsString("Kelmar6:EFF#11#1,7,5,6,ub;", style, error));
    EXPECT_TRUE(style.classes[7].bold);
    EXPECT_TRUE(style.classes[7].underline);
    // Preset 2 defines class 3; the new list names only class 7 and so removes it.
    EXPECT_FALSE(style.classes[3].defined);
}

}  // namespace
}  // namespace textedit
