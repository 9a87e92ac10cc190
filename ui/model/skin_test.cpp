/*
 * Feeds skin texts to ParseSkin and checks the result through the look-ups of Skin and through
 * ReadSkinColors. Broken texts must give no skin and the exact error text with file name and line.
 * ParseColor is also tested directly, for its two notations and its limits.
 */
#include "ui/model/skin.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The text mixes CR LF and LF ends and both colour notations. "#D4D0C8" comes out with red and
// blue swapped as 0xC8D0D4, while the decimal value is taken as it stands.
TEST(ParseSkin, ReadsObjectsAndColours) {
    const auto parsed = ParseSkin(
        "; blue skin\r\n"
        "[FormColor]\r\n"
        "Color = #D4D0C8\r\n"
        "activecolor=3825210\r\n"
        "\r\n"
        "[MenuBar]\n"
        "Font = Tahoma\n",
        "blue.kskn");
    ASSERT_TRUE(parsed.skin.has_value()) << parsed.error;
    const Skin& skin = *parsed.skin;
    EXPECT_EQ(skin.ColorProperty("formcolor", "COLOR"), 0xC8D0D4u);
    EXPECT_EQ(skin.Property("MenuBar", "Font"), "Tahoma");
    EXPECT_FALSE(skin.ColorProperty("MenuBar", "Font").has_value());
    EXPECT_EQ(ReadSkinColors(skin), (SkinColors{0xC8D0D4, 3825210}));
}

TEST(ParseSkin, ASkinWithoutFormColorGivesMinusOne) {
    const auto parsed = ParseSkin("[Other]\nColor=#000000\n", "plain.kskn");
    ASSERT_TRUE(parsed.skin.has_value());
    EXPECT_EQ(ReadSkinColors(*parsed.skin), (SkinColors{-1, -1}));
    // "red" is neither notation, so accent stays -1 while the valid Color beside it is still read.
    const auto partial = ParseSkin("[FormColor]\nColor=#010203\nActiveColor=red\n", "p.kskn");
    ASSERT_TRUE(partial.skin.has_value());
    EXPECT_EQ(ReadSkinColors(*partial.skin), (SkinColors{0x030201, -1}));
}

TEST(ParseSkin, ErrorsNameTheFileAndLine) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    const Case cases[] = {
        {"Color=#000000\n", "bad.kskn:1: property \"Color\" outside an object"},
        {"[FormColor]\n\nColor #000000\n", "bad.kskn:3: expected \"property = value\""},
        {"[FormColor\n", "bad.kskn:1: an object line is \"[name]\""},
        {"[ ]\n", "bad.kskn:1: an object line is \"[name]\""},
        {"[A]\n = 5\n", "bad.kskn:2: a property needs a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseSkin(c.text, "bad.kskn");
        EXPECT_FALSE(parsed.skin.has_value());
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(ParseColor, AcceptsHexAndDecimalOnly) {
    EXPECT_EQ(ParseColor("#FF0000"), 0x0000FFu);
    EXPECT_EQ(ParseColor("#00ff00"), 0x00FF00u);
    EXPECT_EQ(ParseColor(" 255 "), 255u);
    // 16777216 is 0x1000000, one more than the largest colour.
    for (std::string_view bad : {"", "#FFF", "#GG0000", "16777216", "-1", "0x10"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseColor(bad).has_value());
    }
}

}  // namespace
}  // namespace ui
