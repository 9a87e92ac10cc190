// Filled 2D triangles: the three corners of the record, snapped and filled
// by the convex polygon walker with the first material's blend.
#include "rastrel/painter.h"
#include "rastrel/polygon_fill.h"
#include "rastrel/rastrel.h"

extern "C" void DrawTriangle2D(const RtTriangle* triangle, const RtVertex2D* vertices, SwViewport* viewport) {
    using namespace rastrel;
    if (triangle == nullptr || vertices == nullptr) return;
    const int32_t* index = triangle->vertices;
    if (index[0] < 0 || index[1] < 0 || index[2] < 0) return;
    const RtVertex2D& a = vertices[index[0]];
    const RtVertex2D& b = vertices[index[1]];
    const RtVertex2D& c = vertices[index[2]];
    constexpr uint32_t kOutside = kRtOutLeft | kRtOutRight | kRtOutTop | kRtOutBottom;
    if ((a.outcodes & b.outcodes & c.outcodes & kOutside) != 0) return;
    const Painter painter(viewport, triangle->materials[0], triangle->color);
    if (!painter.Writes()) return;
    const double k = painter.Scale();
    const Point corners[3] = {{a.x * k, a.y * k}, {b.x * k, b.y * k}, {c.x * k, c.y * k}};
    ForEachSpan(ConvexPolygon(corners, painter.Clip()),
                [&](int32_t y, int32_t x0, int32_t x1) { painter.Span(y, x0, x1); });
}
