// Row spans of convex polygons; see polygon_fill.h for the number scheme.
#include "rastrel/polygon_fill.h"

#include <algorithm>
#include <cmath>

namespace rastrel {

namespace {

constexpr int64_t kSub = 256;  // grid steps a pixel
constexpr int kMaxClipped = ConvexPolygon::kMaxCorners + 4;

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// One Sutherland-Hodgman pass: keeps the side where inside(p) holds.
template <class Inside, class Cross>
int ClipPass(const Point* in, int count, Point* out, Inside inside, Cross cross) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % count];
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) out[n++] = a;
        if (aIn != bIn) out[n++] = cross(a, b);
    }
    return n;
}

// Clips to the box [x0, x1] x [y0, y1]; returns the corner count.
int ClipToBox(Point* points, int count, double x0, double y0, double x1, double y1) {
    Point scratch[kMaxClipped];
    const auto atX = [](double x) {
        return [x](const Point& a, const Point& b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto atY = [](double y) {
        return [y](const Point& a, const Point& b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    count = ClipPass(points, count, scratch, [x0](const Point& p) { return p.x >= x0; }, atX(x0));
    count = ClipPass(scratch, count, points, [x1](const Point& p) { return p.x <= x1; }, atX(x1));
    count = ClipPass(points, count, scratch, [y0](const Point& p) { return p.y >= y0; }, atY(y0));
    count = ClipPass(scratch, count, points, [y1](const Point& p) { return p.y <= y1; }, atY(y1));
    return count;
}

}  // namespace

ConvexPolygon::ConvexPolygon(std::span<const Point> corners, const ClipRect& clip) : clip_(clip) {
    if (corners.size() < 3 || corners.size() > kMaxCorners || clip.IsEmpty()) return;
    Point points[kMaxClipped];
    int count = 0;
    for (const Point& p : corners) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        points[count++] = p;
    }
    // Two pixels of guard band: clipped-in corners lie outside every sample
    // the clip lets through.
    count = ClipToBox(points, count, clip.x0 - 2.0, clip.y0 - 2.0, clip.x1 + 1.0, clip.y1 + 1.0);
    if (count < 3) return;
    int64_t area = 0;
    for (int i = 0; i < count; ++i) {
        corners_[i] = {std::llround(points[i].x * kSub), std::llround(points[i].y * kSub)};
    }
    for (int i = 0; i < count; ++i) {
        const Fixed& a = corners_[i];
        const Fixed& b = corners_[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) return;
    // Row() expects clockwise on the screen (positive area with y down).
    if (area < 0) std::reverse(corners_, corners_ + count);
    count_ = count;
    int64_t minY = corners_[0].y, maxY = corners_[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, corners_[i].y);
        maxY = std::max(maxY, corners_[i].y);
    }
    firstRow_ = static_cast<int32_t>(std::max<int64_t>(CeilDiv(minY, kSub), clip.y0));
    lastRow_ = static_cast<int32_t>(std::min<int64_t>(FloorDiv(maxY, kSub), clip.y1 - 1));
}

// Each edge a -> b gives E(p) = dx * (py - ay) - dy * (px - ax), positive
// inside. Top edges (dy = 0, dx > 0) and left edges (dy < 0) own the
// centres on them (E >= 0); the others need E >= 1.
RowSpan ConvexPolygon::Row(int32_t y) const {
    int64_t first = clip_.x0, last = clip_.x1 - 1;
    const int64_t py = int64_t{y} * kSub;
    for (int i = 0; i < count_; ++i) {
        const Fixed& a = corners_[i];
        const Fixed& b = corners_[(i + 1) % count_];
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        if (dx == 0 && dy == 0) continue;  // corners that snapped together
        const int64_t c = dx * (py - a.y) + dy * a.x;  // E = c - dy * kSub * column
        if (dy == 0) {
            if (c < (dx > 0 ? 0 : 1)) return {};
        } else if (dy < 0) {
            first = std::max(first, CeilDiv(-c, -dy * kSub));
        } else {
            last = std::min(last, FloorDiv(c - 1, dy * kSub));
        }
    }
    if (first > last) return {};
    return {static_cast<int32_t>(first), static_cast<int32_t>(last)};
}

}  // namespace rastrel
