// Circles and arcs. A whole-number radius without antialiasing is drawn by
// the plug-in itself with the integer midpoint walk, straight into the
// layer's pixels; every other circle, and every arc, is a polygon of
// straight segments drawn through the rasteriser.
#include <algorithm>
#include <cmath>

#include "plugins/pq3d/drawing2d.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/script_numbers.h"

namespace pq3d::drawing {
namespace {

using detail::ClipViewport;

// 100 steps of 3.6 degrees make the full turn of 360, so the two constants must be changed
// together.
constexpr int32_t kCircleSegments = 100;
constexpr float kCircleStepDegrees = 3.6f;

// How the integer circle writes a pixel: the blend of the drawing state,
// or the clear value in copy mode.
struct PixelWriter {
    // Mode, level and colour are fetched once for a circle, not once for each pixel.
    LayerRecord* layer;
    uint32_t mode;
    uint32_t level;
    uint32_t color;

    // Tests each point for itself, so a circle that lies partly outside the layer needs no other
    // clipping. The 64-bit coordinates cannot overflow with the capped radius.
    void Put(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= layer->width || y >= layer->height) return;
        uint32_t& pixel = layer->pixels[static_cast<size_t>(y) * static_cast<size_t>(layer->pitchBytes / 4) +
                                        static_cast<size_t>(x)];
        pixel = BlendPixel(mode, level, color, pixel);
    }
    // Both ends belong to the span. One that lies wholly to the left or right ends up with x0
    // greater than x1, and the loop does not run.
    void Span(int64_t y, int64_t x0, int64_t x1) const {
        if (y < 0 || y >= layer->height) return;
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, layer->width - 1);
        uint32_t* row = layer->pixels + static_cast<size_t>(y) * static_cast<size_t>(layer->pitchBytes / 4);
        for (int64_t x = x0; x <= x1; ++x) row[x] = BlendPixel(mode, level, color, row[x]);
    }
};

// Walks one eighth of the circle, from the top point to the diagonal, and mirrors it to the other
// seven.
void IntegerCircle(int32_t x32, int32_t y32, int64_t r, bool clear) {
    LayerRecord* layer = GetCurrentLayerAddr();
    if (layer == nullptr) return;
    const int64_t x = x32 == kCentre ? layer->width / 2 : x32;
    const int64_t y = y32 == kCentre ? layer->height / 2 : y32;
    // Leaves early when the circle's square misses the layer, which spares the walk for a large
    // radius far outside.
    if (x - r >= layer->width || y - r >= layer->height || x + r + 1 < 0 || y + r + 1 < 0) return;
    const DrawingState& state = Drawing();
    const PixelWriter writer = clear ? PixelWriter{layer, kCopy, 0, kClearValue}
                                     : PixelWriter{layer, BlendModeNow(), BlendLevelNow(), state.color};
    const bool filled = state.fillMode == kFilled;
    // The walk serves filled circles and outlines of thickness 1; with other settings just the
    // repaint below runs.
    const bool outline = state.fillMode == kOutline && state.thickness == 1;
    if (filled || outline) {
        int64_t px = 0;
        int64_t py = r;
        // The sign of d decides whether py steps inward. For r = 3 it runs -3, 3, 5 and the points
        // are (0, 3), (1, 3), (2, 2), after which py < px ends the loop.
        int64_t d = 3 - 2 * r;
        while (py >= px) {
            if (filled) {
                writer.Span(y - px, x - py, x + py);
                // At px = 0 both rows are the centre row, and blending it twice would give a wrong
                // colour.
                if (px > 0) writer.Span(y + px, x - py, x + py);
                // Rows at distance py are drawn just before py shrinks, when their span is at its
                // widest. The second test skips them at px = py, where the spans above already
                // covered those rows. Thus every row is blended once: for r = 3, row 0, then 1 and
                // 3, then 2.
                if (d >= 0 && py - 1 >= px) {
                    writer.Span(y - py, x - px, x + px);
                    writer.Span(y + py, x - px, x + px);
                }
            } else {
                writer.Put(x + px, y - py);
                writer.Put(x - px, y - py);
                writer.Put(x + px, y + py);
                writer.Put(x - px, y + py);
                writer.Put(x + py, y - px);
                writer.Put(x - py, y - px);
                writer.Put(x + py, y + px);
                writer.Put(x - py, y + px);
            }
            if (d >= 0) {
                // Uses py before its decrement, as the line for px below uses px before its
                // increment; swapping either pair changes the shape.
                d += 4 - 4 * py;
                --py;
            }
            d += 4 * px + 6;
            ++px;
        }
    }
    Repaint(layer, x - r, y - r, 2 * r + 1, 2 * r + 1);
}

// The point at angle degrees on radius rho around (x, y); up is minus y.
struct Point {
    float x, y;
};
// The sine is subtracted because rows grow downward: 90 degrees lies above the centre.
Point OnCircle(float x, float y, float rho, float degrees) {
    const float radians = degrees * kRadiansPerDegree;
    return {x + rho * std::cos(radians), y - rho * std::sin(radians)};
}

// The rim of the polygon circle: from (x + rho, y) through the points at
// angles 3.6 degrees apart, clockwise on the screen, and back. The angle
// goes on from where the caller's accumulator stands.
void PolygonRim(float x, float y, float rho, float phi, uint32_t color, SwViewport* viewport, int32_t thickness,
                SwMaterial* material, int32_t antialias) {
    // The start is at angle 0 whatever phi is handed in, so phi should stand at a full turn; the
    // filled circle passes about 360.
    const Point start{x + rho, y};
    Point previous = start;
    // Draws 99 of the 100 sides.
    for (int32_t k = 1; k < kCircleSegments; ++k) {
        phi += kCircleStepDegrees;
        const float radians = phi * kRadiansPerDegree;
        const Point next{x + rho * std::cos(radians), y + rho * std::sin(radians)};
        detail::Line(previous.x, previous.y, next.x, next.y, color, viewport, thickness, material, antialias);
        previous = next;
    }
    // The last side ends on the stored start point, so rounding gathered in phi cannot leave a
    // gap.
    detail::Line(previous.x, previous.y, start.x, start.y, color, viewport, thickness, material, antialias);
}

// Handles fractional radii and antialiased circles. Filled ones become a fan of triangles around
// the centre, outlines of thickness 1 a closed chain of lines.
void PolygonCircle(int32_t x32, int32_t y32, float a, bool clear) {
    LayerRecord* layer = GetCurrentLayerAddr();
    ClipViewport viewport(layer);
    if (!viewport) return;
    const auto x = static_cast<float>(x32 == kCentre ? viewport.CentreX() : x32);
    const auto y = static_cast<float>(y32 == kCentre ? viewport.CentreY() : y32);
    DrawingState& state = Drawing();
    // The rim lies one pixel inside the given radius: 10.5 draws at 9.5. The repaint still uses
    // the full radius.
    const float rho = a - 1;
    const uint32_t color = clear ? kClearValue : state.color;
    if (state.fillMode == kFilled) {
        if (detail::GrowVertices(kCircleSegments + 2)) {
            // Vertex 0 is the centre and 1 to 101 are the rim. Vertex 101 falls on vertex 1 again,
            // up to rounding, and closes the fan, hence 100 + 2 vertices.
            detail::SetVertex(0, x, y, viewport.get());
            detail::SetVertex(1, x + a - 1, y, viewport.get());
            float phi = 0;
            for (int32_t k = 2; k <= kCircleSegments + 1; ++k) {
                phi += kCircleStepDegrees;
                const Point point = OnCircle(x, y, rho, phi);
                detail::SetVertex(k, point.x, point.y, viewport.get());
            }
            state.triangle.color = color;
            for (int32_t k = 1; k <= kCircleSegments; ++k) detail::DrawTriangle(0, k, k + 1, viewport.get());
            // The smooth rim goes over the fill only in copy mode; in a blending mode it would
            // blend the edge pixels a second time.
            if (!clear && BlendModeNow() == kCopy && state.antialias == 1) {
                PolygonRim(x, y, rho, phi, color, viewport.get(), state.thickness, &state.material, 1);
            }
        }
    } else if (state.fillMode == kOutline && state.thickness == 1) {
        // Clearing passes no material and no antialiasing, so the clear value is not mixed with
        // what lies beneath.
        PolygonRim(x, y, rho, 0, color, viewport.get(), state.thickness, clear ? nullptr : &state.material,
                   clear ? 0 : state.antialias);
    }
    // Nothing below needs the viewport, as x and y already hold the centre.
    viewport.Release();
    const int32_t side = RoundedInt(2 * a);
    Repaint(layer, RoundedInt(x - a), RoundedInt(y - a), side, side);
}

void CircleDraw(int32_t x, int32_t y, float r, bool clear) {
    // A circle without radius becomes a pixel, which follows the thickness and the centre value by
    // its own rules.
    if (r == 0) {
        if (clear) {
            PixelClear(x, y);
        } else {
            PixelDisplay(x, y);
        }
        return;
    }
    // Must precede the cap, which would turn an infinite radius into a circle of 32768.
    if (!std::isfinite(r)) return;
    // A negative radius draws like its positive counterpart, and the cap keeps the conversion to
    // an integer within range.
    const float a = std::min(std::fabs(r), kMaxCircleRadius);
    // 10.0 takes the integer walk and 10.5 the polygon; antialiasing sends whole radii to the
    // polygon as well.
    if (std::trunc(a) == a && Drawing().antialias != 1) {
        IntegerCircle(x, y, static_cast<int64_t>(a), clear);
    } else {
        PolygonCircle(x, y, a, clear);
    }
}

// Brings an angle into 0 to 360 but keeps 360 apart from 0, so that 0 to 360 is a full turn and
// not an empty arc. -90 becomes 270, 725 becomes 5, and 720 becomes 360.
int64_t NormalisedAngle(int64_t value) {
    if (value < 0) return 359 - ((359 - value) % 360);
    if (value > 360) return ((value - 1) % 360) + 1;
    return value;
}

void ArcDraw(int32_t x32, int32_t y32, int32_t r, int32_t a1, int32_t a2, int32_t n, int32_t close, bool clear) {
    if (r <= 0) return;
    LayerRecord* layer = GetCurrentLayerAddr();
    ClipViewport viewport(layer);
    if (!viewport) return;
    n = std::min(n, kMaxArcSegments);
    const auto x = static_cast<float>(x32 == kCentre ? viewport.CentreX() : x32);
    const auto y = static_cast<float>(y32 == kCentre ? viewport.CentreY() : y32);
    const auto start = static_cast<float>(NormalisedAngle(a1));
    const auto end = static_cast<float>(NormalisedAngle(a2));
    // From 0 to 90 in 3 segments the step is 30. When end is less than start it is negative and
    // the arc runs backwards: 350 to 10 sweeps 340 degrees. For n below 1 the value goes unused,
    // as the loops do not run.
    const float step = (end - start) / static_cast<float>(n);
    const float rho = static_cast<float>(r) - 1;
    DrawingState& state = Drawing();
    const uint32_t color = clear ? kClearValue : state.color;
    SwMaterial* material = clear ? nullptr : &state.material;

    // Serves both the outline mode and the smooth rim over a filled arc, with the antialiasing
    // chosen by the caller.
    const auto outline = [&](int32_t antialias) {
        Point previous = OnCircle(x, y, rho, start);
        const Point first = previous;
        float phi = start;
        for (int32_t i = 1; i <= n; ++i) {
            phi += step;
            const Point next = OnCircle(x, y, rho, phi);
            detail::Line(previous.x, previous.y, next.x, next.y, color, viewport.get(), state.thickness, material,
                         antialias);
            previous = next;
        }
        // Two lines through the centre turn the open arc into a slice.
        if (close != 0) {
            detail::Line(previous.x, previous.y, x, y, color, viewport.get(), state.thickness, material, antialias);
            detail::Line(x, y, first.x, first.y, color, viewport.get(), state.thickness, material, antialias);
        }
    };

    if (state.fillMode == kOutline) {
        outline(state.antialias);
    } else if (state.fillMode == kFilled && detail::GrowVertices(std::max<int64_t>(int64_t{n} + 2, 2))) {
        // The centre is vertex 0 and the rim takes n + 1 more. The buffer holds at least 2
        // vertices because this one and vertex 1 are written even when n is below 1.
        detail::SetVertex(0, x, y, viewport.get());
        float phi = start;
        Point point = OnCircle(x, y, rho, phi);
        detail::SetVertex(1, point.x, point.y, viewport.get());
        for (int32_t i = 1; i <= n; ++i) {
            phi += step;
            point = OnCircle(x, y, rho, phi);
            detail::SetVertex(i + 1, point.x, point.y, viewport.get());
        }
        // Vertex 2 exists only from one segment up; with fewer, reading it would use stale or
        // foreign memory.
        if (n >= 1) {
            const RtVertex2D* v = state.vertices;
            // The first triangle speaks for the whole fan, since the step keeps its sign. This
            // needs the vertices filled in and must come before the triangles are drawn.
            detail::SetWinding(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
        }
        state.triangle.color = color;
        for (int32_t i = 1; i <= n; ++i) detail::DrawTriangle(0, i, i + 1, viewport.get());
        if (!clear && BlendModeNow() == kCopy && state.antialias == 1) outline(1);
    }
    // The arc's own bounds are not worked out, so the whole layer is repainted. The layer cannot
    // be null here, or the viewport test would have returned.
    Paint(layer, 0, 0, layer->width, layer->height);
}

}  // namespace

void CircleDisplay(int32_t x, int32_t y, float radius) {
    CircleDraw(x, y, radius, false);
}

void CircleClear(int32_t x, int32_t y, float radius) {
    CircleDraw(x, y, radius, true);
}

void ArcDisplay(int32_t x, int32_t y, int32_t radius, int32_t start, int32_t end, int32_t segments,
                int32_t close) {
    ArcDraw(x, y, radius, start, end, segments, close, false);
}

void ArcClear(int32_t x, int32_t y, int32_t radius, int32_t start, int32_t end, int32_t segments, int32_t close) {
    ArcDraw(x, y, radius, start, end, segments, close, true);
}

}  // namespace pq3d::drawing
