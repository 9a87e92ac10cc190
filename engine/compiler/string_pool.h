// The string pool: one 64 KB block of the state block that holds every
// string literal of the last full compile, each followed by a NUL, in the
// order met. The editor reads it after a full information update. It also
// lends 1024-byte scratch areas to #define expansion, given back at once.
#ifndef ORBELIN_ENGINE_COMPILER_STRING_POOL_H
#define ORBELIN_ENGINE_COMPILER_STRING_POOL_H

#include <cstdint>

namespace engine::compiler {

constexpr int32_t kStringPoolSizeBytes = 65536;
constexpr int32_t kErrorStringPoolFull = 49;

// n zero bytes at the end of the pool; raises 49 when the used length and n
// together would pass 65535, or when no compile has set up a pool.
char* AllocateFromPool(int32_t n);

// A scratch area taken from the end of the pool and given back, cleared,
// when it goes out of scope. Nothing else may be taken from the pool while
// it lives.
class PoolScratch {
public:
    explicit PoolScratch(int32_t sizeBytes);
    PoolScratch(const PoolScratch&) = delete;
    PoolScratch& operator=(const PoolScratch&) = delete;
    ~PoolScratch();

    char* data() const { return data_; }
    int32_t size() const { return size_; }

private:
    char* data_;
    int32_t size_;
};

}  // namespace engine::compiler

#endif
