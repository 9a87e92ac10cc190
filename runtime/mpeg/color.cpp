// Colour conversion, two rows of pixels per row of colour differences.
#include "mpeg/color.h"

#include <cstddef>
#include <cstring>

namespace pqmpeg {

namespace {

// Fixed-point weights (8 fractional bits) of the studio-range matrix:
// luminance 16-235 and colour differences 16-240 around 128.
constexpr int kLumaWeight = 298;
constexpr int kRedFromCr = 409;
constexpr int kGreenFromCb = 100;
constexpr int kGreenFromCr = 208;
constexpr int kBlueFromCb = 516;

inline uint8_t Clamp255(int value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

struct ChromaTerms {
    int red, green, blue;
};

inline ChromaTerms TermsOf(int cb, int cr) {
    return ChromaTerms{kRedFromCr * (cr - 128) + 128,
                       -kGreenFromCb * (cb - 128) - kGreenFromCr * (cr - 128) + 128,
                       kBlueFromCb * (cb - 128) + 128};
}

inline Rgb Combine(int luma, const ChromaTerms& terms) {
    const int y = kLumaWeight * (luma - 16);
    return Rgb{Clamp255((y + terms.red) >> 8), Clamp255((y + terms.green) >> 8),
               Clamp255((y + terms.blue) >> 8)};
}

// Rows of a caller's surface need not be aligned to the pixel size.
template <int32_t kKind>
inline void Store(uint8_t* row, int x, const Rgb& c) {
    if constexpr (kKind == kPixel15) {
        const auto pixel = static_cast<uint16_t>((c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3));
        std::memcpy(row + 2 * x, &pixel, 2);
    } else if constexpr (kKind == kPixel16) {
        const auto pixel = static_cast<uint16_t>((c.red >> 3) << 11 | (c.green >> 2) << 5 | (c.blue >> 3));
        std::memcpy(row + 2 * x, &pixel, 2);
    } else {
        const uint32_t pixel = uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
        std::memcpy(row + 4 * x, &pixel, 4);
    }
}

// Per-sample terms of the matrix, looked up instead of multiplied, and a
// clamp that is a lookup too; pixels are made in pairs of rows and columns
// that share their colour differences.
struct ConversionTables {
    int luma[256];
    int red[256];    // from Cr
    int green[256];  // from Cb and Cr, both fixed point; added
    int greenCr[256];
    int blue[256];        // from Cb
    uint8_t clamp[1024];  // value + 384, clamped to 0-255
    ConversionTables() {
        for (int i = 0; i < 256; ++i) {
            luma[i] = kLumaWeight * (i - 16);
            red[i] = kRedFromCr * (i - 128) + 128;
            green[i] = -kGreenFromCb * (i - 128) + 128;
            greenCr[i] = -kGreenFromCr * (i - 128);
            blue[i] = kBlueFromCb * (i - 128) + 128;
        }
        for (int i = 0; i < 1024; ++i) clamp[i] = Clamp255(i - 384);
    }
};

const ConversionTables& Conversion() {
    static const ConversionTables tables;
    return tables;
}

template <int32_t kKind>
void ConvertRows(const Frame& frame, int width, int height, uint8_t* pixels, int32_t pitchBytes) {
    const ConversionTables& t = Conversion();
    const uint8_t* clamp = t.clamp + 384;
    for (int y = 0; y < height; ++y) {
        const uint8_t* luma = frame.y.Row(y);
        const uint8_t* cb = frame.cb.Row(y >> 1);
        const uint8_t* cr = frame.cr.Row(y >> 1);
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x) {
            const int u = cb[x >> 1];
            const int v = cr[x >> 1];
            const int l = t.luma[luma[x]];
            // (l + term) >> 8 stays within -384..639 for any samples.
            const Rgb c{clamp[(l + t.red[v]) >> 8], clamp[(l + t.green[u] + t.greenCr[v]) >> 8],
                        clamp[(l + t.blue[u]) >> 8]};
            Store<kKind>(row, x, c);
        }
    }
}

}  // namespace

int BytesPerPixel(int32_t kind) {
    switch (kind) {
        case kPixel15:
        case kPixel16:
            return 2;
        case kPixel32:
            return 4;
        default:
            return 0;
    }
}

void ConvertFrame(const Frame& frame, int width, int height, void* pixels, int32_t pitchBytes, int32_t kind) {
    uint8_t* out = static_cast<uint8_t*>(pixels);
    switch (kind) {
        case kPixel15:
            ConvertRows<kPixel15>(frame, width, height, out, pitchBytes);
            break;
        case kPixel16:
            ConvertRows<kPixel16>(frame, width, height, out, pitchBytes);
            break;
        case kPixel32:
            ConvertRows<kPixel32>(frame, width, height, out, pitchBytes);
            break;
        default:
            break;
    }
}

Rgb ToRgb(int luma, int blueDifference, int redDifference) {
    return Combine(luma, TermsOf(blueDifference, redDifference));
}

}  // namespace pqmpeg
