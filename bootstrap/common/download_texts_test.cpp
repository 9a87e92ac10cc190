/*
 * Pins down the text helpers of the download code: how an address is cut up, stripped of
 * credentials or recognised as a local path, and how progress, phases and library errors are
 * worded. The table tests trace each row, so a failure names its input. Strings are compared
 * exactly, so a change of wording or rounding in a helper must be made here too.
 */
#include "bootstrap/common/download_texts.h"

#include <gtest/gtest.h>

namespace bootstrap {
namespace {

TEST(SplitUrl, CutsHostFolderAndFileAndDropsThePort) {
    struct Case {
        std::string_view url;
        SplitAddress want;
        std::string_view server;
        std::string_view object;
    };
    const Case cases[] = {
        {"http://example.org:8080/packages/packages.php?pkg=OrbelinViewer.exe",
         {"example.org/packages/", "packages.php?pkg=OrbelinViewer.exe"},
         "example.org",
         "packages/packages.php?pkg=OrbelinViewer.exe"},
        {"http://example.org/a.exe", {"example.org/", "a.exe"}, "example.org", "a.exe"},
        {"http://ann:pw@example.org:81/p/a.exe", {"example.org/p/", "a.exe"}, "example.org", "p/a.exe"},
        {"http://example.org", {"example.org", ""}, "example.org", ""},
        {"http://example.org:81", {"example.org", ""}, "example.org", ""},
        {"https://h\\dir\\f.exe", {"h\\dir\\", "f.exe"}, "h", "dir\\f.exe"},
        {"http://h/x/y/", {"h/x/y/", ""}, "h", "x/y/"},
        {"example.org/p/f", {"example.org/p/", "f"}, "example.org", "p/f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const SplitAddress split = SplitUrl(c.url);
        EXPECT_EQ(split, c.want);
        EXPECT_EQ(ServerName(split), c.server);
        EXPECT_EQ(ObjectName(split), c.object);
    }
}

TEST(SplitUrl, ObjectNameAddsTheSeparatorAFolderLacks) {
    EXPECT_EQ(ObjectName({"host/folder", "f.exe"}), "folder/f.exe");
    // A bare host has no folder to contribute, so the object name must not gain a leading slash.
    EXPECT_EQ(ObjectName({"host", "f.exe"}), "f.exe");
}

TEST(UrlWithoutCredentials, KeepsNoUserNameOrPassword) {
    EXPECT_EQ(UrlWithoutCredentials("http://ann:secret@h:8080/p/f.exe?a=b@c"), "http://h:8080/p/f.exe?a=b@c");
    // An @ after the host belongs to the path or query and has to survive.
    EXPECT_EQ(UrlWithoutCredentials("http://h/p@x"), "http://h/p@x");
    EXPECT_EQ(UrlWithoutCredentials("h/p"), "h/p");
}

TEST(IsLocalPath, IsADriveLetterPath) {
    EXPECT_TRUE(IsLocalPath("c:\\OrbelinViewer.exe"));
    EXPECT_TRUE(IsLocalPath("D:"));
    EXPECT_FALSE(IsLocalPath("http://h/"));
    EXPECT_FALSE(IsLocalPath("c"));
}

TEST(ProgressText, ShowsTheSpeedWithOneTruncatedDecimal) {
    struct Case {
        uint64_t received, length, elapsedMs;
        std::string_view want;
        int percent;
    };
    // One kb is 1000 bytes, so bytes per millisecond is already kb/s: 150000 / 1200 = 125.0.
    // Truncation shows in 999 / 1000, which gives 0.9 and 99 percent. A length of 0 means unknown:
    // the "of" part is dropped and the percentage stays 0. The last row exceeds 32 bits.
    const Case cases[] = {
        {150000, 300000, 1200, "Download 150000 of 300000 at 125.0 kb/s", 50},
        {1000, 0, 300, "Download 1000 at 3.3 kb/s", 0},
        {999, 1000, 1000, "Download 999 of 1000 at 0.9 kb/s", 99},
        {5000000000, 6000000000, 1000, "Download 5000000000 of 6000000000 at 5000000.0 kb/s", 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(ProgressText(c.received, c.length, c.elapsedMs), c.want);
        EXPECT_EQ(ProgressPercent(c.received, c.length), c.percent);
    }
}

TEST(PhaseText, NamesTheShownPhasesWithTheirWording) {
    EXPECT_EQ(PhaseText(10), "Resolving name");
    EXPECT_EQ(PhaseText(31), "Request send");
    EXPECT_EQ(PhaseText(51), "Connecting closed");
    EXPECT_EQ(PhaseText(100), "Request complete");
    EXPECT_EQ(PhaseText(60), "");
}

TEST(InternetErrorName, NamesThePublishedCodesAndNoOthers) {
    struct Case {
        uint32_t code;
        std::string_view want;
    };
    // Gaps inside the range, such as 12035 and 12051, must fall back just like 12000 and 0.
    const Case cases[] = {
        {12001, "ERROR_INTERNET_OUT_OF_HANDLES"}, {12007, "ERROR_INTERNET_NAME_NOT_RESOLVED"},
        {12029, "ERROR_INTERNET_CANNOT_CONNECT"}, {12032, "ERROR_INTERNET_FORCE_RETRY"},
        {12034, "ERROR_INTERNET_NEED_UI"},        {12035, "ERROR_INTERNET_UNKNOW"},
        {12036, "ERROR_INTERNET_HANDLE_EXISTS"},  {12050, "ERROR_INTERNET_RETRY_DIALOG"},
        {12051, "ERROR_INTERNET_UNKNOW"},         {12052, "ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR"},
        {12053, "ERROR_INTERNET_INSERT_CDROM"},   {12054, "ERROR_INTERNET_UNKNOW"},
        {12000, "ERROR_INTERNET_UNKNOW"},         {0, "ERROR_INTERNET_UNKNOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(InternetErrorName(c.code), c.want);
    }
}

}  // namespace
}  // namespace bootstrap
