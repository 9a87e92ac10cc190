// What the download module asks of the network library, one request at a
// time, so its logic runs natively over a scripted fake and on Windows over
// WinINet (wininet_transport_win.cpp). Every call returns the library's
// error number, 0 for success.
#ifndef ORBELIN_BOOTSTRAP_COMMON_HTTP_TRANSPORT_H
#define ORBELIN_BOOTSTRAP_COMMON_HTTP_TRANSPORT_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace bootstrap {

inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorIoPending = 997;
inline constexpr uint32_t kErrorOperationCancelled = 12017;
inline constexpr uint32_t kErrorForceRetry = 12032;
inline constexpr uint32_t kErrorHeaderNotFound = 12150;

enum class HttpHeader { kStatusCode, kContentLength };

// Told of the connection phases of one request (the network library's
// status numbers); called on the thread that drives the request.
class PhaseListener {
public:
    virtual ~PhaseListener() = default;
    virtual void OnPhase(uint32_t internetStatus) = 0;
};

struct RequestTarget {
    std::string url;         // the whole address, for the port, user and password it carries
    std::string serverName;  // host only
    std::string objectName;  // path and query after the host
    std::string referrer;    // the address without user name and password
};

// One GET on its connection. Driven by one thread; Cancel alone may come
// from another and makes a waiting or later call fail.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    virtual uint32_t Send() = 0;
    virtual uint32_t QueryHeader(HttpHeader header, std::string& text) = 0;
    // Offers the user the library's error dialog for the answer; returns the
    // dialog's answer (kErrorForceRetry asks for the request to be sent again).
    virtual uint32_t ErrorDialog() = 0;
    virtual uint32_t QueryDataAvailable(uint32_t& bytes) = 0;
    virtual uint32_t Read(std::span<std::byte> into, uint32_t& gotBytes) = 0;
    virtual void Cancel() = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Opens the session when it is not open yet (on the worker thread).
    virtual uint32_t OpenSession() = 0;
    // Connects and opens the request; listener hears its phases until the
    // request is destroyed.
    virtual uint32_t OpenRequest(const RequestTarget& target, PhaseListener& listener,
                                 std::unique_ptr<HttpRequest>& request) = 0;
    virtual void CloseSession() = 0;
};

}  // namespace bootstrap

#endif
