// One 8 x 8 block of a macroblock: the coefficient scan, the quantiser
// matrices, dequantisation and the inverse DCT.
//
// The inverse DCT is separable, in single precision, rounded to the nearest
// integer once at the end; its error against the exact transform stays far
// inside what MPEG-1 allows (the tests measure it).
#ifndef ORBELIN_RUNTIME_MPEG_BLOCK_H
#define ORBELIN_RUNTIME_MPEG_BLOCK_H

#include <array>
#include <cstdint>

namespace pqmpeg {

// Position in the block (row * 8 + column) of the i-th coefficient of the
// zig-zag scan.
extern const std::array<uint8_t, 64> kZigzag;
// The quantiser matrices a sequence uses unless its header loads its own,
// in block order.
extern const std::array<uint8_t, 64> kDefaultIntraMatrix;
extern const std::array<uint8_t, 64> kDefaultNonIntraMatrix;

// Keeps a reconstructed coefficient odd (towards zero) and within range,
// which bounds the mismatch between decoders' inverse transforms.
inline int32_t OddAndClamp(int32_t value) {
    if ((value & 1) == 0 && value != 0) value += value > 0 ? -1 : 1;
    if (value > 2047) return 2047;
    if (value < -2048) return -2048;
    return value;
}

// A coded level of an intra block's AC coefficient (not 0) back to its
// coefficient.
inline int32_t DequantIntra(int32_t level, int32_t quantScale, int32_t weight) {
    return OddAndClamp(level * quantScale * weight / 8);
}
// A coded level of a non-intra block (not 0) back to its coefficient.
inline int32_t DequantNonIntra(int32_t level, int32_t quantScale, int32_t weight) {
    const int32_t sign = level > 0 ? 1 : -1;
    return OddAndClamp((2 * level + sign) * quantScale * weight / 16);
}

// The inverse transform of coefficients in block order, written over the
// destination (intra blocks) or added to the prediction already there,
// clamped to 0-255; rows are stride bytes apart.
void IdctPut(const int16_t coefficients[64], uint8_t* destination, int stride);
void IdctAdd(const int16_t coefficients[64], uint8_t* destination, int stride);
// The same for a block whose only coefficient is the DC term.
void DcPut(int32_t dc, uint8_t* destination, int stride);
void DcAdd(int32_t dc, uint8_t* destination, int stride);
// The transform's rounded result itself, for tests of its accuracy.
void Idct(const int16_t coefficients[64], int16_t out[64]);

}  // namespace pqmpeg

#endif
