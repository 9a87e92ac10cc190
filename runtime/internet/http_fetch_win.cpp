// Fetching an address with WinINet. The System library's cache fetches URLs
// into its cache folder the same way; this one keeps the body in memory.
#include <windows.h>
#include <wininet.h>

#include <string>
#include <string_view>

#include "internet/http_fetch.h"

namespace pqnet {

namespace {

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

bool FetchWholeBody(std::string_view url, std::string& body) {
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

    body.clear();
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!::InternetReadFile(request.Get(), chunk, sizeof chunk, &got)) return false;
        if (got == 0) return true;
        if (body.size() + got > kMaxBodyBytes) return false;
        body.append(chunk, got);
    }
}

}  // namespace pqnet
