// Where drawing lands: the viewport's pixels (or its supersampling buffer),
// the matching depth buffer, and the scissor rectangle in target pixels.
#ifndef ORBELIN_RUNTIME_SOLIDWERK_RENDER_TARGET_H
#define ORBELIN_RUNTIME_SOLIDWERK_RENDER_TARGET_H

#include <cstdint>

#include "solidwerk/items.h"

namespace solidwerk {

struct RenderTarget {
    uint32_t* pixels = nullptr;
    float* depth = nullptr;  // null: no depth buffer
    int32_t width = 0;       // pixels a row
    int32_t height = 0;
    int32_t scale = 1;                            // target pixels a viewport pixel
    int32_t clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // [x0, x1) x [y0, y1)
};

// The target the viewport draws into now; pixels null when it cannot draw.
RenderTarget TargetOf(ViewportItem& viewport);

}  // namespace solidwerk

#endif
