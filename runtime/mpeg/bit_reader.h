// Reads a big-endian bit string, as MPEG video codes it, from a block of
// bytes. Reading past the end yields zero bits and marks the reader as
// overrun instead of touching memory beyond the block: a run of zeros is no
// valid code in any table the decoder uses, so a truncated slice fails at
// the next code and the caller checks Overrun() before trusting the result.
#ifndef ORBELIN_RUNTIME_MPEG_BIT_READER_H
#define ORBELIN_RUNTIME_MPEG_BIT_READER_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace pqmpeg {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : data_(bytes.data()), sizeBytes_(bytes.size()) {}

    // The next count bits (1 to 25) without consuming them.
    uint32_t Peek(int count) const {
        const size_t byte = bitPos_ >> 3;
        uint32_t word;
        if (byte + 4 <= sizeBytes_) {
            word = (uint32_t{data_[byte]} << 24) | (uint32_t{data_[byte + 1]} << 16) |
                   (uint32_t{data_[byte + 2]} << 8) | uint32_t{data_[byte + 3]};
        } else {
            word = 0;
            for (size_t i = 0; i < 4; ++i) {
                word <<= 8;
                if (byte + i < sizeBytes_) word |= data_[byte + i];
            }
        }
        return (word << (bitPos_ & 7)) >> (32 - count);
    }
    void Skip(int count) { bitPos_ += static_cast<size_t>(count); }
    uint32_t Read(int count) {
        const uint32_t bits = Peek(count);
        Skip(count);
        return bits;
    }
    bool ReadFlag() { return Read(1) != 0; }

    // True once more bits were consumed than the block holds.
    bool Overrun() const { return bitPos_ > sizeBytes_ * 8; }
    size_t BitPosition() const { return bitPos_; }
    size_t BitsLeft() const { return Overrun() ? 0 : sizeBytes_ * 8 - bitPos_; }

private:
    const uint8_t* data_;
    size_t sizeBytes_;
    size_t bitPos_ = 0;
};

}  // namespace pqmpeg

#endif
