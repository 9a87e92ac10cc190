// The blend arithmetic and the pixel writes of 2D drawing.
#include "rastrel/painter.h"

#include <algorithm>
#include <cstddef>

#include "solidwerk/render_target.h"

namespace rastrel {

namespace {

constexpr uint32_t kCleared = 0x80000000u;

uint32_t Channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

// Applies op(colour, pixel) to the three low bytes. op must return 0 to 255, since its result is
// not masked and would spill into the next channel. The top byte comes out zero, so a cleared
// pixel becomes an ordinary one.
uint32_t PerChannel(uint32_t color, uint32_t pixel, auto op) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>(Channel(color, shift));
        const int p = static_cast<int>(Channel(pixel, shift));
        out |= static_cast<uint32_t>(op(c, p)) << shift;
    }
    return out;
}

// Moves each channel of pixel toward target by coverage/256. A cleared
// target (a copy of the clear value) has no channels to mix: it lands where
// at least half the pixel is covered.
uint32_t Weighted(uint32_t target, uint32_t pixel, int32_t coverage) {
    if (coverage >= 256) return target;
    if ((target & kCleared) != 0) return coverage >= 128 ? target : pixel;
    // With t = 100, p = 200 and coverage 64, -6400 >> 8 is -25 and the channel becomes 175. The
    // result stays between p and t.
    return PerChannel(target, pixel & ~kCleared, [coverage](int t, int p) { return p + (((t - p) * coverage) >> 8); });
}

}  // namespace

// The early returns leave the clip empty and pixels_ null. Writes() is then false, and callers
// must test it before any write.
Painter::Painter(SwViewport* viewport, const SwMaterial* material, uint32_t color) : color_(color) {
    if (material != nullptr) {
        // The cast makes a negative mode a large number, which Writes() rejects: -1 becomes 65535.
        mode_ = static_cast<uint16_t>(GetMaterialAlphaMode(material));
        level_ = static_cast<uint16_t>(GetMaterialAlphaLevel(material));
    }
    if (viewport == nullptr) return;
    const solidwerk::RenderTarget target = solidwerk::TargetOf(*solidwerk::ItemOf(viewport));
    if (target.pixels == nullptr) return;
    pixels_ = target.pixels;
    width_ = target.width;
    height_ = target.height;
    scale_ = target.scale;
    // Cutting the scissor to the buffer lets the write methods go without bounds checks, as long
    // as callers stay inside Clip().
    clip_ = {std::max(target.clipX0, 0), std::max(target.clipY0, 0), std::min(target.clipX1, width_),
             std::min(target.clipY1, height_)};
}

void Painter::Span(int32_t y, int32_t x0, int32_t x1) const {
    uint32_t* row = pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
    // Copy needs no read of the old pixels. x1 is inclusive, hence the + 1 for std::fill.
    if (mode_ == 0) {
        std::fill(row + x0, row + x1 + 1, color_);
        return;
    }
    for (int32_t x = x0; x <= x1; ++x) row[x] = RtBlendPixel(static_cast<int32_t>(mode_), level_, color_, row[x]);
}

void Painter::Covered(int32_t x, int32_t y, int32_t coverage) const {
    uint32_t& pixel = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    const uint32_t blended = RtBlendPixel(static_cast<int32_t>(mode_), level_, color_, pixel);
    // Blending comes first and coverage second, so even copy mode gives soft edges.
    pixel = Weighted(blended, pixel, coverage);
}

void Painter::Put(int32_t x, int32_t y, uint32_t color) const {
    uint32_t& pixel = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    pixel = RtBlendPixel(static_cast<int32_t>(mode_), level_, color, pixel);
}

}  // namespace rastrel

extern "C" uint32_t RtBlendPixel(int32_t alphaMode, int32_t alphaLevel, uint32_t color, uint32_t pixel) {
    using rastrel::PerChannel;
    switch (static_cast<uint16_t>(alphaMode)) {
        case 0: return color;
        case 1: return PerChannel(color, pixel, [](int c, int p) { return std::min(c + p, 255); });
        case 2: {
            // Level 255 gives weight 0 and the plain colour. Level 0 gives 255, not 256, so colour
            // 0 over pixel 255 yields 65025 >> 8 = 254. A negative level turns into a large number
            // and acts as 255.
            const int weight = 255 - std::min<int>(static_cast<uint16_t>(alphaLevel), 255);
            // >> floors a negative product, as the blend rounds toward minus infinity.
            return PerChannel(color, pixel, [weight](int c, int p) { return c + (((p - c) * weight) >> 8); });
        }
        case 3: return PerChannel(color, pixel, [](int c, int p) { return std::max(c - p, 0); });
        default: return pixel;
    }
}
