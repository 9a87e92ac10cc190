/*
 * Reads one text under two dialects and compares the sections, keys, values, key validity and
 * written text with what each dialect should give. The whole-line dialect takes neither "[B] ;
 * note" nor "[C]\r" as a header, so section A runs on to the last line and also owns w and z,
 * which leaves b and c without values.
 */
#include "base/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace base {
namespace {

constexpr IniDialect kWholeLines{
    .lineEnd = "\n",
    .commentMarks = ";#",
    .trimValues = false,
    .headerEndsAtFirstBracket = false,
    .trailingReturnIsBlank = false,
};

constexpr IniDialect kProfile{
    .lineEnd = "\r\n",
    .commentMarks = ";",
    .trimValues = true,
    .headerEndsAtFirstBracket = true,
    .trailingReturnIsBlank = true,
};

// One text where every difference between the dialects shows: a header with
// a note after it, a "#" line, blanks around a value, a stray "\r".
constexpr char kText[] =
    "[A]\n"
    "#k=1\n"
    "v = x \n"
    "[B] ; note\n"
    "w=2\n"
    "[C]\r\r\n"
    "z=3\n";

TEST(IniText, DialectsDifferOnlyWhereTheyName) {
    struct Case {
        const char* name;
        const IniDialect& dialect;
        std::vector<std::string> sections;
        std::vector<std::string> keysOfA;
        // nullopt stands for a value that must not be found, which differs from an empty one.
        std::optional<std::string> v, w, z;
        bool hashKeyValid;
        std::string text;
    };
    const Case cases[] = {
        {"whole lines",
         kWholeLines,
         {"A"},
         {"v", "w", "z"},
         " x ",
         std::nullopt,
         std::nullopt,
         false,
         "[A]\n#k=1\nv = x \n[B] ; note\nw=2\n[C]\r\nz=3\n"},
        {"profile",
         kProfile,
         {"A", "B", "C"},
         {"#k", "v"},
         "x",
         "2",
         "3",
         true,
         "[A]\r\n#k=1\r\nv = x \r\n[B] ; note\r\nw=2\r\n[C]\r\r\nz=3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniText ini(c.dialect, kText);
        EXPECT_EQ(ini.Sections(), c.sections);
        // Some names are asked for in the other case, so the lookups also test that case is
        // ignored.
        EXPECT_EQ(ini.Keys("a"), c.keysOfA);
        EXPECT_EQ(ini.Value("A", "V"), c.v);
        EXPECT_EQ(ini.Value("b", "w"), c.w);
        EXPECT_EQ(ini.Value("c", "z"), c.z);
        EXPECT_EQ(IniText::IsValidKey(c.dialect, "#x"), c.hashKeyValid);
        EXPECT_EQ(ini.Text(), c.text);
    }
}

}  // namespace
}  // namespace base
