// A decoded picture: three planes of 8-bit samples, luminance at full size
// and the two colour differences at half size both ways. The planes cover
// whole macroblocks; the picture's own width and height may be smaller.
#ifndef ORBELIN_RUNTIME_MPEG_FRAME_H
#define ORBELIN_RUNTIME_MPEG_FRAME_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pqmpeg {

struct Plane {
    int width = 0;  // samples per row; also the distance between rows
    int height = 0;
    std::vector<uint8_t> samples;

    void Resize(int w, int h, uint8_t fill) {
        width = w;
        height = h;
        samples.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    }
    uint8_t* Row(int y) { return samples.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint8_t* Row(int y) const {
        return samples.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
};

struct Frame {
    Plane y, cb, cr;

    // Macroblock-aligned planes of mid grey.
    void Allocate(int macroblocksWide, int macroblocksHigh) {
        y.Resize(macroblocksWide * 16, macroblocksHigh * 16, 128);
        cb.Resize(macroblocksWide * 8, macroblocksHigh * 8, 128);
        cr.Resize(macroblocksWide * 8, macroblocksHigh * 8, 128);
    }
};

}  // namespace pqmpeg

#endif
