// The socket plumbing of the loopback servers the tests run: a listener on
// 127.0.0.1 at a port the system picks, waits that a stop request can break,
// whole sends, the request head and an orderly end of a connection. Sockets
// travel as std::intptr_t (-1 for none), so the servers' headers stay free
// of platform headers.
#ifndef ORBELIN_BASE_TESTING_LOOPBACK_SOCKET_H
#define ORBELIN_BASE_TESTING_LOOPBACK_SOCKET_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base::testing {

constexpr std::intptr_t kNoSocket = -1;

struct LoopbackListener {
    std::intptr_t socket = kNoSocket;
    uint16_t port = 0;  // 0: nothing listens
};

// Listens on 127.0.0.1 at a free port; port 0 when that failed.
LoopbackListener ListenOnLoopback(int backlog);
// Closes the listener (harmless when none was opened).
void CloseListener(LoopbackListener& listener);

// True when the socket has something to read (or a connection to accept)
// within waitMs.
bool Readable(std::intptr_t socket, int waitMs);
// The next connection if one arrives within waitMs, else kNoSocket.
std::intptr_t AcceptWithin(const LoopbackListener& listener, int waitMs);
// False when the peer went away before everything was sent.
bool SendAll(std::intptr_t socket, std::string_view bytes);

// The request's head up to and including its blank line; nothing when the
// peer is silent for 5 s, closes first, or sends 64 KB without one.
std::optional<std::string> ReadRequestHead(std::intptr_t client);

struct RequestLine {
    std::string method;
    std::string target;  // path and query
};
// The method and target of the head's first line; nothing when it has no
// two spaces.
std::optional<RequestLine> ParseRequestLine(std::string_view head);
// The value of the named header (names compare without case), empty when
// the head has none.
std::string HeaderValue(std::string_view head, std::string_view name);

// Ends the answer: shuts the sending side, lets the peer read everything
// (a close with unread request bytes would reset the connection), closes.
void EndConnection(std::intptr_t client);

}  // namespace base::testing

#endif
