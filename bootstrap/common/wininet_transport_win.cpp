/*
 * Carries HTTP downloads over WinINet, returning 0 or a Windows error code from most steps.
 * OpenSession must succeed before OpenRequest, which connects on the shared session handle and
 * hands back a request object owning its connection and request handles. The listener's address
 * travels as the WinINet context, which is how StatusCallback finds it again. Handles sit in
 * atomics and are exchanged for null before closing, so that Cancel can come from another thread.
 */
#include "bootstrap/common/wininet_transport_win.h"

#include <windows.h>
#include <wininet.h>

#include <array>

namespace bootstrap {

namespace {

constexpr char kAgent[] = "Orbelin Installer";
// Room the URL cracker gets for each of the user name, password and query.
constexpr DWORD kCrackedFieldChars = 128;

// The context is the address OpenRequest passed in, so the listener must outlive the connection
// and request handles. Handles opened without a context report 0 and are skipped.
void CALLBACK StatusCallback(HINTERNET, DWORD_PTR context, DWORD internetStatus, LPVOID, DWORD) {
    if (context != 0) reinterpret_cast<PhaseListener*>(context)->OnPhase(internetStatus);
}

// The exchange gives the handle to a single caller, so Cancel and the destructor cannot both close
// it.
void CloseInternetHandle(std::atomic<HINTERNET>& handle) {
    if (HINTERNET h = handle.exchange(nullptr)) ::InternetCloseHandle(h);
}

class WinInetRequest final : public HttpRequest {
public:
    WinInetRequest(HINTERNET connection, HINTERNET request) : connection_(connection), request_(request) {}
    WinInetRequest(const WinInetRequest&) = delete;
    WinInetRequest& operator=(const WinInetRequest&) = delete;
    ~WinInetRequest() override {
        // The request was opened on the connection, so it is closed first. After Cancel it is
        // already null and only the connection is left to close.
        CloseInternetHandle(request_);
        CloseInternetHandle(connection_);
    }

    uint32_t Send() override {
        return ::HttpSendRequestA(request_.load(), nullptr, 0, nullptr, 0) ? 0 : ::GetLastError();
    }

    uint32_t QueryHeader(HttpHeader header, std::string& text) override {
        const DWORD info =
            header == HttpHeader::kStatusCode ? HTTP_QUERY_STATUS_CODE : HTTP_QUERY_CONTENT_LENGTH;
        text.assign(32, '\0');
        // Starts with 32 characters and grows to the size WinINet asks for. On success size leaves
        // out the terminator, so a status of 200 ends as three characters.
        for (;;) {
            DWORD size = static_cast<DWORD>(text.size());
            if (::HttpQueryInfoA(request_.load(), info, text.data(), &size, nullptr)) {
                text.resize(size);
                return 0;
            }
            const DWORD error = ::GetLastError();
            // Retries only when the requested size is larger than the buffer; otherwise the loop
            // could repeat the same failing call without end.
            if (error != ERROR_INSUFFICIENT_BUFFER || size <= text.size()) return error;
            text.assign(size, '\0');
        }
    }

    uint32_t ErrorDialog() override {
        return ::InternetErrorDlg(::GetDesktopWindow(), request_.load(), ERROR_SUCCESS,
                                  FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                      FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                                  nullptr);
    }

    // Success with 0 bytes means the end of the body. On an error the caller's count is left
    // untouched, as in Read.
    uint32_t QueryDataAvailable(uint32_t& bytes) override {
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(request_.load(), &available, 0, 0)) return ::GetLastError();
        bytes = available;
        return 0;
    }

    uint32_t Read(std::span<std::byte> into, uint32_t& gotBytes) override {
        DWORD got = 0;
        if (!::InternetReadFile(request_.load(), into.data(), static_cast<DWORD>(into.size()), &got))
            return ::GetLastError();
        gotBytes = got;
        return 0;
    }

    // Closing the handle makes a call waiting on it in the worker fail.
    void Cancel() override { CloseInternetHandle(request_); }

private:
    std::atomic<HINTERNET> connection_;
    std::atomic<HINTERNET> request_;
};

}  // namespace

uint32_t WinInetTransport::OpenSession() {
    // Later downloads reuse the open session, so calling this before each one is cheap.
    if (session_.load() != nullptr) return 0;
    DWORD flags = 0;
    DWORD state = 0;
    DWORD stateSize = sizeof state;
    // Goes offline only when the user has chosen to disconnect and an attempt to connect fails as
    // well. If the state cannot be read, the session opens normally.
    if (::InternetQueryOptionA(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &stateSize) &&
        (state & INTERNET_STATE_DISCONNECTED_BY_USER) != 0 && ::InternetAttemptConnect(0) != ERROR_SUCCESS) {
        flags = INTERNET_FLAG_OFFLINE;
    }
    HINTERNET session = ::InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, flags);
    if (session == nullptr) return ::GetLastError();
    ::InternetSetStatusCallback(session, StatusCallback);
    // Stored after the callback is set, so connections made from this session inherit it.
    session_ = session;
    return 0;
}

uint32_t WinInetTransport::OpenRequest(const RequestTarget& target, PhaseListener& listener,
                                       std::unique_ptr<HttpRequest>& request) {
    // Giving the cracker buffers makes it copy these fields out as terminated strings, which
    // InternetConnectA needs.
    std::array<char, kCrackedFieldChars> user{};
    std::array<char, kCrackedFieldChars> password{};
    std::array<char, kCrackedFieldChars> extra{};
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszUserName = user.data();
    parts.dwUserNameLength = kCrackedFieldChars;
    parts.lpszPassword = password.data();
    parts.dwPasswordLength = kCrackedFieldChars;
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = kCrackedFieldChars;
    INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER;  // the service's own
    // The package is kept in our own buffer and checked there; a copy in the
    // network library's cache would write every byte to the disk again.
    DWORD requestFlags = INTERNET_FLAG_CACHE_IF_NET_FAIL | INTERNET_FLAG_CACHE_ASYNC | INTERNET_FLAG_NO_CACHE_WRITE;
    if (::InternetCrackUrlA(target.url.c_str(), 0, 0, &parts)) {
        // Taken from the URL or, failing that, from its scheme: an https URL that names no port
        // gives 443 and also sets the secure flag.
        port = parts.nPort;
        if (parts.nScheme == INTERNET_SCHEME_HTTPS) requestFlags |= INTERNET_FLAG_SECURE;
    } else {
        // A failed crack may leave fields partly filled; blanking them makes the connection go out
        // without a login.
        user[0] = password[0] = '\0';
    }
    const auto context = reinterpret_cast<DWORD_PTR>(&listener);
    HINTERNET connection = ::InternetConnectA(
        session_.load(), target.serverName.c_str(), port, user[0] != '\0' ? user.data() : nullptr,
        password[0] != '\0' ? password.data() : nullptr, INTERNET_SERVICE_HTTP, 0, context);
    if (connection == nullptr) return ::GetLastError();
    // A null verb means GET.
    HINTERNET opened = ::HttpOpenRequestA(connection, nullptr, target.objectName.c_str(), "HTTP/1.0",
                                          target.referrer.c_str(), nullptr, requestFlags, context);
    if (opened == nullptr) {
        // Saved before the close can change it. No request object owns the connection yet, so it
        // has to be closed here.
        const DWORD error = ::GetLastError();
        ::InternetCloseHandle(connection);
        return error;
    }
    request = std::make_unique<WinInetRequest>(connection, opened);
    return 0;
}

// A second call, such as the destructor's after an explicit close, finds null and does nothing.
// OpenSession can open a new session afterwards.
void WinInetTransport::CloseSession() {
    if (HINTERNET session = session_.exchange(nullptr)) {
        ::InternetSetStatusCallback(session, nullptr);
        ::InternetCloseHandle(session);
    }
}

}  // namespace bootstrap
