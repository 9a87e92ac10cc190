// A tiny HTTP server on 127.0.0.1 for tests: it listens on a free port from
// construction until destruction and answers GET and HEAD requests from a map
// of paths to bytes, one connection at a time, each closed after its answer.
// A path it does not hold gets 404. It records the paths it was asked for, so
// a test can tell a fetched file from a cached one.
#ifndef ORBELIN_BASE_TESTING_HTTP_TEST_SERVER_H
#define ORBELIN_BASE_TESTING_HTTP_TEST_SERVER_H

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/testing/loopback_socket.h"

namespace base::testing {

class HttpTestServer {
public:
    // files maps a request path ("/site/intro.pq") to its body. A request
    // whose path has a query ("?v=1") is answered by the path with the query
    // when the map holds it, else by the path without it.
    explicit HttpTestServer(std::map<std::string, std::string> files = {});
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;
    ~HttpTestServer();

    // False when no port could be opened; the test should stop then.
    bool IsListening() const { return listener_.port != 0; }
    uint16_t Port() const { return listener_.port; }
    // "http://127.0.0.1:<port>" followed by path (which starts with "/").
    std::string Url(std::string_view path) const;

    // Adds or replaces a file while the server runs.
    void Put(const std::string& path, std::string bytes);
    // The request paths answered so far (with their queries), in order.
    std::vector<std::string> Requests() const;

private:
    void Serve();
    std::string Respond(std::string_view requestHead);

    LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace base::testing

#endif
