// Dequantisation tables and the inverse DCT.
#include "mpeg/block.h"

#include <cmath>
#include <numbers>

namespace pqmpeg {

namespace {

constexpr std::array<uint8_t, 64> MakeZigzag() {
    std::array<uint8_t, 64> order{};
    int row = 0;
    int column = 0;
    for (int i = 0; i < 64; ++i) {
        order[static_cast<size_t>(i)] = static_cast<uint8_t>(row * 8 + column);
        if ((row + column) % 2 == 0) {  // moving up and to the right
            if (column == 7) {
                ++row;
            } else if (row == 0) {
                ++column;
            } else {
                --row;
                ++column;
            }
        } else {  // moving down and to the left
            if (row == 7) {
                ++column;
            } else if (column == 0) {
                ++row;
            } else {
                ++row;
                --column;
            }
        }
    }
    return order;
}

// cos(k pi / 16) / 2, the weights of the one-dimensional transform; the DC
// weight 1 / (2 sqrt 2) equals kC4.
const float kC1 = static_cast<float>(std::cos(1 * std::numbers::pi / 16) / 2);
const float kC2 = static_cast<float>(std::cos(2 * std::numbers::pi / 16) / 2);
const float kC3 = static_cast<float>(std::cos(3 * std::numbers::pi / 16) / 2);
const float kC4 = static_cast<float>(std::cos(4 * std::numbers::pi / 16) / 2);
const float kC5 = static_cast<float>(std::cos(5 * std::numbers::pi / 16) / 2);
const float kC6 = static_cast<float>(std::cos(6 * std::numbers::pi / 16) / 2);
const float kC7 = static_cast<float>(std::cos(7 * std::numbers::pi / 16) / 2);

// One eight-point inverse transform from in[0], in[step], ... into out[0],
// out[step], ..., split into its even and odd halves.
template <typename In>
inline void Idct8(const In* in, float* out, int step) {
    const float x0 = static_cast<float>(in[0]), x1 = static_cast<float>(in[step]);
    const float x2 = static_cast<float>(in[2 * step]), x3 = static_cast<float>(in[3 * step]);
    const float x4 = static_cast<float>(in[4 * step]), x5 = static_cast<float>(in[5 * step]);
    const float x6 = static_cast<float>(in[6 * step]), x7 = static_cast<float>(in[7 * step]);
    const float a0 = kC4 * (x0 + x4), a1 = kC4 * (x0 - x4);
    const float b0 = kC2 * x2 + kC6 * x6, b1 = kC6 * x2 - kC2 * x6;
    const float e0 = a0 + b0, e3 = a0 - b0, e1 = a1 + b1, e2 = a1 - b1;
    const float o0 = kC1 * x1 + kC3 * x3 + kC5 * x5 + kC7 * x7;
    const float o1 = kC3 * x1 - kC7 * x3 - kC1 * x5 - kC5 * x7;
    const float o2 = kC5 * x1 - kC1 * x3 + kC7 * x5 + kC3 * x7;
    const float o3 = kC7 * x1 - kC5 * x3 + kC3 * x5 - kC1 * x7;
    out[0] = e0 + o0;
    out[7 * step] = e0 - o0;
    out[step] = e1 + o1;
    out[6 * step] = e1 - o1;
    out[2 * step] = e2 + o2;
    out[5 * step] = e2 - o2;
    out[3 * step] = e3 + o3;
    out[4 * step] = e3 - o3;
}

// The two-dimensional transform in floating point; rows whose AC terms are
// all zero, most of them in practice, take the short way.
inline void Transform(const int16_t* in, float* out) {
    float rows[64];
    for (int r = 0; r < 8; ++r) {
        const int16_t* row = in + r * 8;
        if ((row[1] | row[2] | row[3] | row[4] | row[5] | row[6] | row[7]) == 0) {
            const float dc = kC4 * static_cast<float>(row[0]);
            for (int c = 0; c < 8; ++c) rows[r * 8 + c] = dc;
        } else {
            Idct8(row, rows + r * 8, 1);
        }
    }
    for (int c = 0; c < 8; ++c) Idct8(rows + c, out + c, 8);
}

// Nearest integer, halves away from zero, for the range the transform
// produces.
inline int32_t RoundToInt(float value) {
    return value >= 0 ? static_cast<int32_t>(value + 0.5f) : -static_cast<int32_t>(0.5f - value);
}

inline uint8_t ClampSample(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// A DC-only block's value for every sample: dc / 8, computed and rounded
// step for step as the full transform computes it.
inline int32_t DcSample(int32_t dc) {
    return RoundToInt(kC4 * (kC4 * static_cast<float>(dc)));
}

}  // namespace

const std::array<uint8_t, 64> kZigzag = MakeZigzag();

const std::array<uint8_t, 64> kDefaultIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34,  //
    16, 16, 22, 24, 27, 29, 34, 37,  //
    19, 22, 26, 27, 29, 34, 34, 38,  //
    22, 22, 26, 27, 29, 34, 37, 40,  //
    22, 26, 27, 29, 32, 35, 40, 48,  //
    26, 27, 29, 32, 35, 40, 48, 58,  //
    26, 27, 29, 34, 38, 46, 56, 69,  //
    27, 29, 35, 38, 46, 56, 69, 83,
};

const std::array<uint8_t, 64> kDefaultNonIntraMatrix = [] {
    std::array<uint8_t, 64> flat{};
    flat.fill(16);
    return flat;
}();

void IdctPut(const int16_t coefficients[64], uint8_t* destination, int stride) {
    float out[64];
    Transform(coefficients, out);
    for (int r = 0; r < 8; ++r, destination += stride)
        for (int c = 0; c < 8; ++c) destination[c] = ClampSample(RoundToInt(out[r * 8 + c]));
}

void IdctAdd(const int16_t coefficients[64], uint8_t* destination, int stride) {
    float out[64];
    Transform(coefficients, out);
    for (int r = 0; r < 8; ++r, destination += stride)
        for (int c = 0; c < 8; ++c) destination[c] = ClampSample(destination[c] + RoundToInt(out[r * 8 + c]));
}

void DcPut(int32_t dc, uint8_t* destination, int stride) {
    const uint8_t value = ClampSample(DcSample(dc));
    for (int r = 0; r < 8; ++r, destination += stride)
        for (int c = 0; c < 8; ++c) destination[c] = value;
}

void DcAdd(int32_t dc, uint8_t* destination, int stride) {
    const int32_t value = DcSample(dc);
    for (int r = 0; r < 8; ++r, destination += stride)
        for (int c = 0; c < 8; ++c) destination[c] = ClampSample(destination[c] + value);
}

void Idct(const int16_t coefficients[64], int16_t out[64]) {
    float result[64];
    Transform(coefficients, result);
    for (int i = 0; i < 64; ++i) out[i] = static_cast<int16_t>(RoundToInt(result[i]));
}

}  // namespace pqmpeg
