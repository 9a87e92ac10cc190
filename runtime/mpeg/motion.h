// Motion-compensated prediction: a block of a reference plane at a half-
// sample position, copied into a macroblock or averaged with what is there
// (the second half of a bidirectional prediction).
#ifndef ORBELIN_RUNTIME_MPEG_MOTION_H
#define ORBELIN_RUNTIME_MPEG_MOTION_H

#include <cstdint>

#include "mpeg/frame.h"

namespace pqmpeg {

// The size x size block (16 or 8) whose top-left sample lies at (x, y) of
// the reference plus half a sample right when halfX, down when halfY. A
// block reaching outside the plane, which only a damaged stream asks for,
// repeats the plane's edge samples.
void Predict(const Plane& reference, int x, int y, bool halfX, bool halfY, int size, uint8_t* destination,
             int stride, bool average);

// The prediction of one macroblock (luminance and both colour differences)
// for a motion vector in half samples of luminance.
struct MacroblockTarget {
    uint8_t* y;
    uint8_t* cb;
    uint8_t* cr;
    int yStride;
    int chromaStride;
};
void PredictMacroblock(const Frame& reference, int macroblockX, int macroblockY, int vectorX, int vectorY,
                       const MacroblockTarget& target, bool average);

}  // namespace pqmpeg

#endif
