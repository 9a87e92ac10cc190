// A small blocking HTTP/1.1 client for "http://" addresses: one GET with
// "Connection: close", the answer read to its end. It speaks no TLS and no
// chunked bodies; that is all the tests' local server needs.
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "internet/http_fetch.h"

namespace pqnet {

namespace {

// Runs a fetch in one straight line: the address is split, a socket connected, the request sent,
// and the answer collected until the server closes, which the request asks it to do. Only then are
// the status and headers examined and the body cut out. Connection owns the socket and closes it
// on whichever return is taken; it accepts -1 for a failed connect, and copying is disabled so
// that no descriptor is closed twice.
class Connection {
public:
    explicit Connection(int socket) : socket_(socket) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (socket_ >= 0) ::close(socket_);
    }
    int Get() const { return socket_; }

private:
    int socket_;
};

// The defaults stand when the address names no port or no path.
struct Address {
    std::string host;
    std::string port = "80";
    std::string target = "/";
};

bool ParseAddress(std::string_view url, Address& out) {
    constexpr std::string_view kScheme = "http://";
    if (url.size() < kScheme.size()) return false;
    if (!base::AsciiStartsWithNoCase(url, kScheme)) return false;
    url.remove_prefix(kScheme.size());
    const size_t pathStart = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, pathStart);
    if (pathStart != std::string_view::npos) {
        // The fragment is not sent: "host:8080/a?q=1#top" gives the target "/a?q=1". Without a
        // "#", find returns npos and the oversized count simply takes the rest.
        out.target = std::string(url.substr(pathStart, url.find('#', pathStart) - pathStart));
        if (out.target.front() != '/') out.target.insert(out.target.begin(), '/');
    }
    if (authority.find('@') != std::string_view::npos) return false;  // no credentials in addresses
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        out.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
        if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    out.host = std::string(authority);
    for (const char c : out.target) {
        if (c <= ' ' || c == 0x7F) return false;  // nothing may end the request line early
    }
    return !out.host.empty();
}

// Tries the resolved addresses in order until one connects, closing the sockets that fail. Returns
// a socket the caller must close, or -1.
int Connect(const Address& address) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0) return -1;
    int result = -1;
    for (addrinfo* a = found; a != nullptr && result < 0; a = a->ai_next) {
        // SOCK_CLOEXEC keeps the socket from being inherited by a program started with exec.
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        // Thirty seconds for a single send or receive, not for the whole fetch.
        timeval timeout{30, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            result = s;
        } else {
            ::close(s);
        }
    }
    ::freeaddrinfo(found);
    return result;
}

bool SendAll(int s, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, a connection
        // closed by the server would raise SIGPIPE, which ends the process by default.
        const ssize_t sent = ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// The value of a header line of the head, or "" ("name:" without case).
std::string HeaderValue(std::string_view head, std::string_view name) {
    // Starts at the first line break, which skips the status line.
    size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        start += 2;
        const size_t end = head.find("\r\n", start);
        // The head is cut before its blank line, so its last header has no line break. There end
        // is npos, substr takes the rest, and the loop stops after this line.
        const std::string_view line = head.substr(start, end - start);
        // The colon must follow the name directly, so a longer header name with the same beginning
        // does not match.
        if (line.size() > name.size() && line[name.size()] == ':') {
            if (base::AsciiStartsWithNoCase(line, name)) {
                std::string_view value = line.substr(name.size() + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                return std::string(value);
            }
        }
        start = end;
    }
    return {};
}

}  // namespace

bool FetchWholeBody(std::string_view url, std::string& body) {
    Address address;
    if (!ParseAddress(url, address)) return false;
    const Connection connection(Connect(address));
    if (connection.Get() < 0) return false;
    // The Host header carries the port only when it is not the default, as in "host:8080".
    const std::string host = address.port == "80" ? address.host : address.host + ":" + address.port;
    const std::string request = "GET " + address.target + " HTTP/1.1\r\nHost: " + host +
                                "\r\nUser-Agent: Orbelin\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    if (!SendAll(connection.Get(), request)) return false;

    std::string answer;
    char chunk[16384];
    for (;;) {
        // Zero means the server closed the connection, the normal end here; a negative result
        // includes a timeout.
        const ssize_t got = ::recv(connection.Get(), chunk, sizeof chunk, 0);
        if (got < 0) return false;
        if (got == 0) break;
        answer.append(chunk, static_cast<size_t>(got));
        // Bounds memory while reading. The extra 65536 bytes leave room for the head; the exact
        // body limit is applied at the end.
        if (answer.size() > kMaxBodyBytes + 65536) return false;
    }
    const size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const std::string_view head(answer.data(), headEnd);
    if (head.substr(0, 9) != "HTTP/1.1 " && head.substr(0, 9) != "HTTP/1.0 ") return false;
    // The blank after the code keeps a longer number such as 2000 from passing as 200.
    if (head.substr(9, 4) != "200 " && head.substr(9) != "200") return false;
    // A transfer coding such as chunked would leave its framing mixed into the body, so the answer
    // is refused.
    if (!HeaderValue(head, "transfer-encoding").empty()) return false;
    // Assigned before the length checks, so body may hold a refused answer when the result is
    // false.
    body = answer.substr(headEnd + 4);
    const std::string length = HeaderValue(head, "content-length");
    if (!length.empty()) {
        if (length.find_first_not_of("0123456789") != std::string::npos) return false;
        // strtoull gives its maximum for a number too large to hold, which cannot equal the body's
        // size. Without a Content-Length the close of the connection is the sole end mark and the
        // body is taken as it is.
        if (std::strtoull(length.c_str(), nullptr, 10) != body.size()) return false;
    }
    return body.size() <= kMaxBodyBytes;
}

}  // namespace pqnet
