// MPEG-1 video of still pictures: each picture becomes one intra-coded
// picture of a video sequence (sequence header, one group of pictures, the
// pictures, the end code), as the information frame of a published video
// bundle needs. Colours are converted to Y'CbCr 4:2:0 (full-range samples
// of the studio matrix) and every macroblock is coded as an intra
// macroblock with the standard intra quantiser matrix.
#ifndef ORBELIN_RUNTIME_MPEG1ENCODE_STILL_ENCODER_H
#define ORBELIN_RUNTIME_MPEG1ENCODE_STILL_ENCODER_H

#include <cstdint>
#include <vector>

namespace mpeg1encode {

// Pixels 0x00RRGGBB, rows top to bottom.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The largest picture a stream of ours holds: one slice start code per row
// of macroblocks allows 175 rows; the sequence header allows 4095 columns.
constexpr int kMaxWidth = 4095;
constexpr int kMaxHeight = 175 * 16;

// quantScale 1 (finest) to 31. The pictures must be 1 to kMaxWidth wide and
// 1 to kMaxHeight high, all of the first one's size; empty otherwise.
std::vector<uint8_t> EncodeStills(const std::vector<RgbPicture>& pictures, int quantScale);

}  // namespace mpeg1encode

#endif
