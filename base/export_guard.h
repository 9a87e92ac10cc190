// The boundary of a module's C exports: no C++ exception leaves through
// them. A failure inside (out of memory, mostly) becomes the export's
// failure value, or, for an export that returns nothing, is dropped.
#ifndef ORBELIN_BASE_EXPORT_GUARD_H
#define ORBELIN_BASE_EXPORT_GUARD_H

namespace base {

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

}  // namespace base

#endif
