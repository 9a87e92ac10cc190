// Pictures into the pixel layouts of a display: 15-bit (x555), 16-bit
// (565) and 32-bit (x8888) RGB, converted from the decoder's planes with
// the studio-range colour matrix MPEG-1 video is coded in.
#ifndef ORBELIN_RUNTIME_MPEG_COLOR_H
#define ORBELIN_RUNTIME_MPEG_COLOR_H

#include <cstdint>

#include "mpeg/frame.h"

namespace pqmpeg {

// The pixel kinds callers name; the values are the library's interface.
enum PixelKind : int32_t {
    kPixel15 = 2,  // 0RRRRRGG GGGBBBBB in a 16-bit word
    kPixel16 = 4,  // RRRRRGGG GGGBBBBB in a 16-bit word
    kPixel32 = 8,  // 00000000 RRRRRRRR GGGGGGGG BBBBBBBB in a 32-bit word
};

// Bytes per pixel of a kind; 0 for a value that names none.
int BytesPerPixel(int32_t kind);

// Writes the top-left width x height pixels of the frame; rows are
// pitchBytes apart (at least width x BytesPerPixel(kind)).
void ConvertFrame(const Frame& frame, int width, int height, void* pixels, int32_t pitchBytes, int32_t kind);

// One colour, for tests: red, green and blue 0-255 of a sample triple.
struct Rgb {
    uint8_t red, green, blue;
};
Rgb ToRgb(int luma, int blueDifference, int redDifference);

}  // namespace pqmpeg

#endif
