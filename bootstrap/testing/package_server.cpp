/*
 * Serves byte strings from memory over HTTP/1.0 on the loopback address. One thread accepts
 * connections and gives each its own thread, which reads a request head, logs it, looks up the
 * target and sends the body in the chosen manner. The mutex guards the package table and the
 * request log, which tests may use while answers are being sent. Destruction raises a stop flag
 * and joins the threads.
 */
#include "bootstrap/testing/package_server.h"

#include <chrono>
#include <utility>

namespace bootstrap::testing {

using base::testing::kNoSocket;
using base::testing::SendAll;

namespace {

// One piece per gap: a body of 40960 bytes goes out in 10 pieces and takes at least 150 ms.
constexpr size_t kSlowPieceBytes = 4096;
constexpr auto kSlowPieceGap = std::chrono::milliseconds(15);

}  // namespace

PackageServer::PackageServer() : listener_(base::testing::ListenOnLoopback(16)) {
    if (listener_.port != 0) acceptor_ = std::thread([this] { Serve(); });
}

PackageServer::~PackageServer() {
    stopping_ = true;
    // Only the acceptor adds to connections_, so once it has ended the list can be walked without
    // a lock. The listener is closed last because the acceptor uses it.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    base::testing::CloseListener(listener_);
}

std::string PackageServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(listener_.port);
}

void PackageServer::Put(const std::string& target, std::string body, Delivery delivery) {
    const std::lock_guard lock(mutex_);
    // The shared body lets an answer already under way finish after its package is replaced or
    // removed.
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
    while (!stopping_) {
        // The wait is limited so that the loop gets to look at stopping_ even when nobody
        // connects.
        const std::intptr_t client = base::testing::AcceptWithin(listener_, 20);
        if (client == kNoSocket) continue;
        connections_.emplace_back([this, client] {
            Answer(client);
            base::testing::EndConnection(client);
        });
    }
}

void PackageServer::Answer(std::intptr_t client) {
    const std::optional<std::string> head = base::testing::ReadRequestHead(client);
    if (!head) return;
    const std::optional<base::testing::RequestLine> request = base::testing::ParseRequestLine(*head);
    const std::string target = request ? request->target : std::string();

    Package package;
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back({target, base::testing::HeaderValue(*head, "Referer")});
        // Copied under the lock and sent after it is released, so a slow delivery does not hold up
        // others.
        if (const auto found = packages_.find(target); found != packages_.end()) package = found->second;
    }
    if (!package.body) {
        SendAll(client,
                "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\nContent-Type: text/plain\r\n\r\nnot found");
    } else {
        const std::string_view body = *package.body;
        std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n";
        // Without a length the client can tell the end only from the closing connection.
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
                // Testing stopping_ spares the destructor from waiting for the rest of a slow
                // body.
                for (size_t at = 0; open && at < body.size() && !stopping_; at += kSlowPieceBytes) {
                    open = SendAll(client, body.substr(at, kSlowPieceBytes));
                    std::this_thread::sleep_for(kSlowPieceGap);
                }
                break;
            case Delivery::kTruncated:
                // The header has announced the full size, so the client sees the connection end
                // early: 50 of 101 bytes, for example.
                if (open) SendAll(client, body.substr(0, body.size() / 2));
                break;
        }
    }
}

}  // namespace bootstrap::testing
