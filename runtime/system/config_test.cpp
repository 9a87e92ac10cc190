/*
 * Checks the configuration exports against the real store of the host: the registry on Windows, an
 * ini file elsewhere. The fixture gives each test its own section and, off Windows, its own file,
 * so the tests do not touch the user's settings. Values are written and read back through the
 * exports, and the tests for hosts with an ini file also inspect the file's text or the folder
 * around it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/testing/scratch_folder.h"
#include "system/config_test_support.h"
#include "system/system.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using base::testing::ScratchFolder;

// Natively the values go to an ini file of the test's own; on Windows to
// the registry, in a section of the test's own that is deleted afterwards.
class Configuration : public ::testing::Test {
protected:
#if defined(_WIN32)
    // The process id keeps test processes that run at the same time out of each other's registry
    // section.
    Configuration() : section_("ConfigTest" + std::to_string(::GetCurrentProcessId())) {}
    ~Configuration() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Orbelin\\Orbelin Viewer\\" + section_).c_str());
    }
#else
    Configuration() : section_("ConfigTest"), config_(folder_.File("orbelin.ini")) {}
    // Must stay declared before config_, whose initialiser asks it for a path: members are built
    // in the order of declaration, not of the initialiser list.
    ScratchFolder folder_;
#endif
    const char* Section() const {
        return section_.c_str();
    }

    std::string section_;
#if !defined(_WIN32)
    pqsys::testing::ConfigFileForTest config_;
#endif
};

TEST_F(Configuration, LeavesTheBufferUntouchedWhenTheValueIsMissing) {
    // The buffer starts with a default, as a caller might do. A missing value returns 0 before
    // anything is copied, so the default survives.
    char buffer[16] = "1.00";
    EXPECT_EQ(GetConfigurationString(Section(), "Version", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "1.00");
    // Stores a neighbouring key, so the next lookup fails on the key alone and no longer on an
    // empty store.
    ASSERT_EQ(SetConfigurationString(Section(), "Other", "x", 1), 1);
    EXPECT_EQ(GetConfigurationString(Section(), "Version", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "1.00");
    EXPECT_EQ(GetConfigurationString(Section(), nullptr, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "1.00");
    EXPECT_EQ(GetConfigurationInt(Section(), "Version"), 0);
}

TEST_F(Configuration, KeepsStringsAndNumbersPerSection) {
    // The length limits what is stored: 4 of the 9 characters, so "4.50" is read back.
    ASSERT_EQ(SetConfigurationString(Section(), "Version", "4.50 beta", 4), 1);
    ASSERT_EQ(SetConfigurationString(Section(), "InstallPath", "c:\\Program Files\\Orbelin", 24), 1);
    ASSERT_EQ(SetConfigurationInt(Section(), "Count", -42), 1);
    // A backslash nests one section in another; the same key in both must keep separate values.
    const std::string sub = section_ + "\\Player";
    ASSERT_EQ(SetConfigurationString(sub.c_str(), "Version", "other", 5), 1);

    char buffer[64] = "";
    EXPECT_EQ(GetConfigurationString(Section(), "Version", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "4.50");
    // Keys match regardless of case. The result counts the characters without the terminator.
    EXPECT_EQ(GetConfigurationString(Section(), "installpath", buffer, sizeof buffer), 24);
    EXPECT_STREQ(buffer, "c:\\Program Files\\Orbelin");
    EXPECT_EQ(GetConfigurationString(sub.c_str(), "Version", buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "other");
    EXPECT_EQ(GetConfigurationInt(Section(), "Count"), -42);
    // Numbers and strings share one store: a number reads back as its decimal text, and the text
    // "123" stored below reads back as a number.
    EXPECT_EQ(GetConfigurationString(Section(), "Count", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "-42");

    ASSERT_EQ(SetConfigurationString(Section(), "Version", "4.51", 4), 1);
    EXPECT_EQ(GetConfigurationString(Section(), "Version", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "4.51");
    ASSERT_EQ(SetConfigurationString(Section(), "Number", "123", 3), 1);
    EXPECT_EQ(GetConfigurationInt(Section(), "Number"), 123);

    // Four bytes leave room for three characters and the terminator, so the path is cut to "c:\"
    // and 3 is returned.
    char small[4] = "";
    EXPECT_EQ(GetConfigurationString(Section(), "InstallPath", small, sizeof small), 3);
    EXPECT_STREQ(small, "c:\\");
}

#if !defined(_WIN32)
TEST_F(Configuration, RefusesNamesAndValuesTheIniFileCannotHold) {
    // A valid write first, so there is a file whose text can be compared after the refusals.
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "4.50", 4), 1);
    const std::string before = folder_.Read("orbelin.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // These would not survive a line-based file: a line break splits the entry, an equals sign
    // moves the border between key and value, and a leading bracket or semicolon looks like a
    // section or a comment.
    const Case cases[] = {
        {"a]b", "Key", "v"},      {"a\nb", "Key", "v"},
        {" lead", "Key", "v"},    {nullptr, "a=b", "v"},
        {nullptr, "a\nb", "v"},   {nullptr, "", "v"},
        {nullptr, "[x", "v"},     {nullptr, ";x", "v"},
        {nullptr, "key ", "v"},   {nullptr, "Key", "two\nlines"},
        {nullptr, "Key", "cr\r"}, {nullptr, nullptr, "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(viewer)") + " / " + (c.key ? c.key : "(null)"));
        EXPECT_EQ(
            SetConfigurationString(c.section, c.key, c.value, static_cast<int32_t>(std::strlen(c.value))), 0);
    }
    // Numbers are written through the string path, so the same section check applies.
    EXPECT_EQ(SetConfigurationInt("a]b", "Key", 1), 0);
    EXPECT_EQ(folder_.Read("orbelin.ini"), before);
}

TEST_F(Configuration, WritesTheViewerSectionAndCreatesTheFolder) {
    ScratchFolder other;
    // Points the store at a path whose folders do not exist yet; the first write has to create
    // them.
    const pqsys::testing::ConfigFileForTest nested(other.File("deep/er/orbelin.ini"));
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "4.50", 4), 1);
    ASSERT_EQ(SetConfigurationInt("Prefs", "Size", 7), 1);
    // A null section means the viewer's own, and "Prefs" is nested below it. The exact text also
    // fixes the blank line between sections.
    EXPECT_EQ(other.Read("deep/er/orbelin.ini"),
              "[Orbelin Viewer]\nVersion=4.50\n\n[Orbelin Viewer\\Prefs]\nSize=7\n");
}

TEST_F(Configuration, NeverOverwritesAFileItCannotRead) {
    // A folder where the file should be stands for any unreadable file.
    ScratchFolder other;
    std::filesystem::create_directory(other.File("orbelin.ini"));
    const pqsys::testing::ConfigFileForTest blocked(other.File("orbelin.ini"));
    // Reading fails although the path exists, so the write gives up before replacing anything;
    // only a path that is absent counts as an empty store.
    EXPECT_EQ(SetConfigurationString(nullptr, "Version", "4.50", 4), 0);
    EXPECT_TRUE(std::filesystem::is_directory(other.File("orbelin.ini")));
}
#endif

}  // namespace
