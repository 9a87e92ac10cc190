/*
 * Answers requests on one background thread, which the constructor starts and the destructor stops
 * and joins. Serve takes a connection, reads its head, sends what Respond makes of it and ends the
 * connection before it looks for the next. The files and the request record are shared with the
 * test's thread, so they are touched under mutex_ once the thread runs.
 */
#include "base/testing/http_test_server.h"

#include <utility>

#include "base/testing/loopback_socket.h"

namespace base::testing {

namespace {

// The length is that of the body even when the body is held back: HEAD on an 8-byte file says
// Content-Length: 8 and sends no bytes after the blank line.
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
    listener_ = ListenOnLoopback(8);
    // Started last, since Serve uses listener_ at once.
    if (listener_.port != 0) thread_ = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    // The join comes before the close, because Serve polls the listener until it returns.
    if (thread_.joinable()) thread_.join();
    CloseListener(listener_);
}

std::string HttpTestServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(listener_.port) + std::string(path);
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
    while (!stopping_) {
        const std::intptr_t client = AcceptWithin(listener_, 20);
        if (client == kNoSocket) continue;
        if (const std::optional<std::string> head = ReadRequestHead(client)) SendAll(client, Respond(*head));
        EndConnection(client);
    }
}

std::string HttpTestServer::Respond(std::string_view requestHead) {
    const std::optional<RequestLine> request = ParseRequestLine(requestHead);
    if (!request) return HttpAnswer("400 Bad Request", "", true);
    const std::string& method = request->method;
    const std::string& target = request->target;
    const bool head = method == "HEAD";
    if (method != "GET" && !head) return HttpAnswer("405 Method Not Allowed", "", true);

    const std::lock_guard lock(mutex_);
    // Recorded before the lookup, so a 404 is in the list too, while a 400 or 405 has returned
    // earlier and is not.
    requests_.push_back(target);
    auto found = files_.find(target);
    // Without a "?" the find gives npos and substr the whole target, so this second lookup just
    // misses again.
    if (found == files_.end()) found = files_.find(target.substr(0, target.find('?')));
    if (found == files_.end()) return HttpAnswer("404 Not Found", "not found", !head);
    return HttpAnswer("200 OK", found->second, !head);
}

}  // namespace base::testing
