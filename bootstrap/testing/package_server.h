// A loopback HTTP/1.0 server for the bootstraps' tests and benchmark: it
// serves packages whole with a Content-Length, without one (the close ends
// the body), slowly, cut short of the length it announces, or not at all
// (404), each connection on its own thread, and logs every request line
// with its Referer.
#ifndef ORBELIN_BOOTSTRAP_TESTING_PACKAGE_SERVER_H
#define ORBELIN_BOOTSTRAP_TESTING_PACKAGE_SERVER_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/testing/loopback_socket.h"

namespace bootstrap::testing {

enum class Delivery {
    kWhole,          // Content-Length and the whole body
    kWithoutLength,  // no Content-Length; the body ends with the connection
    kSlowly,         // Content-Length, the body in small pieces a few ms apart
    kTruncated,      // announces the whole length, sends half and closes
};

struct Package {
    std::shared_ptr<const std::string> body;
    Delivery delivery = Delivery::kWhole;
};

struct LoggedRequest {
    std::string target;   // path and query
    std::string referer;  // empty when the request had none
};

class PackageServer {
public:
    PackageServer();
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;
    ~PackageServer();

    bool IsListening() const { return listener_.port != 0; }
    // "http://127.0.0.1:<port>", the form the download-server setting takes.
    std::string Address() const;

    // Serves body at target (path and query, as requested) the given way.
    void Put(const std::string& target, std::string body, Delivery delivery = Delivery::kWhole);
    void Remove(const std::string& target);
    std::vector<LoggedRequest> Requests() const;

private:
    void Serve();
    void Answer(std::intptr_t client);

    base::testing::LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Package> packages_;
    std::vector<LoggedRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace bootstrap::testing

#endif
