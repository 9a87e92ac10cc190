// Whole-file loads from a local HTTP server, the base address a production
// sets, and the names that are never fetched.
#include "internet/internet.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "base/testing/http_test_server.h"

namespace {

using base::testing::HttpTestServer;

// Exercises NetworkFileLoad against a local server whose recorded requests show which names
// reached it. Load turns a result into a string, or nullopt for a failed load, checks the zero
// byte past the end and frees the buffer. The base address outlives a test, so the first test
// expects to start before any production was loaded.
std::optional<std::string> Load(const std::string& name) {
    const LoadedBuffer loaded = NetworkFileLoad(name.c_str());
    if (loaded.data == nullptr) return std::nullopt;
    std::string bytes(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    EXPECT_EQ(static_cast<const char*>(loaded.data)[loaded.length], '\0');
    FreeMemory(loaded.data);
    return bytes;
}

// The explicit length and the forty zero bytes make 46 bytes in all, so a load that measured its
// data as a C string would come back short.
const std::string kProduction = std::string("CMOS\x01\x08", 6) + std::string(40, '\0');

// The tests share the library's one base address, so one test walks it.
TEST(NetworkFileLoad, LoadsWholeFilesAndAProductionSetsTheBaseAddress) {
    HttpTestServer server({{"/site/demo.pqv", kProduction},
                           {"/site/lib/util.pqi", "%x = 1\r\n"},
                           {"/site/pic.bmp", std::string("BM\0\xff", 4)},
                           {"/other/second.pqv", kProduction}});
    ASSERT_TRUE(server.IsListening());
    EXPECT_STREQ(NetworkGetBaseAddress(), "");
    EXPECT_EQ(Load("lib/util.pqi"), std::nullopt);  // no base address yet

    EXPECT_EQ(Load(server.Url("/site/pic.bmp")), std::string("BM\0\xff", 4));
    EXPECT_STREQ(NetworkGetBaseAddress(), "");  // only a production sets it
    // The query is part of the request but is cut from the base address, which ends at the last
    // "/" of the path.
    EXPECT_EQ(Load(server.Url("/site/demo.pqv?v=3")), kProduction);
    EXPECT_EQ(NetworkGetBaseAddress(), server.Url("/site/"));

    // Requested as "/site/lib/util.pqi". The file is not a production, so the base address still
    // holds for the next load.
    EXPECT_EQ(Load("lib\\util.pqi"), "%x = 1\r\n");
    EXPECT_EQ(Load("missing.pqi"), std::nullopt);
    // The request did reach the server, so this failure comes from its answer and not from the
    // name being refused.
    EXPECT_EQ(server.Requests().back(), "/site/missing.pqi");

    EXPECT_EQ(Load(server.Url("/other/second.pqv")), kProduction);
    EXPECT_EQ(NetworkGetBaseAddress(), server.Url("/other/"));
}

TEST(NetworkFileLoad, FetchesOnlyWebAddresses) {
    HttpTestServer server(std::map<std::string, std::string>{{"/a.pq", "x"}});
    const std::string port = std::to_string(server.Port());
    // These names hold a colon, begin with a separator or are empty, so they are refused whether
    // or not an earlier test left a base address.
    for (const std::string& name :
         {std::string("ftp://127.0.0.1:") + port + "/a.pq", std::string("file:///etc/hostname"),
          std::string("/etc/hostname"), std::string("C:\\windows\\win.ini"),
          std::string("\\\\server\\share\\a.pq"), std::string("")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(name), std::nullopt);
    }
    // A missing result alone could also mean a failed fetch; the empty request list shows that
    // none was tried here.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(NetworkFileLoad(nullptr).data, nullptr);
    EXPECT_EQ(Load(server.Url("/absent.pq")), std::nullopt);  // a 404 is no file
    EXPECT_EQ(Load(server.Url("/a.pq")), "x");
}

}  // namespace
