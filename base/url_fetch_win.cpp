/*
 * Opens a WinINet session and one request on it, insists on status 200, and reads the body in
 * chunks until the stream ends or the limit is passed.
 */
#include "base/url_fetch_win.h"

#include <windows.h>
#include <wininet.h>

namespace base {

namespace {

// Closes the handle at scope end; as the session is declared before the request, the request
// closes first on every return.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (handle_ != nullptr) ::InternetCloseHandle(handle_);
    }
    HINTERNET Get() const { return handle_; }

private:
    HINTERNET handle_;
};

}  // namespace

bool FetchUrlBody(std::string_view url, std::string& body, std::size_t maxBytes) {
    const InternetHandle session(
        ::InternetOpenA("Orbelin", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (session.Get() == nullptr) return false;
    const std::string address(url);
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    const InternetHandle request(::InternetOpenUrlA(session.Get(), address.c_str(), nullptr, 0, flags, 0));
    if (request.Get() == nullptr) return false;

    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (!::HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                          &statusSize, nullptr) ||
        status != 200)
        return false;

    // Cleared only after a 200, so earlier failures leave the caller's text alone; a later one can
    // leave part of the body in it.
    body.clear();
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!::InternetReadFile(request.Get(), chunk, sizeof chunk, &got)) return false;
        if (got == 0) return true;
        // With a limit of 20000, 16384 bytes held and 4000 more arriving make 20384 and fail.
        if (body.size() + got > maxBytes) return false;
        body.append(chunk, got);
    }
}

}  // namespace base
