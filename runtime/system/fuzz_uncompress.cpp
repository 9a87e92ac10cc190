// Feeds bytes to UnCompressBuffer as a compressed block, and round-trips
// them through CompressBuffer. A block is refused or gives exactly the
// length its header states; nothing may crash, leak or allocate unbounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system/system.h"

namespace {

uint32_t WordAt(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    const int32_t length = static_cast<int32_t>(size);
    if (void* out = UnCompressBuffer(data, length)) {
        // Accepted: the stated length is what came out, with its zero byte.
        if (static_cast<const char*>(out)[WordAt(data + 16)] != '\0') std::abort();
        FreeMemory(out);
    }

    void* block = CompressBuffer(data, length);
    if (block == nullptr) std::abort();
    const auto* header = static_cast<const uint8_t*>(block);
    void* back = UnCompressBuffer(block, static_cast<int32_t>(WordAt(header + 11)));
    if (back == nullptr || WordAt(header + 16) != size || (size > 0 && std::memcmp(back, data, size) != 0))
        std::abort();
    FreeMemory(back);
    FreeMemory(block);
    return 0;
}
