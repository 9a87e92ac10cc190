// The shell's "open" verb under wine: a program starts, and a missing file,
// a file of no known type and a bad name come back as errors in words.
#include "ui/win/shell_open_win.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>

namespace ui {
namespace {

TEST(ShellOpen, StartsTheProgramAssociatedWithTheTarget) {
    const ShellOpenResult result = ShellOpen(nullptr, "C:\\windows\\system32\\hostname.exe", SW_HIDE);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(result.error, "");
}

TEST(ShellOpen, FailuresSayWhatAndWhy) {
    using namespace std::string_literals;
    const struct {
        std::string target;
        std::string error;
    } cases[] = {
        {"C:\\no such folder\\a.txt", "cannot open \"C:\\no such folder\\a.txt\": the "},
        {"", "cannot open an empty name"},
        {"C:\\windows\\system32\\hostname.exe\0.txt"s,
         "cannot open \"C:\\windows\\system32\\hostname.exe\": the name holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const ShellOpenResult result = ShellOpen(nullptr, c.target, SW_HIDE);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
    }
}

TEST(ShellOpen, ErrorCodesReadAsWords) {
    EXPECT_EQ(ShellErrorText(ERROR_FILE_NOT_FOUND), "the file was not found");
    EXPECT_EQ(ShellErrorText(SE_ERR_NOASSOC), "no program is associated with this kind of file");
    EXPECT_EQ(ShellErrorText(17), "the shell failed with code 17");
}

}  // namespace
}  // namespace ui
