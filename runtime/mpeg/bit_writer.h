// What the encoders share: the bit writer, codes looked up by what they
// mean, the intra DC differences and the coefficients with their escape,
// and the forward transform. The codes come from the lists in vlc.h, which
// the decoder builds its tables from, so encoder and decoder agree.
#ifndef ORBELIN_RUNTIME_MPEG_BIT_WRITER_H
#define ORBELIN_RUNTIME_MPEG_BIT_WRITER_H

#include <cstdint>
#include <span>
#include <vector>

#include "mpeg/vlc.h"

namespace pqmpeg {

// Writes bits most significant first and start codes on byte boundaries.
class BitWriter {
public:
    void PutBit(bool bit) {
        byte_ = static_cast<uint8_t>(byte_ << 1 | (bit ? 1 : 0));
        if (++bitCount_ == 8) {
            bytes_.push_back(byte_);
            byte_ = 0;
            bitCount_ = 0;
        }
    }
    // The low bits of value.
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) PutBit(((value >> i) & 1) != 0);
    }
    // A code as vlc.h writes it: '0' and '1' characters.
    void PutCode(const char* bits) {
        for (; *bits != '\0'; ++bits) PutBit(*bits == '1');
    }
    void Align() {
        while (bitCount_ != 0) PutBit(false);
    }
    void StartCode(uint8_t code) {
        Align();
        // Byte by byte: inserting a list into a vector that may be empty
        // draws a false overflow warning from the optimiser.
        for (uint8_t b : {uint8_t{0}, uint8_t{0}, uint8_t{1}, code}) bytes_.push_back(b);
    }
    std::vector<uint8_t> Take() {
        Align();
        return std::move(bytes_);
    }

private:
    std::vector<uint8_t> bytes_;
    uint8_t byte_ = 0;
    int bitCount_ = 0;
};

// The code of the list that means value; an encoder that asks for a value
// no list has is at fault, and stops.
const char* CodeOf(std::span<const VlcCode> codes, int value);

// An intra block's DC as the difference from its predictor.
void PutDcDifference(BitWriter& writer, bool luma, int difference);

// A coefficient of run zeros and level (-255 ... 255, not 0): its code and
// sign, or the escape with the run and the level in 8 or 16 bits. first
// picks the table of a non-intra block's first coefficient.
void PutCoefficient(BitWriter& writer, bool first, int run, int level);

// The forward transform of an 8 x 8 block (row-major) into coefficients
// (row-major, the vertical frequency first), unquantised: the DC is 8 times
// the mean sample.
void ForwardDct(const int samples[64], double out[64]);

}  // namespace pqmpeg

#endif
