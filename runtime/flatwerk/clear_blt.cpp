// Rectangle fills. Both surfaces come down to rows of 32-bit pixels a pitch
// apart; the arithmetic is 64-bit so no script coordinate can overflow it.
#include "flatwerk/flatwerk.h"

#include <algorithm>
#include <cstddef>

namespace {

// Both overloads describe their target as a Surface and leave the size checks and the clipping to
// Fill. The object overload first has to find the shown frame inside the buffer, so it checks what
// that pointer arithmetic needs before doing it.
struct Surface {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitchBytes = 0;
};

void Fill(const Surface& s, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    // A negative pitch also ends here, because the width is at least 1 by then.
    if (s.pixels == nullptr || s.width < 1 || s.height < 1 || s.pitchBytes % 4 != 0 ||
        int64_t{s.pitchBytes} < int64_t{s.width} * 4) {
        return;
    }
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // With x = -2 and width 4, left is 0 and right is 2, so two pixels are filled. A negative
    // width puts right below x, and the test below returns.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, s.width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, s.height);
    if (left >= right || top >= bottom) return;
    const auto pitch = static_cast<size_t>(s.pitchBytes / 4);
    for (int64_t row = top; row < bottom; ++row) {
        uint32_t* line = s.pixels + static_cast<size_t>(row) * pitch;
        std::fill(line + left, line + right, color);
    }
}

}  // namespace

void ClearBlt(PqObject* object, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    if (object == nullptr || object->info == nullptr) return;
    const PqObjectInfo& info = *object->info;
    if (info.pixels == nullptr || info.frameOffset < 0 || info.frameOffset >= info.height || info.pitchBytes < 0) {
        return;
    }
    Surface frame;
    frame.pixels = info.pixels + static_cast<size_t>(info.frameOffset) * static_cast<size_t>(info.pitchBytes / 4);
    frame.width = std::min(info.imageWidth, info.width);
    // Rows above the frame are not available to it: a 4-row buffer with offset 2 leaves at most 2
    // rows.
    frame.height = std::min(info.imageHeight, info.height - info.frameOffset);
    frame.pitchBytes = info.pitchBytes;
    Fill(frame, x, y, width, height, color);
}

void ClearBlt(LayerRecord* layer, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    if (layer == nullptr) return;
    Fill({layer->pixels, layer->width, layer->height, layer->pitchBytes}, x, y, width, height, color);
}
