// SHA-256, for the key wrapping of the big-number routines and for turning
// machine and user names into an identity that does not reveal them.
#ifndef ORBELIN_RUNTIME_SYSTEM_SHA256_H
#define ORBELIN_RUNTIME_SYSTEM_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pqsys {

class Sha256 {
public:
    static constexpr size_t kDigestBytes = 32;
    using Digest = std::array<uint8_t, kDigestBytes>;

    Sha256();
    void Add(std::span<const uint8_t> bytes);
    Digest Finish();  // the object is spent afterwards

    static Digest Of(std::span<const uint8_t> bytes) {
        Sha256 hash;
        hash.Add(bytes);
        return hash.Finish();
    }

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> block_{};
    size_t blockFill_ = 0;
    uint64_t totalBytes_ = 0;
};

}  // namespace pqsys

#endif
