/*
 * Checks the ASCII case helpers, two of them at compile time, since they are constexpr, and the
 * rest at run time: the single-letter folds over all 256 byte values, the comparison over a table
 * of ordered pairs, then prefixes, suffixes and a std::map ordered by AsciiLessNoCase. The table
 * drives both comparison and equality, so the two are held to agree.
 */
#include "base/ascii.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace base {
namespace {

static_assert(AsciiLower('Q') == 'q' && AsciiUpper('q') == 'Q');
static_assert(AsciiEqualNoCase("EndIf", "ENDIF"));

TEST(Ascii, FoldsOnlyTheAsciiLetters) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool upper = byte >= 'A' && byte <= 'Z';
        const bool lower = byte >= 'a' && byte <= 'z';
        // 'A' is 65 and 'a' is 97, hence the 32. The counter is an int because a char could not
        // reach 256 and end the loop.
        EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(byte + 32) : c) << byte;
        EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(byte - 32) : c) << byte;
    }
    // The bytes around the letters that a "| 0x20" fold would wrongly pair.
    EXPECT_FALSE(AsciiEqualNoCase("@", "`"));
    EXPECT_FALSE(AsciiEqualNoCase("[", "{"));
    EXPECT_FALSE(AsciiEqualNoCase("\xC9", "\xE9"));  // Latin-1 E acute in both cases
    EXPECT_EQ(AsciiToUpper("a\xE9z"), "A\xE9Z");
    EXPECT_EQ(AsciiToLower("Sprite.Move"), "sprite.move");
}

TEST(Ascii, ComparesByTheFoldedUnsignedBytes) {
    struct Case {
        std::string_view a, b;
        int want;
    };
    const Case cases[] = {
        {"", "", 0},
        {"abc", "ABC", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},     // a prefix sorts first
        {"abc", "AB", 1},
        {"_", "a", -1},        // '_' (0x5F) before 'a', though after 'A'
        {"z", "\x80", -1},     // high bytes after ASCII, not before
        {"\xFF", "\x80", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        const int got = AsciiCompareNoCase(c.a, c.b);
        // The comparison promises only a sign, so got is reduced to -1, 0 or 1 before it meets
        // want.
        EXPECT_EQ(got < 0 ? -1 : got > 0 ? 1 : 0, c.want);
        EXPECT_EQ(AsciiEqualNoCase(c.a, c.b), c.want == 0);
    }
}

TEST(Ascii, FindsPrefixesAndSuffixesWithoutCase) {
    EXPECT_TRUE(AsciiStartsWithNoCase("Software\\Orbelin", "SOFTWARE\\"));
    EXPECT_FALSE(AsciiStartsWithNoCase("Soft", "Software"));
    EXPECT_TRUE(AsciiEndsWithNoCase("intro.PQ", ".pq"));
    // The suffix is longer than the text: the size check has to answer first, since 1 - 3 would
    // wrap round in substr's argument.
    EXPECT_FALSE(AsciiEndsWithNoCase("q", ".pq"));
    EXPECT_TRUE(AsciiStartsWithNoCase("x", ""));
}

TEST(Ascii, KeysAMapWithoutCase) {
    std::map<std::string, int, AsciiLessNoCase> names{{"Sprite", 1}, {"panel", 2}};
    EXPECT_EQ(names.count("SPRITE"), 1u);
    EXPECT_EQ(names.find(std::string_view("Panel"))->second, 2);
    // Neither "sprite" nor "Sprite" sorts before the other, so the map takes them as one key and
    // emplace adds nothing.
    EXPECT_FALSE(names.emplace("sprite", 3).second);
}

}  // namespace
}  // namespace base
