// Lines. A thin line steps along its longer axis and lights the nearest
// pixel across it; a wide one is the rectangle around it, filled like a
// triangle so no pixel is blended twice; an antialiased one weighs every
// pixel near that rectangle by the share of its area inside. The steps are
// taken only over the part inside the clip, so far-away ends cost nothing.
#include <algorithm>
#include <cmath>

#include "rastrel/painter.h"
#include "rastrel/polygon_fill.h"
#include "rastrel/rastrel.h"

namespace rastrel {

namespace {

constexpr int32_t kMaxThickness = 16;

struct Segment {
    Point a, b;
};

void DrawThin(const Painter& painter, const Segment& s) {
    const ClipRect& clip = painter.Clip();
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const double from = alongX ? s.a.x : s.a.y, to = alongX ? s.b.x : s.b.y;
    const double across = alongX ? s.a.y : s.a.x;
    const double slope = from == to ? 0.0 : (alongX ? dy / dx : dx / dy);
    const int32_t lo = alongX ? clip.x0 : clip.y0, hi = (alongX ? clip.x1 : clip.y1) - 1;
    const int32_t crossLo = alongX ? clip.y0 : clip.x0, crossHi = (alongX ? clip.y1 : clip.x1) - 1;
    const double first = std::max(std::floor(std::min(from, to) + 0.5), static_cast<double>(lo));
    const double last = std::min(std::floor(std::max(from, to) + 0.5), static_cast<double>(hi));
    for (double step = first; step <= last; step += 1.0) {
        const double at = std::floor(across + (step - from) * slope + 0.5);
        if (at < crossLo || at > crossHi) continue;
        const auto major = static_cast<int32_t>(step), minor = static_cast<int32_t>(at);
        if (alongX) {
            painter.Span(minor, major, major);
        } else {
            painter.Span(major, minor, minor);
        }
    }
}

// The line's frame: unit direction and normal, half its length and width.
struct Frame {
    Point middle, along{1, 0}, normal{0, 1};
    double halfLength = 0, halfWidth = 0;
};

Frame FrameOf(const Segment& s, double width) {
    Frame f;
    f.middle = {(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
        f.along = {dx / length, dy / length};
        f.normal = {-f.along.y, f.along.x};
    }
    f.halfWidth = width / 2;
    f.halfLength = length / 2 + f.halfWidth;  // square ends
    return f;
}

// The frame's rectangle grown by margin on every side.
ConvexPolygon RectangleOf(const Frame& f, double margin, const ClipRect& clip) {
    const double l = f.halfLength + margin, w = f.halfWidth + margin;
    const auto corner = [&](double u, double v) {
        return Point{f.middle.x + f.along.x * u + f.normal.x * v, f.middle.y + f.along.y * u + f.normal.y * v};
    };
    const Point corners[4] = {corner(-l, -w), corner(l, -w), corner(l, w), corner(-l, w)};
    return ConvexPolygon(corners, clip);
}

void DrawWide(const Painter& painter, const Segment& s, double width) {
    ForEachSpan(RectangleOf(FrameOf(s, width), 0, painter.Clip()),
                [&](int32_t y, int32_t x0, int32_t x1) { painter.Span(y, x0, x1); });
}

// Coverage of a pixel is approximated as the product of its overlaps with
// the rectangle along and across the line, each clamped to 0 ... 1.
void DrawAntialiased(const Painter& painter, const Segment& s, double width) {
    const Frame f = FrameOf(s, std::max(width, 1.0));
    ForEachSpan(RectangleOf(f, 1, painter.Clip()), [&](int32_t y, int32_t x0, int32_t x1) {
        for (int32_t x = x0; x <= x1; ++x) {
            const double px = x - f.middle.x, py = y - f.middle.y;
            const double u = std::abs(px * f.along.x + py * f.along.y);
            const double v = std::abs(px * f.normal.x + py * f.normal.y);
            const double share = std::clamp(f.halfLength + 0.5 - u, 0.0, 1.0) *
                                 std::clamp(f.halfWidth + 0.5 - v, 0.0, 1.0);
            const auto coverage = static_cast<int32_t>(std::lround(share * 256));
            if (coverage > 0) painter.Covered(x, y, coverage);
        }
    });
}

}  // namespace

}  // namespace rastrel

extern "C" void DrawLine2D(const float* start, const float* end, uint32_t color, SwViewport* viewport,
                           int32_t thickness, SwMaterial* material, int32_t antialias) {
    using namespace rastrel;
    if (start == nullptr || end == nullptr) return;
    const Painter painter(viewport, material, color);
    if (!painter.Writes()) return;
    const double scale = painter.Scale();
    const Segment s{{start[0] * scale, start[1] * scale}, {end[0] * scale, end[1] * scale}};
    if (!std::isfinite(s.a.x) || !std::isfinite(s.a.y) || !std::isfinite(s.b.x) || !std::isfinite(s.b.y)) return;
    const double width = std::clamp(thickness, 0, kMaxThickness) * scale;
    if (antialias != 0) {
        DrawAntialiased(painter, s, width);
    } else if (width <= 1) {
        DrawThin(painter, s);
    } else {
        DrawWide(painter, s, std::max(width, scale));  // a thin line stays one pixel of the viewport wide
    }
}
