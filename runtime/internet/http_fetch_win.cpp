// Fetching an address with WinINet, the body kept in memory.
#include <string>
#include <string_view>

#include "base/url_fetch_win.h"
#include "internet/http_fetch.h"

namespace pqnet {

bool FetchWholeBody(std::string_view url, std::string& body) {
    return base::FetchUrlBody(url, body, kMaxBodyBytes);
}

}  // namespace pqnet
