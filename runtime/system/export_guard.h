// The boundary of the C exports: no C++ exception leaves the library. A
// failure inside (out of memory, mostly) becomes the export's failure value.
#ifndef ORBELIN_RUNTIME_SYSTEM_EXPORT_GUARD_H
#define ORBELIN_RUNTIME_SYSTEM_EXPORT_GUARD_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pqsys {

template <typename T, typename Body>
T GuardExport(T onFailure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

template <typename Body>
void GuardExport(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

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
