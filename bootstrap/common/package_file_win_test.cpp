// The package file on the disk of the wine prefix, and the signature check
// against stub installers signed at build time with a test certificate.
#include "bootstrap/common/package_file_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bootstrap/testing/trusted_test_root_win.h"

namespace bootstrap {
namespace {

using ::testing::HasSubstr;

using testing::BuildFile;
using testing::kTestPublisher;
using testing::ReadFileBytes;
using testing::TrustedTestRoot;

// Takes a file through the whole sequence and returns the verdict. The steps before it use EXPECT,
// since ASSERT cannot be used in a function that returns a value; a failed step is recorded and
// the check still runs.
base::Status Check(WinPackageFile& file, const std::string& bytes, const char* publisher) {
    EXPECT_TRUE(file.Create("OrbelinEditor1.exe"));
    EXPECT_TRUE(file.Append(std::as_bytes(std::span(bytes.data(), bytes.size()))));
    EXPECT_TRUE(file.Finish());
    return file.VerifyAndHold(publisher);
}

TEST(WinPackageFile, AcceptsThePublishersSignatureAndHoldsTheFileUntilReleased) {
    const TrustedTestRoot root;
    ASSERT_TRUE(root.Added());
    WinPackageFile file;
    const base::Status verdict =
        Check(file, ReadFileBytes(BuildFile("stub_installer_signed.exe")), kTestPublisher);
    EXPECT_TRUE(verdict) << verdict.Message();
    const std::string path = file.Path();
    EXPECT_THAT(path, HasSubstr("\\OrbelinSetup"));
    // This open shares both reading and writing, so it is the holder's read-only sharing that
    // refuses it.
    HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
    file.Release();
    // Cuts the path before its last backslash, leaving the folder to look for after Discard.
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    file.Discard();
    EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WinPackageFile, RefusesUnsignedStrangersAndAlteredFiles) {
    const TrustedTestRoot root;
    ASSERT_TRUE(root.Added());
    struct Case {
        const char* name;
        std::string bytes;
        const char* publisher;
        const char* says;
    };
    std::string altered = ReadFileBytes(BuildFile("stub_installer_signed.exe"));
    // XOR with a nonzero value always changes the byte, so the content no longer matches what was
    // signed.
    altered[altered.size() / 3] = static_cast<char>(altered[altered.size() / 3] ^ 0x5A);
    // The second case carries a valid signature and reaches the name comparison; the other two
    // stop earlier, in TrustedSigner.
    const Case cases[] = {
        {"unsigned", ReadFileBytes(BuildFile("stub_installer_unsigned.exe")), kTestPublisher, "not valid"},
        {"another publisher", ReadFileBytes(BuildFile("stub_installer_signed.exe")), "Orbelin Software",
         "signed by Orbelin Test Publisher, not by Orbelin Software"},
        {"altered", altered, kTestPublisher, "not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinPackageFile file;
        const base::Status verdict = Check(file, c.bytes, c.publisher);
        EXPECT_FALSE(verdict);
        EXPECT_THAT(verdict.Message(), HasSubstr(c.says));
    }
}

// Both objects share a process id and may see the same tick. The first folder still exists when
// the second is made, so a clash moves the second on to the next number.
TEST(WinPackageFile, CreatesANewFolderEachTime) {
    WinPackageFile first, second;
    ASSERT_TRUE(first.Create("a.exe"));
    ASSERT_TRUE(second.Create("a.exe"));
    EXPECT_NE(first.Path(), second.Path());
}

}  // namespace
}  // namespace bootstrap
