// The download module's network over WinINet: one session opened on the
// first download with the bootstrap's agent name and a status callback that
// forwards connection phases to the request's listener.
#ifndef ORBELIN_BOOTSTRAP_COMMON_WININET_TRANSPORT_WIN_H
#define ORBELIN_BOOTSTRAP_COMMON_WININET_TRANSPORT_WIN_H

#include <atomic>

#include "bootstrap/common/http_transport.h"

namespace bootstrap {

class WinInetTransport final : public HttpTransport {
public:
    WinInetTransport() = default;
    WinInetTransport(const WinInetTransport&) = delete;
    WinInetTransport& operator=(const WinInetTransport&) = delete;
    ~WinInetTransport() override { CloseSession(); }

    uint32_t OpenSession() override;
    uint32_t OpenRequest(const RequestTarget& target, PhaseListener& listener,
                         std::unique_ptr<HttpRequest>& request) override;
    void CloseSession() override;

private:
    std::atomic<void*> session_{nullptr};
};

}  // namespace bootstrap

#endif
