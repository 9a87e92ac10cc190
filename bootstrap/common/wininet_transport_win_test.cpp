// The download module over WinINet against the loopback package server.
#include "bootstrap/common/wininet_transport_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bootstrap/common/download_module.h"
#include "bootstrap/testing/package_server.h"
#include "bootstrap/testing/recording_view.h"

namespace bootstrap {
namespace {

using testing::Delivery;

// Makes bytes that depend on their position, so lost or swapped blocks show up. The product alone
// would repeat after 256 bytes; adding i / 251 shifts it. Byte 0 is 0, byte 1 is 239, and byte 256
// is 1 rather than 0 again.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    return bytes;
}

struct Fetched {
    std::string body;
    bool failed;
    std::string lastText;
};

// Uses a new transport and Downloads for each URL, so the error flag and status text read at the
// end belong to this fetch alone.
Fetched Fetch(const std::string& url) {
    WinInetTransport transport;
    testing::RecordingView view;
    Downloads downloads(transport, view, SystemClock());
    DownloadSlot* slot = downloads.StartDownload(url);
    Fetched fetched{};
    std::vector<std::byte> chunk(4096);
    for (;;) {
        const size_t got = downloads.ReadDownload(slot, chunk);
        fetched.body.append(reinterpret_cast<const char*>(chunk.data()), got);
        // A short chunk ends the body, whether it finished or failed. 300000 bytes arrive as 73
        // full chunks of 4096 and a last one of 992.
        if (got < chunk.size()) break;
    }
    downloads.CloseDownload(slot);
    downloads.CloseDownloads();
    fetched.failed = downloads.ErrorFlag();
    fetched.lastText = downloads.LastStatusText();
    return fetched;
}

TEST(WinInetDownload, FetchesTheBodyByteExactWithAndWithoutLength) {
    testing::PackageServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string body = Pattern(300000);
    server.Put("/packages/packages.php?pkg=a.exe", body);
    server.Put("/packages/packages.php?pkg=b.exe", body, Delivery::kWithoutLength);

    const Fetched whole = Fetch(server.Address() + "/packages/packages.php?pkg=a.exe");
    EXPECT_FALSE(whole.failed) << whole.lastText;
    EXPECT_EQ(whole.body.size(), body.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print two 300000-byte strings.
    EXPECT_TRUE(whole.body == body);

    const Fetched plain = Fetch(server.Address() + "/packages/packages.php?pkg=b.exe");
    EXPECT_FALSE(plain.failed) << plain.lastText;
    EXPECT_TRUE(plain.body == body);

    const auto requests = server.Requests();
    // An assertion, because the lines below index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/packages/packages.php?pkg=a.exe");
    // The referrer sent is the package's own full URL.
    EXPECT_EQ(requests[0].referer, server.Address() + "/packages/packages.php?pkg=a.exe");
}

TEST(WinInetDownload, AMissingPackageIsAFailure) {
    testing::PackageServer server;
    ASSERT_TRUE(server.IsListening());
    const Fetched missing = Fetch(server.Address() + "/none.exe");
    EXPECT_TRUE(missing.failed);
    // Nothing of the server's error page may reach the reader as package bytes.
    EXPECT_EQ(missing.body, "");
    EXPECT_EQ(missing.lastText, "Error HTTP status 404");
}

TEST(WinInetDownload, ACutPackageIsAFailure) {
    testing::PackageServer server;
    ASSERT_TRUE(server.IsListening());
    server.Put("/cut.exe", Pattern(300000), Delivery::kTruncated);
    const Fetched cut = Fetch(server.Address() + "/cut.exe");
    EXPECT_TRUE(cut.failed);
    EXPECT_EQ(cut.lastText, "Download incomplete");
    // Half of the 300000 bytes still reach the reader, so a caller has to look at the error flag
    // and not just at whether data came.
    EXPECT_EQ(cut.body.size(), 150000u);
}

TEST(WinInetDownload, AClosedPortNamesTheError) {
    std::string address;
    {
        // The server ends with this block, leaving an address where nothing listens any more.
        testing::PackageServer server;
        address = server.Address();
    }
    const Fetched refused = Fetch(address + "/a.exe");
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.lastText, "ERROR_INTERNET_CANNOT_CONNECT");
}

}  // namespace
}  // namespace bootstrap
