// The loopback HTTP server answers from its map, with a 404 for the rest,
// and records what it was asked.
#include "base/testing/http_test_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace base::testing {
namespace {

// The server's whole answer to one raw request.
std::string Exchange(uint16_t port, const std::string& request) {
#if defined(_WIN32)
    // Winsock counts its start-ups, so the matching clean-up at the end of this call does not end
    // the server's own use of it.
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
#else
    const int s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string answer;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(s, request.data(), static_cast<int>(request.size()), 0);
        char chunk[512];
        // An answer may arrive in several pieces. The server closes each connection after its
        // answer, so the end of the stream, not Content-Length, tells that it is whole.
        for (;;) {
            const auto got = ::recv(s, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            answer.append(chunk, static_cast<size_t>(got));
        }
    }
#if defined(_WIN32)
    ::closesocket(s);
    ::WSACleanup();
#else
    ::close(s);
#endif
    return answer;
}

TEST(HttpTestServer, AnswersFromItsMapAndRecordsTheRequests) {
    // There is no bare "/q" in the map, so only a lookup of the full target, query included, can
    // find the second file.
    HttpTestServer server({{"/site/intro.pq", "print(1)"}, {"/q?v=2", "exact"}});
    ASSERT_TRUE(server.IsListening());
    EXPECT_EQ(server.Url("/a"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/a");

    struct Case {
        std::string request;
        std::string wantHead;
        std::string wantBody;
    };
    const Case cases[] = {
        // A query falls back to the bare path; an exact entry wins.
        {"GET /site/intro.pq?v=1 HTTP/1.1", "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n", "print(1)"},
        {"GET /q?v=2 HTTP/1.1", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", "exact"},
        {"HEAD /site/intro.pq HTTP/1.1", "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n", ""},
        {"GET /missing.pq HTTP/1.1", "HTTP/1.1 404 Not Found\r\n", "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string answer = Exchange(server.Port(), c.request + "\r\nHost: 127.0.0.1\r\n\r\n");
        // rfind from position 0 can match only at the very start, which makes this a prefix test;
        // headers after the expected ones are left open.
        EXPECT_EQ(answer.rfind(c.wantHead, 0), 0u) << answer;
        // The 4 steps over the blank line's "\r\n\r\n", leaving the body alone.
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.wantBody);
    }
    // The server has already answered requests here, so this shows that a file added later is
    // served without a restart.
    server.Put("/late.pq", "added");
    // No Host header and an older HTTP version: the server looks only at the method and the
    // target.
    EXPECT_NE(Exchange(server.Port(), "GET /late.pq HTTP/1.0\r\n\r\n").find("\r\n\r\nadded"),
              std::string::npos);
    // The record holds the HEAD request and the missing path, and keeps queries as sent. Respond
    // records a path before its answer goes out, and Exchange waits for that answer, so the list
    // is complete and in order here.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/site/intro.pq?v=1", "/q?v=2", "/site/intro.pq",
                                                           "/missing.pq", "/late.pq"}));
}

}  // namespace
}  // namespace base::testing
