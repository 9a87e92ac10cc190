// A small MPEG-1 video encoder for tests, benchmarks and fuzz seeds: it
// makes streams of I, P and B pictures (optionally in a system stream) from
// generated pictures, so no test depends on a file from elsewhere.
//
// It reconstructs every picture with the decoder's own dequantisation,
// transform and prediction, so a correct decoder reproduces its
// reconstruction exactly; its choices (motion search, intra or inter,
// skipping) are simple but cover every kind of macroblock a P or B picture
// can hold.
#ifndef ORBELIN_RUNTIME_MPEG_TESTING_TEST_ENCODER_H
#define ORBELIN_RUNTIME_MPEG_TESTING_TEST_ENCODER_H

#include <cstdint>
#include <string>
#include <vector>

#include "mpeg/frame.h"

namespace pqmpeg::testing {

struct EncoderOptions {
    int rateCode = 3;                // 25 frames per second
    std::string groupPattern = "I";  // picture types of each group in display order, e.g. "IBBPBBP"
    int quantScale = 6;
    bool varyQuant = false;       // change the quantiser now and then inside slices
    bool loadMatrices = false;    // carry quantiser matrices of our own in the sequence header
    int macroblocksPerSlice = 0;  // 0: a slice per row of macroblocks
    int searchRange = 7;          // motion search, in whole samples either way
    bool systemLayer = false;     // wrap the video in packs and packets, with an audio and a padding stream
};

struct EncodedVideo {
    std::vector<uint8_t> bytes;
    std::vector<Frame> reconstructed;  // in display order: what a decoder must show
};

// Encodes the pictures (display order, macroblock-aligned planes of a
// width x height picture). The last group ends on a reference picture: a
// trailing B of the pattern becomes a P there.
EncodedVideo Encode(const std::vector<Frame>& pictures, int width, int height, const EncoderOptions& options);

// A picture of a moving scene: gradients, a square that moves by half
// samples, colour bars and a patch of noise that changes every picture.
Frame MakeTestPicture(int width, int height, int index);
std::vector<Frame> MakeTestPictures(int width, int height, int count);

// Peak signal-to-noise ratio over the three planes of the visible picture,
// in decibels; 99 for identical pictures.
double Psnr(const Frame& a, const Frame& b, int width, int height);
// Whether the visible samples are the same.
bool SamePicture(const Frame& a, const Frame& b, int width, int height);

}  // namespace pqmpeg::testing

#endif
