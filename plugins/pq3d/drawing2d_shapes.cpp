// Lines, triangles and boxes: the edges and filled areas go to the
// rasteriser, filled boxes in copy mode to the blitter; Clear draws the same
// shapes with the clear value.
#include <algorithm>
#include <cstdlib>

#include "flatwerk/flatwerk.h"
#include "plugins/pq3d/drawing2d.h"

namespace pq3d::drawing {
namespace {

using detail::ClipViewport;
using detail::Narrow;

// What Display and Clear pass to the rasteriser.
struct Ink {
    uint32_t color;
    // Points into the shared drawing state for Display and is null for Clear.
    SwMaterial* material;
    int32_t antialias;
    // Makes flat shapes fall back to the Clear functions and filled boxes skip blending.
    bool clear;
};
Ink DisplayInk() {
    DrawingState& state = Drawing();
    return {state.color, &state.material, state.antialias, false};
}
// Lines, boxes and circles clear without antialiasing, triangles and arcs
// with the current flag.
Ink ClearInk(bool keepAntialias) {
    return {kClearValue, nullptr, keepAntialias ? Drawing().antialias : 0, true};
}

// A float holds whole numbers exactly only up to 16777216; larger coordinates are rounded.
float F(int64_t value) {
    return static_cast<float>(value);
}

// Each axis is tested on its own, so a point may be centred in x and explicit in y.
void ReplaceCentres(const ClipViewport& viewport, int32_t& x, int32_t& y) {
    if (x == kCentre) x = viewport.CentreX();
    if (y == kCentre) y = viewport.CentreY();
}

void LineDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Ink& ink) {
    LayerRecord* layer = GetCurrentLayerAddr();
    ClipViewport viewport(layer);
    if (!viewport) return;
    ReplaceCentres(viewport, x1, y1);
    ReplaceCentres(viewport, x2, y2);
    // Tested after the centres are replaced, so kCentre and the explicit centre count as the same
    // point. The pixel functions then do the drawing and the repaint, with the thickness square.
    if (x1 == x2 && y1 == y2) {
        viewport.Release();
        if (ink.clear) {
            PixelClear(x1, y1);
        } else {
            PixelDisplay(x1, y1);
        }
        return;
    }
    const int32_t t = Drawing().thickness;
    detail::Line(F(x1), F(y1), F(x2), F(y2), ink.color, viewport.get(), t, ink.material, ink.antialias);
    viewport.Release();
    // The sums are 64-bit because the ends may lie almost the whole int32 range apart. From (2, 3)
    // to (8, 3) at thickness 1 the rectangle is (2, 3, 8, 2).
    Repaint(layer, std::min<int64_t>(x1, x2) - t / 2, std::min<int64_t>(y1, y2) - t / 2,
            std::llabs(int64_t{x2} - x1) + t + 1, std::llabs(int64_t{y2} - y1) + t + 1);
}

void TriangleDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, const Ink& ink) {
    LayerRecord* layer = GetCurrentLayerAddr();
    ClipViewport viewport(layer);
    if (!viewport) return;
    ReplaceCentres(viewport, x1, y1);
    ReplaceCentres(viewport, x2, y2);
    ReplaceCentres(viewport, x3, y3);
    DrawingState& state = Drawing();
    const auto edges = [&](int32_t antialias, SwMaterial* material) {
        detail::Line(F(x1), F(y1), F(x2), F(y2), ink.color, viewport.get(), 1, material, antialias);
        detail::Line(F(x2), F(y2), F(x3), F(y3), ink.color, viewport.get(), 1, material, antialias);
        detail::Line(F(x3), F(y3), F(x1), F(y1), ink.color, viewport.get(), 1, material, antialias);
    };
    // Outlines are drawn at thickness 1 only, and fill modes other than kOutline and kFilled draw
    // nothing; the repaint below still happens.
    if (state.fillMode == kOutline) {
        if (state.thickness == 1) edges(ink.antialias, ink.material);
    } else if (state.fillMode == kFilled && detail::GrowVertices(3)) {
        detail::SetVertex(0, F(x1), F(y1), viewport.get());
        detail::SetVertex(1, F(x2), F(y2), viewport.get());
        detail::SetVertex(2, F(x3), F(y3), viewport.get());
        // Sets the winding bit in the shared triangle flags from the turn of the corners: (0,0),
        // (10,0), (0,10) sets it, the reverse turn clears it, and corners on a line set it. The
        // bit stays for later drawings.
        detail::SetWinding(F(x1), F(y1), F(x2), F(y2), F(x3), F(y3));
        state.triangle.color = ink.color;
        detail::DrawTriangle(0, 1, 2, viewport.get());
        // The fill itself has no antialiased edges, so Display draws them over it; Clear leaves
        // them out.
        if (!ink.clear && state.antialias == 1) edges(1, &state.material);
    }
    viewport.Release();
    // Corners (10, 10), (40, 12), (20, 30) give (10, 10, 31, 21); the + 1 counts the last column
    // and row.
    const int64_t left = std::min({x1, x2, x3});
    const int64_t top = std::min({y1, y2, y3});
    Repaint(layer, left, top, std::max({x1, x2, x3}) - left + 1, std::max({y1, y2, y3}) - top + 1);
}

void BoxDraw(int32_t x32, int32_t y32, int32_t w32, int32_t h32, const Ink& ink) {
    LayerRecord* layer = GetCurrentLayerAddr();
    ClipViewport viewport(layer);
    if (!viewport) return;
    // Limiting the sides and keeping them in 64 bits lets the negations and sums below work for
    // INT32_MIN too.
    int64_t w = std::clamp(w32, -kMaxBoxSide, kMaxBoxSide);
    int64_t h = std::clamp(h32, -kMaxBoxSide, kMaxBoxSide);
    // Centring comes before a negative size is turned around, and the shift rounds down. With the
    // centre at 320, width 5 starts at 318, while width -4 starts at 322 and ends up covering 319
    // to 322.
    int64_t x = x32 == kCentre ? viewport.CentreX() - (w >> 1) : int64_t{x32};
    int64_t y = y32 == kCentre ? viewport.CentreY() - (h >> 1) : int64_t{y32};
    const auto line = [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
        if (ink.clear) {
            LineClear(Narrow(xa), Narrow(ya), Narrow(xb), Narrow(yb));
        } else {
            LineDisplay(Narrow(xa), Narrow(ya), Narrow(xb), Narrow(yb));
        }
    };
    // A box without width becomes a line: height 4 at (30, 30) runs to (30, 33). With both sides 0
    // nothing is drawn or repainted.
    if (w == 0) {
        viewport.Release();
        if (h != 0) line(x, y, x, y + h - 1);
        return;
    }
    if (h == 0) {
        viewport.Release();
        line(x, y, x + w - 1, y);
        return;
    }
    // The given x stays inside the box as its last column: x 10 with width -4 becomes x 7 with
    // width 4.
    if (w < 0) {
        x = x + w + 1;
        w = -w;
    }
    if (h < 0) {
        y = y + h + 1;
        h = -h;
    }
    DrawingState& state = Drawing();
    const int32_t t = state.thickness;
    if (state.fillMode == kOutline) {
        // Lines include both ends, so the far edges lie at x + w - 1 and y + h - 1.
        const float left = F(x), top = F(y), right = F(x + w - 1), bottom = F(y + h - 1);
        SwViewport* clip = viewport.get();
        detail::Line(left, top, right, top, ink.color, clip, t, ink.material, ink.antialias);
        detail::Line(right, top, right, bottom, ink.color, clip, t, ink.material, ink.antialias);
        detail::Line(right, bottom, left, bottom, ink.color, clip, t, ink.material, ink.antialias);
        detail::Line(left, bottom, left, top, ink.color, clip, t, ink.material, ink.antialias);
    } else if (state.fillMode == kFilled) {
        const uint32_t mode = BlendModeNow();
        // Clear takes this path whatever the blend mode, as it must overwrite the pixels.
        if (ink.clear || mode == kCopy) {
            ClearBlt(layer, Narrow(x), Narrow(y), Narrow(w), Narrow(h), ink.color);
        } else if (mode <= kSubtract && detail::GrowVertices(4)) {
            // Unlike the outline, the corners use x + w and y + h, because the rasteriser leaves
            // out the far edge: a 7 by 5 box fills 35 pixels.
            detail::SetVertex(0, F(x), F(y), viewport.get());
            detail::SetVertex(1, F(x + w), F(y), viewport.get());
            detail::SetVertex(2, F(x + w), F(y + h), viewport.get());
            detail::SetVertex(3, F(x), F(y + h), viewport.get());
            // Both triangles below turn the way that SetWinding marks with a cleared bit, so a bit
            // left by an earlier triangle has to go. They share the diagonal from corner 0 to 2,
            // and each pixel is blended once.
            state.triangle.flags &= ~static_cast<uint32_t>(kRtWinding);
            state.triangle.color = ink.color;
            detail::DrawTriangle(2, 1, 0, viewport.get());
            detail::DrawTriangle(3, 2, 0, viewport.get());
        }
    }
    viewport.Release();
    // Other thicknesses widen the rectangle in every fill mode: at 3 it starts one pixel earlier
    // and is three larger each way.
    if (t == 1) {
        Repaint(layer, x, y, w, h);
    } else {
        Repaint(layer, x - t / 2, y - t / 2, w + t, h + t);
    }
}

}  // namespace

void LineDisplay(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    LineDraw(x1, y1, x2, y2, DisplayInk());
}

void LineClear(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    LineDraw(x1, y1, x2, y2, ClearInk(false));
}

void TriangleDisplay(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    TriangleDraw(x1, y1, x2, y2, x3, y3, DisplayInk());
}

void TriangleClear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    TriangleDraw(x1, y1, x2, y2, x3, y3, ClearInk(true));
}

void BoxDisplay(int32_t x, int32_t y, int32_t width, int32_t height) {
    BoxDraw(x, y, width, height, DisplayInk());
}

// The fill mode applies here too: kOutline clears the four edges, kFilled the whole area.
void BoxClear(int32_t x, int32_t y, int32_t width, int32_t height) {
    BoxDraw(x, y, width, height, ClearInk(false));
}

}  // namespace pq3d::drawing
