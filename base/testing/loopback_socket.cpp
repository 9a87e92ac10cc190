/*
 * Hides the differences between Winsock and POSIX sockets behind std::intptr_t handles. A server
 * opens a listener, polls it with AcceptWithin, reads a head, sends its answer and hands the
 * connection to EndConnection, which closes it. Accepts and reads first wait in Readable with a
 * time limit, so a silent peer cannot hold the server's thread for good. On Windows a listener
 * that opened holds one Winsock start-up, which CloseListener gives back.
 */
#include "base/testing/loopback_socket.h"

#include <algorithm>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "base/ascii.h"

namespace base::testing {
namespace {

#if defined(_WIN32)
using Socket = SOCKET;
using SocketLength = int;
constexpr int kShutdownSend = SD_SEND;
constexpr int kSendFlags = 0;
void CloseSocket(Socket s) {
    ::closesocket(s);
}
#else
using Socket = int;
using SocketLength = socklen_t;
constexpr int kShutdownSend = SHUT_WR;
constexpr int kSendFlags = MSG_NOSIGNAL;  // a peer that left must not raise SIGPIPE
void CloseSocket(Socket s) {
    ::close(s);
}
#endif

Socket AsSocket(std::intptr_t value) {
    return static_cast<Socket>(value);
}

constexpr int kHeadWaitMs = 5000;
constexpr size_t kHeadLimit = 65536;
// Winsock's send takes its length as an int; pieces of 1 MiB keep the cast in SendAll within
// range.
constexpr size_t kSendPiece = size_t{1} << 20;

}  // namespace

LoopbackListener ListenOnLoopback(int backlog) {
#if defined(_WIN32)
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return {};
#endif
    const Socket listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port
    SocketLength length = sizeof address;
    // The steps run in this order and stop at the first failure. getsockname comes last because
    // the port is known only after bind has picked it. An invalid SOCKET has all bits set, so the
    // cast turns it into -1, the same as a failed POSIX socket.
    const bool listening = static_cast<std::intptr_t>(listener) != kNoSocket &&
                           ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::listen(listener, backlog) == 0 &&
                           ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (!listening) {
        if (static_cast<std::intptr_t>(listener) != kNoSocket) CloseSocket(listener);
#if defined(_WIN32)
        ::WSACleanup();
#endif
        return {};
    }
    return {static_cast<std::intptr_t>(listener), ntohs(address.sin_port)};
}

void CloseListener(LoopbackListener& listener) {
    // A port other than 0 marks an open listener. The reset at the end sets it back to 0, so a
    // second call neither closes the handle nor cleans up Winsock again.
    if (listener.port == 0) return;
    CloseSocket(AsSocket(listener.socket));
#if defined(_WIN32)
    ::WSACleanup();
#endif
    listener = {};
}

bool Readable(std::intptr_t socket, int waitMs) {
    const Socket s = AsSocket(socket);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval timeout{};
    // Splits the wait into whole seconds and microseconds: 5000 ms is 5 s and 0 us, 200 ms is 0 s
    // and 200000 us.
    timeout.tv_sec = waitMs / 1000;
    timeout.tv_usec = (waitMs % 1000) * 1000;
    // POSIX wants the highest descriptor plus one; Winsock ignores that argument. A timeout (0)
    // and an error (-1) both count as not readable. A connection the peer has closed does count as
    // readable, so callers must still check what recv returns.
    return ::select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &timeout) == 1;
}

std::intptr_t AcceptWithin(const LoopbackListener& listener, int waitMs) {
    if (!Readable(listener.socket, waitMs)) return kNoSocket;
    const Socket client = ::accept(AsSocket(listener.socket), nullptr, nullptr);
    // A failed accept is -1 as well, so the caller sees it as no connection.
    return static_cast<std::intptr_t>(client);
}

bool SendAll(std::intptr_t socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t piece = std::min(bytes.size(), kSendPiece);
#if defined(_WIN32)
        const int sent = ::send(AsSocket(socket), bytes.data(), static_cast<int>(piece), kSendFlags);
#else
        const ssize_t sent = ::send(AsSocket(socket), bytes.data(), piece, kSendFlags);
#endif
        if (sent <= 0) return false;
        // send may take fewer bytes than offered; the rest goes out in the next round.
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::optional<std::string> ReadRequestHead(std::intptr_t client) {
    std::string head;
    char chunk[2048];
    // Searches the whole head after each read, so a blank line split between two reads is still
    // found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        // The limit is tested before a read, so a head of 65535 bytes may still grow by one chunk,
        // to 67583 at most.
        if (head.size() >= kHeadLimit || !Readable(client, kHeadWaitMs)) return std::nullopt;
        const auto got = ::recv(AsSocket(client), chunk, sizeof chunk, 0);
        if (got <= 0) return std::nullopt;
        head.append(chunk, static_cast<size_t>(got));
    }
    return head;
}

std::optional<RequestLine> ParseRequestLine(std::string_view head) {
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const size_t methodEnd = line.find(' ');
    if (methodEnd == std::string_view::npos) return std::nullopt;
    const size_t targetEnd = line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos) return std::nullopt;
    // For "GET /q?v=2 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // position 4.
    return RequestLine{std::string(line.substr(0, methodEnd)),
                       std::string(line.substr(methodEnd + 1, targetEnd - methodEnd - 1))};
}

std::string HeaderValue(std::string_view head, std::string_view name) {
    size_t at = 0;
    // The first line break ends the request line, so the search begins with the header after it.
    // Each round then starts at the line just tested and finds its end.
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        const std::string_view line = head.substr(at, head.find("\r\n", at) - at);
        // The size test keeps the index in range, and the colon must follow the name directly, so
        // "Host" does not match "Hostname: x".
        if (line.size() > name.size() && line[name.size()] == ':' && AsciiStartsWithNoCase(line, name)) {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            return std::string(value);
        }
    }
    return {};
}

void EndConnection(std::intptr_t client) {
    const Socket s = AsSocket(client);
    ::shutdown(s, kShutdownSend);
    char chunk[1024];
    // Stops when the peer closes, on an error, or after 200 ms of silence, so a peer that keeps
    // its side open delays the close only briefly.
    while (Readable(client, 200) && ::recv(s, chunk, sizeof chunk, 0) > 0) {
    }
    CloseSocket(s);
}

}  // namespace base::testing
