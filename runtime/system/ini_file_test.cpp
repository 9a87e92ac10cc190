/*
 * Builds ini texts in memory and checks lookup, editing, name and value checks, and number parsing
 * against exact results. Each test makes its own objects, so none depends on another. Edits are
 * compared with the whole resulting text, so a lost or moved line fails as surely as a wrong
 * value.
 */
#include "system/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using pqsys::IniFile;

TEST(IniFile, ReadsValuesWithoutCaseInTheFirstMatchingSection) {
    const IniFile file(
        "; settings\r\n"
        "[Orbelin Viewer]\r\n"
        "Version=4.50\r\n"
        "  Install Path = c:\\x \r\n"
        "# Version=comment\r\n"
        "[orbelin viewer\\Prefs]\r\n"
        "Version=prefs\r\n"
        "[Orbelin Viewer]\r\n"
        "Late=second\r\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> want;
    };
    // The blanks around "Install Path" are dropped, but the value keeps its own and loses only the
    // line end. "Late" stands in the second section of that name, which is not searched, so it
    // gives nullopt.
    const Case cases[] = {
        {"Orbelin Viewer", "Version", "4.50"},         {"ORBELIN VIEWER", "version", "4.50"},
        {"Orbelin Viewer", "Install Path", " c:\\x "}, {"Orbelin Viewer\\prefs", "Version", "prefs"},
        {"Orbelin Viewer", "Late", std::nullopt},      {"Orbelin Viewer", "# Version", std::nullopt},
        {"Missing", "Version", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(file.Get(c.section, c.key), c.want);
    }
}

TEST(IniFile, EditsInPlaceAndKeepsEveryOtherLine) {
    IniFile file(
        "; kept comment\n"
        "[A]\n"
        "one=1\n"
        "\n"
        "[B]\n"
        "two=2\n");
    // The replaced line takes the key's spelling from the call: "one=1" becomes "ONE=uno".
    file.Set("a", "ONE", "uno");
    // The new key goes above the blank line that ends [A], not below it.
    file.Set("A", "three", "3");
    file.Set("C", "four", "4=four");
    EXPECT_EQ(file.Text(),
              "; kept comment\n"
              "[A]\n"
              "ONE=uno\n"
              "three=3\n"
              "\n"
              "[B]\n"
              "two=2\n"
              "\n"
              "[C]\n"
              "four=4=four\n");
    EXPECT_EQ(IniFile(file.Text()).Get("C", "four"), "4=four");

    IniFile empty("");
    // No blank line is put before a section that starts the text. An empty value reads back as "",
    // distinct from nullopt for a missing key.
    empty.Set("S", "k", "");
    EXPECT_EQ(empty.Text(), "[S]\nk=\n");
    EXPECT_EQ(empty.Get("S", "k"), "");
}

TEST(IniFile, ChecksNamesAndValues) {
    EXPECT_TRUE(IniFile::IsValidSection("Orbelin Viewer\\Prefs [1"));
    EXPECT_FALSE(IniFile::IsValidSection("a]"));
    EXPECT_FALSE(IniFile::IsValidSection(""));
    EXPECT_FALSE(IniFile::IsValidSection("a\r"));
    EXPECT_TRUE(IniFile::IsValidKey("Install Path"));
    // Written to a file, "#x=..." would read back as a comment.
    EXPECT_FALSE(IniFile::IsValidKey("#x"));
    EXPECT_FALSE(IniFile::IsValidKey("\tx"));
    EXPECT_TRUE(IniFile::IsValidValue(" = ; [x]"));
    EXPECT_FALSE(IniFile::IsValidValue("a\nb"));
}

TEST(ParseConfigurationInt, ReadsDecimalNumbersAndWrapsLikeADoubleWord) {
    struct Case {
        const char* text;
        int32_t want;
    };
    // 4294967295 is 2^32 - 1, all ones in 32 bits, hence -1. The twenty nines do not fit in 64
    // bits either and give 0.
    const Case cases[] = {
        {"42", 42},   {" -7 ", -7}, {"+5", 5}, {"4294967295", -1}, {"2147483648", INT32_MIN},
        {"12abc", 0}, {"", 0},      {"-", 0},  {"0x10", 0},        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pqsys::ParseConfigurationInt(c.text), c.want);
    }
}

}  // namespace
