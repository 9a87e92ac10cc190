/*
 * Turns RGB pictures of one size into an MPEG-1 video stream made only of intra pictures.
 * EncodeStills checks the input, then sends the headers, the pictures and the end code through one
 * BitWriter, so the order of the calls is the stream's syntax. Each picture is converted to padded
 * Y, Cb and Cr planes and written as one slice per macroblock row. Its 8x8 blocks go through a
 * DCT, quantisation and run/level coding, and the only coding state carried from block to block is
 * the DC predictor.
 */
#include "runtime/mpeg1encode/still_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "mpeg/bit_writer.h"
#include "mpeg/block.h"

namespace mpeg1encode {
namespace {

constexpr uint8_t kPictureStart = 0x00;
constexpr uint8_t kSequenceHeader = 0xB3;
constexpr uint8_t kSequenceEnd = 0xB7;
constexpr uint8_t kGroupStart = 0xB8;
constexpr int kIntraPicture = 1;

using pqmpeg::BitWriter;

struct Planes {
    int widthMb = 0, heightMb = 0;
    std::vector<uint8_t> y, cb, cr;  // y: widthMb*16 wide; cb, cr: widthMb*8 wide
};

uint8_t Clamp255(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Edges repeat into the padding, so a partial macroblock costs few bits.
Planes ToPlanes(const RgbPicture& picture) {
    Planes p;
    // Rounds up to whole macroblocks: a width of 100 gives 115 / 16 = 7, so the planes are 112
    // samples wide.
    p.widthMb = (picture.width + 15) / 16;
    p.heightMb = (picture.height + 15) / 16;
    const int w = p.widthMb * 16, h = p.heightMb * 16;
    p.y.resize(static_cast<size_t>(w * h));
    std::vector<double> cb(static_cast<size_t>(w * h)), cr(static_cast<size_t>(w * h));
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const uint32_t rgb = picture.pixels[static_cast<size_t>(std::min(row, picture.height - 1) * picture.width +
                                                                    std::min(column, picture.width - 1))];
            const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            const size_t at = static_cast<size_t>(row * w + column);
            // The weights add up to 0.859, so black gives 16 and white gives 16 + 219.045, rounded
            // to 235.
            p.y[at] = Clamp255(16 + 0.257 * r + 0.504 * g + 0.098 * b);
            // Chroma stays in doubles at full size, so it is rounded just once, after the
            // averaging below.
            cb[at] = 128 - 0.148 * r - 0.291 * g + 0.439 * b;
            cr[at] = 128 + 0.439 * r - 0.368 * g - 0.071 * b;
        }
    const int cw = w / 2, ch = h / 2;
    p.cb.resize(static_cast<size_t>(cw * ch));
    p.cr.resize(static_cast<size_t>(cw * ch));
    for (int row = 0; row < ch; ++row)
        for (int column = 0; column < cw; ++column) {
            // Top left of the 2x2 square behind one chroma sample. w and h are multiples of 16, so
            // the square never leaves the plane.
            const size_t a = static_cast<size_t>(2 * row * w + 2 * column);
            const size_t at = static_cast<size_t>(row * cw + column);
            p.cb[at] = Clamp255((cb[a] + cb[a + 1] + cb[a + static_cast<size_t>(w)] + cb[a + static_cast<size_t>(w) + 1]) / 4);
            p.cr[at] = Clamp255((cr[a] + cr[a + 1] + cr[a + static_cast<size_t>(w)] + cr[a + static_cast<size_t>(w) + 1]) / 4);
        }
    return p;
}

// Does no bounds check: the caller must keep left + 7 and top + 7 inside the plane, which the
// padding to whole macroblocks ensures.
std::array<int, 64> BlockAt(const std::vector<uint8_t>& plane, int planeWidth, int left, int top) {
    std::array<int, 64> block{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            block[static_cast<size_t>(y * 8 + x)] = plane[static_cast<size_t>((top + y) * planeWidth + left + x)];
    return block;
}

// Codes one intra block; predictor is the DC of the last block of its kind.
void PutBlock(BitWriter& out, const std::array<int, 64>& samples, bool luma, int quantScale, int& predictor) {
    double coefficients[64];
    pqmpeg::ForwardDct(samples.data(), coefficients);
    // The intra DC is the mean sample (the coefficient over 8), 0 to 255.
    const int dc = std::clamp(static_cast<int>(std::lround(coefficients[0] / 8)), 0, 255);
    pqmpeg::PutDcDifference(out, luma, dc - predictor);
    // Keeps the quantised DC rather than the exact mean, because that is the value a decoder has
    // when it adds the next difference.
    predictor = dc;
    int run = 0;
    for (size_t i = 1; i < 64; ++i) {
        const size_t at = pqmpeg::kZigzag[i];
        // The decoder takes 2 x level x scale x weight / 16.
        const double step = quantScale * pqmpeg::kDefaultIntraMatrix[at] / 8.0;
        // With scale 8 and weight 16 the step is 16: a coefficient of 40 gives 2.5 and rounds to
        // level 3, while 7 gives 0.44 and becomes a zero. The clamp holds the level to the range
        // MPEG-1 can code.
        const int level = std::clamp(static_cast<int>(std::lround(coefficients[at] / step)), -255, 255);
        if (level == 0) {
            ++run;
            continue;
        }
        // run is the number of zeros since the last coded coefficient in zigzag order. Zeros after
        // the last nonzero level are never written; the end of block code stands for them.
        pqmpeg::PutCoefficient(out, false, run, level);
        run = 0;
    }
    out.PutCode("10");  // end of block
}

void PutSequenceHeader(BitWriter& out, int width, int height) {
    out.StartCode(kSequenceHeader);
    // Both sizes must fit 12 bits, which the check in EncodeStills guarantees. They are the true
    // sizes, not the padded ones, so a decoder can crop the padding.
    out.Put(static_cast<uint32_t>(width), 12);
    out.Put(static_cast<uint32_t>(height), 12);
    out.Put(1, 4);        // square pixels
    out.Put(3, 4);        // 25 pictures per second
    out.Put(0x3FFFF, 18); // variable bit rate
    out.Put(1, 1);        // marker
    out.Put(1023, 10);    // the largest buffer the header can name
    out.Put(0, 1);        // not constrained
    out.Put(0, 1);        // the standard intra matrix
    out.Put(0, 1);        // the standard non-intra matrix
}

void PutGroupHeader(BitWriter& out) {
    out.StartCode(kGroupStart);
    out.Put(0, 1);   // no dropped frames
    out.Put(0, 5);   // hours
    out.Put(0, 6);   // minutes
    out.Put(1, 1);   // marker
    out.Put(0, 6);   // seconds
    out.Put(0, 6);   // pictures
    out.Put(1, 1);   // closed
    out.Put(0, 1);   // not broken
}

void PutPicture(BitWriter& out, const Planes& planes, int temporalReference, int quantScale) {
    out.StartCode(kPictureStart);
    // The field has 10 bits, so the number wraps: picture 1024 is written as 0.
    out.Put(static_cast<uint32_t>(temporalReference & 0x3FF), 10);
    out.Put(kIntraPicture, 3);
    out.Put(0xFFFF, 16);  // no buffer delay given
    out.Put(0, 1);        // no extra information
    const int lumaWidth = planes.widthMb * 16, chromaWidth = planes.widthMb * 8;
    for (int row = 0; row < planes.heightMb; ++row) {
        // Slice codes run from 0x01 to 0xAF, which is 175 rows, and kMaxHeight / 16 is the same
        // number. A further row would run into codes with other meanings.
        out.StartCode(static_cast<uint8_t>(row + 1));
        out.Put(static_cast<uint32_t>(quantScale), 5);
        out.Put(0, 1);  // no extra information
        // One predictor each for Y, Cb and Cr. A decoder resets them to 128 at every slice start,
        // so they must be set anew for each row.
        int predictors[3] = {128, 128, 128};
        for (int column = 0; column < planes.widthMb; ++column) {
            out.PutCode("1");  // address increment 1
            out.PutCode("1");  // intra macroblock, slice quantiser
            for (int block = 0; block < 4; ++block) {
                // Bit 0 of block picks the column and bit 1 the row, giving top left, top right,
                // bottom left, bottom right. Block 2 lies at offset (0, 8).
                const int left = column * 16 + (block & 1) * 8, top = row * 16 + (block >> 1) * 8;
                PutBlock(out, BlockAt(planes.y, lumaWidth, left, top), true, quantScale, predictors[0]);
            }
            PutBlock(out, BlockAt(planes.cb, chromaWidth, column * 8, row * 8), false, quantScale, predictors[1]);
            PutBlock(out, BlockAt(planes.cr, chromaWidth, column * 8, row * 8), false, quantScale, predictors[2]);
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodeStills(const std::vector<RgbPicture>& pictures, int quantScale) {
    // A scale outside 1 to 31 is refused because the slice header holds it in 5 bits and MPEG-1
    // forbids 0.
    if (pictures.empty() || quantScale < 1 || quantScale > 31) return {};
    const int width = pictures[0].width, height = pictures[0].height;
    if (width < 1 || width > kMaxWidth || height < 1 || height > kMaxHeight) return {};
    for (const RgbPicture& picture : pictures) {
        // ToPlanes indexes pixels without a check, so the vector's length must match the size
        // exactly.
        if (picture.width != width || picture.height != height ||
            picture.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
            return {};
        }
    }
    BitWriter out;
    PutSequenceHeader(out, width, height);
    PutGroupHeader(out);
    for (size_t i = 0; i < pictures.size(); ++i)
        PutPicture(out, ToPlanes(pictures[i]), static_cast<int>(i), quantScale);
    out.StartCode(kSequenceEnd);
    return out.Take();
}

}  // namespace mpeg1encode
