// Bringing in the pages of a memory range that is about to be written, in
// one call, where the host allows it. A fresh page that is first touched by a
// write costs a fault; on a virtual machine a fault costs about ten times
// what the same page costs when a range is brought in at once. The call is
// a hint: where the host has no such call (Windows, an older Linux kernel)
// nothing happens, and the pages come in as they are written.
#ifndef ORBELIN_BASE_READY_PAGES_H
#define ORBELIN_BASE_READY_PAGES_H

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace base {

constexpr std::size_t kReadyPageBytes = 4096;

// Brings in every page that [begin, begin + sizeBytes) touches. The range
// must lie in writable memory the caller owns (a heap block, a stack); the
// bytes keep their values.
inline void ReadyPagesForWriting(void* begin, std::size_t sizeBytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (begin == nullptr || sizeBytes == 0) return;
    constexpr std::uintptr_t kPageMask = kReadyPageBytes - 1;
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~kPageMask;
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + sizeBytes + kPageMask) & ~kPageMask;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    static_cast<void>(begin);
    static_cast<void>(sizeBytes);
#endif
}

}  // namespace base

#endif
