// Decodes the slices of one picture into a frame: macroblock by macroblock,
// the variable-length codes, dequantisation, the inverse DCT and the
// motion-compensated prediction from the reference frames.
//
// A damaged slice ends where its damage is found; the macroblocks it did
// not reach keep what the frame held, and the next slice starts afresh.
#ifndef ORBELIN_RUNTIME_MPEG_PICTURE_DECODER_H
#define ORBELIN_RUNTIME_MPEG_PICTURE_DECODER_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "mpeg/frame.h"
#include "mpeg/syntax.h"

namespace pqmpeg {

// Decodes the slices that follow a picture header (start: the first byte
// after the picture start code) into out, which must be allocated for the
// sequence. forward and backward are the reference frames a P or B picture
// predicts from. Returns the offset of the first start code after the
// picture's slices.
size_t DecodePicture(const SequenceHeader& sequence, const PictureHeader& picture,
                     std::span<const uint8_t> stream, size_t start, Frame& out, const Frame& forward,
                     const Frame& backward);

// The offset of the first start code after the slices of the picture whose
// header starts at start, without decoding them.
size_t SkipPicture(std::span<const uint8_t> stream, size_t start);

}  // namespace pqmpeg

#endif
