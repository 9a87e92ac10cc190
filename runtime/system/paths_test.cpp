/*
 * Checks the System library's path, current-folder and system-folder functions through their C
 * interface, plus the web address test in pqsys. The helpers that split and join paths run on
 * tables of inputs or on buffers sized to the exact byte, where both the returned length and the
 * buffer content count. Tests that depend on process state compare the library's answers with
 * std::filesystem instead. One of them changes the current folder and relies on a fixture to
 * restore it; another redirects the configuration to a scratch ini file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/testing/scratch_folder.h"
#include "system/config_test_support.h"
#include "system/system.h"
#include "system/web_address.h"

namespace {

using base::testing::ScratchFolder;

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

TEST(PathHelpers, TakePathsApartAtAnySeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // A colon ends the folder part just as a slash does, so "c:intro.pqs" gives "c:". The
    // extension is looked for in the file name only: the dot in "folder.d\noext" does not count,
    // and "archive.tar.gz" gives just "gz".
    const Case cases[] = {
        {"c:\\scripts\\intro.pqs", "c:\\scripts\\", "intro.pqs", "pqs"},
        {"/home/user/intro.pqs", "/home/user/", "intro.pqs", "pqs"},
        {"gfx/sub\\logo.gif", "gfx/sub\\", "logo.gif", "gif"},
        {"intro.pqs", "", "intro.pqs", "pqs"},
        {"c:intro.pqs", "c:", "intro.pqs", "pqs"},
        {"c:\\scripts\\", "c:\\scripts\\", "", ""},
        {"archive.tar.gz", "", "archive.tar.gz", "gz"},
        {"folder.d\\noext", "folder.d\\", "noext", ""},
        {"name.", "", "name.", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // An empty part returns 0, the same as a failure. The old text in the buffer tells them
        // apart, because a successful call must replace it with "".
        char buffer[64] = "untouched";
        EXPECT_EQ(SystemGetPathName(c.path, buffer, sizeof buffer), static_cast<int32_t>(strlen(c.folder)));
        EXPECT_STREQ(buffer, c.folder);
        EXPECT_EQ(SystemGetFileName(c.path, buffer, sizeof buffer), static_cast<int32_t>(strlen(c.name)));
        EXPECT_STREQ(buffer, c.name);
        EXPECT_EQ(SystemGetFileNameExtension(c.path, buffer, sizeof buffer),
                  static_cast<int32_t>(strlen(c.extension)));
        EXPECT_STREQ(buffer, c.extension);

        char folder[64] = "", name[64] = "";
        // The split returns the length of the whole path, the sum of both parts: 11 + 9 = 20 for
        // the first case.
        EXPECT_EQ(SystemSplitFullPathName(c.path, folder, sizeof folder, name, sizeof name),
                  static_cast<int32_t>(strlen(c.path)));
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(PathHelpers, NeverWritePastTheBufferAndReportWhatDoesNotFit) {
    const char* path = "c:\\scripts\\intro.pqs";
    char buffer[16];
    // The fill pattern reveals any byte that a call writes, including one past the size it was
    // given.
    std::memset(buffer, '#', sizeof buffer);
    // "c:\scripts\" is 11 characters: it needs 12 bytes with the NUL.
    EXPECT_EQ(SystemGetPathName(path, buffer, 11), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(SystemGetPathName(path, buffer, 12), 11);
    EXPECT_STREQ(buffer, "c:\\scripts\\");
    // The 11 characters and the NUL take indexes 0 to 11, so index 12 must still hold the fill.
    EXPECT_EQ(buffer[12], '#');
    EXPECT_EQ(SystemGetFileName(path, buffer, 0), 0);
    EXPECT_EQ(SystemGetFileName(path, nullptr, 16), 0);
    EXPECT_EQ(SystemGetFileName(nullptr, buffer, 16), 0);

    // The folder part would fit here, but "intro.pqs" needs 10 bytes and name has 4. The folder
    // must therefore not be copied before both sizes have been checked.
    char folder[16] = "old", name[4] = "old";
    EXPECT_EQ(SystemSplitFullPathName(path, folder, sizeof folder, name, sizeof name), 0);
    EXPECT_STREQ(folder, "old");  // both untouched when one part does not fit
    EXPECT_STREQ(name, "old");
    char onlyName[16] = "";
    // An unwanted folder part does not change the result: it is still the full path length, not
    // the 9 characters copied.
    EXPECT_EQ(SystemSplitFullPathName(path, nullptr, 0, onlyName, sizeof onlyName), 20);
    EXPECT_STREQ(onlyName, "intro.pqs");

    char joined[8];
    // "abc", a separator and "defg" make 8 characters and need 9 bytes with the NUL; with "def"
    // the 8 bytes are filled exactly.
    EXPECT_EQ(SystemAddFileNametoPathName("abc", "defg", joined, sizeof joined), 0);
    EXPECT_EQ(SystemAddFileNametoPathName("abc", "def", joined, sizeof joined), 7);
}

TEST(PathHelpers, JoinAddsASeparatorOnlyWhenNeeded) {
    const std::string separated = std::string("gfx") + kSeparator + "logo.gif";
    struct Case {
        const char* folder;
        const char* name;
        std::string want;
    };
    // An existing separator is kept as spelled, even when it is not the platform's own. "c:" gets
    // none, since "c:\logo.gif" would name the drive's root instead of its current folder. A null
    // folder counts as empty, whereas a null name is a failure.
    const Case cases[] = {
        {"gfx", "logo.gif", separated},       {"gfx\\", "logo.gif", "gfx\\logo.gif"},
        {"gfx/", "logo.gif", "gfx/logo.gif"}, {"c:", "logo.gif", "c:logo.gif"},
        {"", "logo.gif", "logo.gif"},         {nullptr, "logo.gif", "logo.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder != nullptr ? c.folder : "(null)");
        char buffer[64] = "";
        EXPECT_EQ(SystemAddFileNametoPathName(c.folder, c.name, buffer, sizeof buffer),
                  static_cast<int32_t>(c.want.size()));
        EXPECT_EQ(std::string(buffer), c.want);
    }
    char buffer[8] = "";
    EXPECT_EQ(SystemAddFileNametoPathName("gfx", nullptr, buffer, sizeof buffer), 0);
}

TEST(PathHelpers, TellWebAddressesFromPaths) {
    const struct {
        const char* name;
        bool web;
    } cases[] = {
        {"http://h/a.pqs", true},  {"HTTPS://h/a.pqs", true},  {"hTtP://", true},
        {"http:/h/a.pqs", false},  {"https:h", false},         {"ftp://h/a.pqs", false},
        {"c:\\show\\a.pqs", false}, {"\\\\server\\a.pqs", false}, {"", false},
        {" http://h/a.pqs", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pqsys::IsWebAddress(c.name), c.web) << c.name;
}

TEST(ProgramPaths, NameTheRunningTestProgramAndItsFolder) {
    const std::filesystem::path exe(GetExePathName());
    // stem() drops the ".exe" of Windows. The test binary must be named system_test for this to
    // hold.
    EXPECT_EQ(exe.stem().string(), "system_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(exe));
    EXPECT_EQ(std::filesystem::path(GetApplicationDirectory()), exe.parent_path());
    const std::string folder = GetApplicationDirectory();
    // Must stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), kSeparator);
}

// The current folder belongs to the whole process, so it is saved before the test and put back
// afterwards, even when an ASSERT ends the test early.
class CurrentFolder : public ::testing::Test {
protected:
    void SetUp() override { saved_ = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

TEST_F(CurrentFolder, IsSetReadAndUsedForFullPaths) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("sub"));
    ASSERT_NE(SetDirectory(folder.File("sub").c_str()), 0);
    // equivalent() compares the folders themselves, not their spelling, which may differ when the
    // temporary folder is reached through a symbolic link.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.File("sub")));

    char current[1024] = "";
    const int32_t length = GetDirectory(current, sizeof current);
    ASSERT_GT(length, 0);
    EXPECT_EQ(static_cast<size_t>(length), strlen(current));
    EXPECT_TRUE(std::filesystem::equivalent(current, folder.File("sub")));
    EXPECT_EQ(GetDirectory(current, 2), 0);

    char full[1024] = "";
    ASSERT_GT(SystemGetFullPathName("intro.pqs", full, sizeof full), 0);
    EXPECT_EQ(std::string(full), std::string(current) + kSeparator + "intro.pqs");
    // From inside "sub", ".." climbs out, "sub" returns and "." drops away, which leaves the
    // current folder plus "x.pqs".
    ASSERT_GT(SystemGetFullPathName("..\\sub\\.\\x.pqs", full, sizeof full), 0);
    EXPECT_EQ(std::string(full), std::string(current) + kSeparator + "x.pqs");
    char tooSmall[4] = "old";
    EXPECT_EQ(SystemGetFullPathName("intro.pqs", tooSmall, sizeof tooSmall), 0);
    EXPECT_STREQ(tooSmall, "old");

    EXPECT_EQ(SetDirectory(folder.File("missing").c_str()), 0);
    EXPECT_EQ(SetDirectory(nullptr), 0);
}

#if !defined(_WIN32)
TEST(SystemDirectory, IsTheInstallPathsSystemFolderOrTheProgramFolder) {
    ScratchFolder folder;
    // The ini file does not exist yet, so "InstallPath" has no value and the application folder is
    // the answer.
    const pqsys::testing::ConfigFileForTest config(folder.File("orbelin.ini"));
    EXPECT_STREQ(SysGetSystemDirectory(), GetApplicationDirectory());
    // The trailing backslash must not lead to a doubled separator in the result. The length passed
    // below leaves out the NUL that sizeof counts.
    const char install[] = "/opt/orbelin viewer\\";
    ASSERT_EQ(SetConfigurationString(nullptr, "InstallPath", install, sizeof install - 1), 1);
    EXPECT_STREQ(SysGetSystemDirectory(), "/opt/orbelin viewer/system");
}
#endif

}  // namespace
