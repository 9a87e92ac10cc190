// A kernel handle that closes itself: files, pipes and processes of the
// "_win" units.
#ifndef ORBELIN_BASE_HANDLE_WIN_H
#define ORBELIN_BASE_HANDLE_WIN_H

#include <windows.h>

namespace base {

class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Close(); }

    // Both null and INVALID_HANDLE_VALUE mean no handle: the creating calls
    // disagree on which one they return on failure.
    bool IsOpen() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // For the calls that hand a handle back through a pointer.
    HANDLE* Out() { return &handle_; }
    // Gives the handle up without closing it (it went to another owner).
    HANDLE Release() {
        const HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    // False when closing fails, which for a written file can be the first
    // sign that its last bytes did not reach the disk.
    bool Close() {
        if (!IsOpen()) return true;
        return ::CloseHandle(Release()) != 0;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace base

#endif
