// Whether a name is a web address rather than a path. Every part that takes
// a name the cache may fetch (the link files, productions, the Internet
// library's relative names) asks the same question, so the rule lives here
// beside the path helpers. A C++ helper of the library's users: no export.
#ifndef ORBELIN_RUNTIME_SYSTEM_WEB_ADDRESS_H
#define ORBELIN_RUNTIME_SYSTEM_WEB_ADDRESS_H

#include <string_view>

#include "base/ascii.h"

namespace pqsys {

// True for an "http://" or "https://" address (the scheme without case).
inline bool IsWebAddress(std::string_view name) {
    return base::AsciiStartsWithNoCase(name, "http://") || base::AsciiStartsWithNoCase(name, "https://");
}

}  // namespace pqsys

#endif
