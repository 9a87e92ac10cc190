// The shell's "open" verb under wine: a program starts, and a missing file,
// a file of no known type and a bad name come back as errors in words.
#include "ui/win/shell_open_win.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>

namespace ui {
namespace {

TEST(ShellOpen, StartsTheProgramAssociatedWithTheTarget) {
    const base::Status status = ShellOpen(nullptr, "C:\\windows\\system32\\hostname.exe", SW_HIDE);
    EXPECT_TRUE(status) << status.Message();
}

TEST(ShellOpen, FailuresSayWhatAndWhy) {
    using namespace std::string_literals;
    const struct {
        std::string target;
        std::string message;
        bool notFound;
    } cases[] = {
        {"C:\\no such folder\\a.txt", "C:\\no such folder\\a.txt: cannot open: the ", true},
        {"", "cannot open an empty name", false},
        {"C:\\windows\\system32\\hostname.exe\0.txt"s,
         "C:\\windows\\system32\\hostname.exe: cannot open: the name holds a NUL byte", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const base::Status status = ShellOpen(nullptr, c.target, SW_HIDE);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.Message().substr(0, c.message.size()), c.message);
        EXPECT_EQ(status.IsNotFound(), c.notFound);
    }
}

TEST(ShellOpen, ErrorCodesReadAsWords) {
    EXPECT_EQ(ShellErrorText(ERROR_FILE_NOT_FOUND), "the file was not found");
    EXPECT_EQ(ShellErrorText(SE_ERR_NOASSOC), "no program is associated with this kind of file");
    EXPECT_EQ(ShellErrorText(17), "the shell failed with code 17");
}

}  // namespace
}  // namespace ui
