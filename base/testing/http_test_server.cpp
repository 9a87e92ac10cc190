#include "base/testing/http_test_server.h"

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

namespace base::testing {

namespace {

#if defined(_WIN32)
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) {
    ::closesocket(s);
}
using SocketLength = int;
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket s) {
    ::close(s);
}
using SocketLength = socklen_t;
#endif

Socket AsSocket(std::intptr_t value) {
    return static_cast<Socket>(value);
}

// True when the socket has something to read within the wait.
bool Readable(Socket s, std::chrono::milliseconds wait) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval timeout{};
    timeout.tv_sec = static_cast<decltype(timeout.tv_sec)>(wait.count() / 1000);
    timeout.tv_usec = static_cast<decltype(timeout.tv_usec)>((wait.count() % 1000) * 1000);
    return ::select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &timeout) == 1;
}

void SendAll(Socket s, std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t chunk = bytes.size() > 65536 ? 65536 : bytes.size();
#if defined(_WIN32)
        const int sent = ::send(s, bytes.data(), static_cast<int>(chunk), 0);
#else
        const ssize_t sent = ::send(s, bytes.data(), chunk, MSG_NOSIGNAL);
#endif
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

std::string HttpAnswer(std::string_view status, std::string_view body, bool withBody) {
    std::string answer = "HTTP/1.1 ";
    answer += status;
    answer += "\r\nContent-Length: " + std::to_string(body.size());
    answer += "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (withBody) answer += body;
    return answer;
}

}  // namespace

HttpTestServer::HttpTestServer(std::map<std::string, std::string> files) : files_(std::move(files)) {
#if defined(_WIN32)
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
#endif
    const Socket listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == kNoSocket) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port
    SocketLength length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseSocket(listener);
        return;
    }
    listener_ = static_cast<std::intptr_t>(listener);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != -1) CloseSocket(AsSocket(listener_));
#if defined(_WIN32)
    ::WSACleanup();
#endif
}

std::string HttpTestServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::Put(const std::string& path, std::string bytes) {
    const std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
}

std::vector<std::string> HttpTestServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

// Polls, so the destructor's stop request is seen within a few milliseconds
// without closing a socket under a blocked accept.
void HttpTestServer::Serve() {
    const Socket listener = AsSocket(listener_);
    while (!stopping_) {
        if (!Readable(listener, std::chrono::milliseconds(20))) continue;
        const Socket client = ::accept(listener, nullptr, nullptr);
        if (client == kNoSocket) continue;
        Answer(static_cast<std::intptr_t>(client));
        CloseSocket(client);
    }
}

void HttpTestServer::Answer(std::intptr_t clientValue) {
    const Socket client = AsSocket(clientValue);
    std::string head;
    char chunk[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!Readable(client, std::chrono::seconds(5))) return;
        const auto got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0) return;
        head.append(chunk, static_cast<size_t>(got));
    }
    SendAll(client, Respond(head));
#if defined(_WIN32)
    ::shutdown(client, SD_SEND);
#else
    ::shutdown(client, SHUT_WR);
#endif
    // Lets the peer read the whole answer before the close: a close with
    // unread request bytes would reset the connection.
    while (Readable(client, std::chrono::milliseconds(200)) && ::recv(client, chunk, sizeof chunk, 0) > 0) {
    }
}

std::string HttpTestServer::Respond(std::string_view requestHead) {
    const std::string_view line = requestHead.substr(0, requestHead.find("\r\n"));
    const size_t methodEnd = line.find(' ');
    const size_t targetEnd = methodEnd == std::string_view::npos ? methodEnd : line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos) return HttpAnswer("400 Bad Request", "", true);
    const std::string_view method = line.substr(0, methodEnd);
    const std::string target(line.substr(methodEnd + 1, targetEnd - methodEnd - 1));
    const bool head = method == "HEAD";
    if (method != "GET" && !head) return HttpAnswer("405 Method Not Allowed", "", true);

    const std::lock_guard lock(mutex_);
    requests_.push_back(target);
    auto found = files_.find(target);
    if (found == files_.end()) found = files_.find(target.substr(0, target.find('?')));
    if (found == files_.end()) return HttpAnswer("404 Not Found", "not found", !head);
    return HttpAnswer("200 OK", found->second, !head);
}

}  // namespace base::testing
