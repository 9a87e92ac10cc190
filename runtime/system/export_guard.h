// The boundary of the System library's C exports: the shared guard that
// keeps C++ exceptions inside, and the copy of text into a caller's buffer.
#ifndef ORBELIN_RUNTIME_SYSTEM_EXPORT_GUARD_H
#define ORBELIN_RUNTIME_SYSTEM_EXPORT_GUARD_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/export_guard.h"

namespace pqsys {

using base::GuardExport;

// Copies text and a NUL into a caller's buffer of size bytes; the length, or
// 0 with the buffer untouched when it does not fit.
inline int32_t CopyToBuffer(std::string_view text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0 || text.size() >= static_cast<size_t>(size)) return 0;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return static_cast<int32_t>(text.size());
}

}  // namespace pqsys

#endif
