#include "bootstrap/testing/package_server.h"

#include <chrono>
#include <utility>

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

namespace bootstrap::testing {

namespace {

#if defined(_WIN32)
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) {
    ::closesocket(s);
}
using SocketLength = int;
constexpr int kShutdownSend = SD_SEND;
constexpr int kSendFlags = 0;
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket s) {
    ::close(s);
}
using SocketLength = socklen_t;
constexpr int kShutdownSend = SHUT_WR;
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

constexpr size_t kSlowPieceBytes = 4096;
constexpr auto kSlowPieceGap = std::chrono::milliseconds(15);

bool Readable(Socket s, int waitMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval timeout{};
    timeout.tv_sec = waitMs / 1000;
    timeout.tv_usec = (waitMs % 1000) * 1000;
    return ::select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &timeout) == 1;
}

bool SendAll(Socket s, std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t chunk = std::min<size_t>(bytes.size(), 1 << 20);
#if defined(_WIN32)
        const int sent = ::send(s, bytes.data(), static_cast<int>(chunk), kSendFlags);
#else
        const ssize_t sent = ::send(s, bytes.data(), chunk, kSendFlags);
#endif
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// The value of a header line of the request head, empty when it has none.
std::string HeaderValue(std::string_view head, std::string_view name) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        const std::string_view line = head.substr(at, head.find("\r\n", at) - at);
        if (line.size() > name.size() && line[name.size()] == ':') {
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i) same = (line[i] | 0x20) == (name[i] | 0x20);
            if (same) {
                std::string_view value = line.substr(name.size() + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                return std::string(value);
            }
        }
    }
    return {};
}

}  // namespace

PackageServer::PackageServer() {
#if defined(_WIN32)
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
#endif
    const Socket listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == kNoSocket) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SocketLength nameLength = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &nameLength) != 0) {
        CloseSocket(listener);
        return;
    }
    listener_ = static_cast<std::intptr_t>(listener);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Serve(); });
}

PackageServer::~PackageServer() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    if (listener_ != -1) CloseSocket(static_cast<Socket>(listener_));
#if defined(_WIN32)
    ::WSACleanup();
#endif
}

std::string PackageServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void PackageServer::Put(const std::string& target, std::string body, Delivery delivery) {
    const std::lock_guard lock(mutex_);
    packages_[target] = Package{std::make_shared<const std::string>(std::move(body)), delivery};
}

void PackageServer::Remove(const std::string& target) {
    const std::lock_guard lock(mutex_);
    packages_.erase(target);
}

std::vector<LoggedRequest> PackageServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void PackageServer::Serve() {
    const auto listener = static_cast<Socket>(listener_);
    while (!stopping_) {
        if (!Readable(listener, 20)) continue;
        const Socket client = ::accept(listener, nullptr, nullptr);
        if (client == kNoSocket) continue;
        connections_.emplace_back([this, client] {
            Answer(static_cast<std::intptr_t>(client));
            CloseSocket(client);
        });
    }
}

void PackageServer::Answer(std::intptr_t clientValue) {
    const auto client = static_cast<Socket>(clientValue);
    std::string head;
    char chunk[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!Readable(client, 5000)) return;
        const auto got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0) return;
        head.append(chunk, static_cast<size_t>(got));
    }
    const std::string_view line = std::string_view(head).substr(0, head.find("\r\n"));
    const size_t methodEnd = line.find(' ');
    const size_t targetEnd = methodEnd == std::string_view::npos ? methodEnd : line.find(' ', methodEnd + 1);
    const std::string target = targetEnd == std::string_view::npos
                                   ? std::string()
                                   : std::string(line.substr(methodEnd + 1, targetEnd - methodEnd - 1));

    Package package;
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back({target, HeaderValue(head, "Referer")});
        if (const auto found = packages_.find(target); found != packages_.end()) package = found->second;
    }
    if (!package.body) {
        SendAll(client,
                "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\nContent-Type: text/plain\r\n\r\nnot found");
    } else {
        const std::string_view body = *package.body;
        std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (package.delivery != Delivery::kWithoutLength)
            answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        answer += "\r\n";
        bool open = SendAll(client, answer);
        switch (package.delivery) {
            case Delivery::kWhole:
            case Delivery::kWithoutLength:
                if (open) SendAll(client, body);
                break;
            case Delivery::kSlowly:
                for (size_t at = 0; open && at < body.size() && !stopping_; at += kSlowPieceBytes) {
                    open = SendAll(client, body.substr(at, kSlowPieceBytes));
                    std::this_thread::sleep_for(kSlowPieceGap);
                }
                break;
            case Delivery::kTruncated:
                if (open) SendAll(client, body.substr(0, body.size() / 2));
                break;
        }
    }
    ::shutdown(client, kShutdownSend);
    // Lets the peer read the whole answer before the close: a close with
    // unread request bytes would reset the connection.
    while (Readable(client, 200) && ::recv(client, chunk, sizeof chunk, 0) > 0) {
    }
}

}  // namespace bootstrap::testing
