// The one thing the Internet library asks of the platform: the whole body of
// a 200 answer to a GET of an "http://" or "https://" address.
// http_fetch_win.cpp asks WinINet; http_fetch_posix.cpp speaks HTTP/1.1 over
// a socket itself and refuses "https://".
#ifndef ORBELIN_RUNTIME_INTERNET_HTTP_FETCH_H
#define ORBELIN_RUNTIME_INTERNET_HTTP_FETCH_H

#include <cstddef>
#include <string>
#include <string_view>

namespace pqnet {

// A body must fit a LoadedBuffer with its trailing zero byte.
constexpr size_t kMaxBodyBytes = 0x7FFFFFFE;

// False for a failed request, a status other than 200, a body longer than
// kMaxBodyBytes or one cut short of its announced length.
bool FetchWholeBody(std::string_view url, std::string& body);

}  // namespace pqnet

#endif
