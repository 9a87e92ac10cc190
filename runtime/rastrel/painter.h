// Where 2D drawing lands: the viewport's current target (its supersampling
// buffer while that is on), the scissor in target pixels, and the blend of
// one colour. Lines, triangles and the effect passes all write through it.
#ifndef ORBELIN_RUNTIME_RASTREL_PAINTER_H
#define ORBELIN_RUNTIME_RASTREL_PAINTER_H

#include <cstdint>

#include "rastrel/rastrel.h"

namespace rastrel {

struct ClipRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

class Painter {
public:
    // An empty clip when the viewport cannot be drawn into.
    Painter(SwViewport* viewport, const SwMaterial* material, uint32_t color);

    const ClipRect& Clip() const { return clip_; }
    float Scale() const { return static_cast<float>(scale_); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Whether the blend writes anything at all.
    bool Writes() const { return mode_ <= 3 && !clip_.IsEmpty(); }

    // Pixels x0 ... x1 (inclusive) of row y, inside the clip.
    void Span(int32_t y, int32_t x0, int32_t x1) const;
    // One pixel inside the clip, the blend weighted by coverage/256 (1 ... 256).
    void Covered(int32_t x, int32_t y, int32_t coverage) const;
    // One pixel inside the clip, another colour, the same blend.
    void Put(int32_t x, int32_t y, uint32_t color) const;

private:
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0, height_ = 0, scale_ = 1;
    ClipRect clip_;
    uint32_t mode_ = 0;
    int32_t level_ = 255;
    uint32_t color_ = 0;
};

}  // namespace rastrel

#endif
