// The whole body of a web address through WinINet, for the System library's
// cache files and the Internet library alike.
#ifndef ORBELIN_BASE_URL_FETCH_WIN_H
#define ORBELIN_BASE_URL_FETCH_WIN_H

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The body of a 200 answer to a GET of url, fetched afresh (never from the
// WinINet cache). False for a failed request, another status, or a body of
// more than maxBytes.
bool FetchUrlBody(std::string_view url, std::string& body, std::size_t maxBytes);

}  // namespace base

#endif
