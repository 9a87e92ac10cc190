// Fills a convex polygon row by row with the top-left rule. Corners are
// clipped to a guard band just outside the clip rectangle in doubles, then
// snapped to 1/256 pixel so the edge tests are exact 64-bit integers: any
// float a script can produce stays in range, and what shows inside the clip
// is the unclipped polygon's coverage.
#ifndef ORBELIN_RUNTIME_RASTREL_POLYGON_FILL_H
#define ORBELIN_RUNTIME_RASTREL_POLYGON_FILL_H

#include <cstdint>
#include <span>

#include "rastrel/painter.h"

namespace rastrel {

struct Point {
    double x = 0, y = 0;
};

// The pixels of a row that a polygon covers, inclusive; empty when first > last.
struct RowSpan {
    int32_t first = 0, last = -1;
};

// The convex polygon of up to kMaxCorners corners, prepared for row queries.
class ConvexPolygon {
public:
    static constexpr int kMaxCorners = 8;

    // Either turn; fewer than three corners, a non-finite one or no area
    // gives an empty polygon.
    ConvexPolygon(std::span<const Point> corners, const ClipRect& clip);

    // Rows to visit, already inside the clip; empty when first > last.
    int32_t FirstRow() const { return firstRow_; }
    int32_t LastRow() const { return lastRow_; }
    // The pixel centres of row y inside the polygon and the clip.
    RowSpan Row(int32_t y) const;

private:
    static constexpr int kMaxClipped = kMaxCorners + 4;
    struct Fixed {
        int64_t x = 0, y = 0;
    };
    Fixed corners_[kMaxClipped];
    int count_ = 0;
    ClipRect clip_;
    int32_t firstRow_ = 0, lastRow_ = -1;
};

// Every covered pixel of the polygon, one call a row.
template <class SpanFn>
void ForEachSpan(const ConvexPolygon& polygon, SpanFn&& span) {
    for (int32_t y = polygon.FirstRow(); y <= polygon.LastRow(); ++y) {
        const RowSpan row = polygon.Row(y);
        if (row.first <= row.last) span(y, row.first, row.last);
    }
}

}  // namespace rastrel

#endif
