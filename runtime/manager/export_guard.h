// The boundary of the C exports: no C++ exception leaves the library. A
// failure inside (out of memory, mostly) becomes the export's failure value.
#ifndef ORBELIN_RUNTIME_MANAGER_EXPORT_GUARD_H
#define ORBELIN_RUNTIME_MANAGER_EXPORT_GUARD_H

namespace pqmgr {

template <typename T, typename Body>
T GuardExport(T onFailure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace pqmgr

#endif
