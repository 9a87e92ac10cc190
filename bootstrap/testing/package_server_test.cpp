/*
 * Tests the package server over real loopback sockets. A small HTTP/1.0 client opens one
 * connection per GET and returns the raw answer, headers included, so the test can judge the
 * header lines as well as the exact body bytes of each delivery. Afterwards the server's log is
 * compared with the requests made.
 */
#include "bootstrap/testing/package_server.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace bootstrap::testing {
namespace {

// The whole answer to a GET of target, read until the server closes.
std::string Get(const PackageServer& server, std::string_view target, std::string_view extraHeaders = {}) {
    const auto s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port =
        htons(static_cast<uint16_t>(std::stoi(server.Address().substr(server.Address().rfind(':') + 1))));
    std::string answer;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // extraHeaders must consist of whole lines, each ending in "\r\n"; the last "\r\n" here is
        // the blank line that closes the request head.
        const std::string request =
            "GET " + std::string(target) + " HTTP/1.0\r\n" + std::string(extraHeaders) + "\r\n";
        ::send(s, request.data(), static_cast<int>(request.size()), 0);
        char chunk[8192];
        for (;;) {
            const auto got = ::recv(s, chunk, sizeof chunk, 0);
            // Zero means the server has closed, which is how an answer without a Content-Length
            // ends; a negative value is an error. Either way the bytes received so far are
            // returned.
            if (got <= 0) break;
            answer.append(chunk, static_cast<size_t>(got));
        }
    }
#if defined(_WIN32)
    ::closesocket(s);
#else
    ::close(s);
#endif
    return answer;
}

TEST(PackageServer, ServesEachDeliveryAndLogsTheRequests) {
    PackageServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string body(10000, 'x');
    server.Put("/whole?a=1", body);
    server.Put("/plain", body, Delivery::kWithoutLength);
    server.Put("/slow", body, Delivery::kSlowly);
    server.Put("/cut", body, Delivery::kTruncated);

    const std::string whole = Get(server, "/whole?a=1", "Referer: http://h/r\r\n");
    EXPECT_NE(whole.find("HTTP/1.0 200 OK\r\n"), std::string::npos);
    EXPECT_NE(whole.find("Content-Length: 10000\r\n"), std::string::npos);
    EXPECT_EQ(whole.substr(whole.find("\r\n\r\n") + 4), body);

    const std::string plain = Get(server, "/plain");
    EXPECT_EQ(plain.find("Content-Length"), std::string::npos);
    EXPECT_EQ(plain.substr(plain.find("\r\n\r\n") + 4), body);

    const std::string slow = Get(server, "/slow");
    EXPECT_EQ(slow.substr(slow.find("\r\n\r\n") + 4), body);

    const std::string cut = Get(server, "/cut");
    EXPECT_NE(cut.find("Content-Length: 10000\r\n"), std::string::npos);
    // The header announces 10000 bytes, but only half of them, 5000, arrive before the close.
    EXPECT_EQ(cut.substr(cut.find("\r\n\r\n") + 4), body.substr(0, 5000));

    EXPECT_EQ(Get(server, "/none").substr(0, 22), "HTTP/1.0 404 Not Found");

    const std::vector<LoggedRequest> requests = server.Requests();
    // An assertion that ends the test, because the indexing below needs all five entries; the
    // request answered with 404 counts too.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].target, "/whole?a=1");
    EXPECT_EQ(requests[0].referer, "http://h/r");
    EXPECT_EQ(requests[4].target, "/none");
    EXPECT_EQ(requests[4].referer, "");
}

}  // namespace
}  // namespace bootstrap::testing
