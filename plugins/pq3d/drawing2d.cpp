// The 2D drawing state, its rows, the pixel arithmetic, the repaint rule,
// the clip viewport and the class Pixel.
#include "plugins/pq3d/drawing2d.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "flatwerk/flatwerk.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/script_numbers.h"
#include "system/system.h"

namespace pq3d {
namespace drawing {
namespace {

constexpr uint32_t kTriangleFlags = 0x700000;
constexpr uint32_t kMaterialFirstWord = 0x700000;
// Enough for the square that a thick pixel is drawn with.
constexpr int32_t kInitialVertices = 4;

// Leaves the material and the triangle record alone, so a caller that needs the blend mode or
// level reset must do that itself.
void ResetValues(DrawingState& state) {
    state.color = 0xFFFFFF;
    state.thickness = 1;
    state.fillMode = kOutline;
    state.antialias = 0;
}

// Pointer and capacity are cleared together; GrowVertices trusts the capacity and would otherwise
// hand out freed memory.
void FreeVertices(DrawingState& state) {
    FreeMemory(state.vertices);
    state.vertices = nullptr;
    state.capacity = 0;
}

uint32_t Channel(uint32_t value, int shift) {
    return (value >> shift) & 0xFF;
}

// The centre is a whole-number half, 50 for a side of 101. A negative value turns into a huge
// unsigned one, so the caller's single comparison with the side rejects it.
uint32_t Centred(int32_t value, int32_t side) {
    return static_cast<uint32_t>(value == kCentre ? side / 2 : value);
}

// Does no range check; x and y must already be known to lie on the layer.
uint32_t* PixelAt(LayerRecord* layer, uint32_t x, uint32_t y) {
    return layer->pixels + static_cast<size_t>(y) * static_cast<size_t>(layer->pitchBytes / 4) + x;
}

// The pixel under (x, y) after the centre value is replaced, or null
// outside the layer (an unsigned comparison, so negatives are outside).
uint32_t* LayerPixel(int32_t x, int32_t y) {
    LayerRecord* layer = GetCurrentLayerAddr();
    if (layer == nullptr) return nullptr;
    const uint32_t column = Centred(x, layer->width);
    const uint32_t row = Centred(y, layer->height);
    if (column >= static_cast<uint32_t>(layer->width) || row >= static_cast<uint32_t>(layer->height)) return nullptr;
    return PixelAt(layer, column, row);
}

// Draws a single pixel directly when the thickness is 1, and otherwise a t by t square around the
// point: a plain fill for clearing and copy mode, two blended triangles for the modes 1 to 3. A
// mode above 3 leaves the pixels as they are.
void PixelDraw(int32_t x, int32_t y, bool clear) {
    LayerRecord* layer = GetCurrentLayerAddr();
    if (layer == nullptr) return;
    DrawingState& state = Drawing();
    if (x == kCentre) x = layer->width / 2;
    if (y == kCentre) y = layer->height / 2;
    const int32_t t = state.thickness;
    if (t == 1) {
        if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(layer->width) ||
            static_cast<uint32_t>(y) >= static_cast<uint32_t>(layer->height)) {
            return;
        }
        uint32_t* pixel = PixelAt(layer, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        *pixel = clear ? kClearValue : BlendPixel(BlendModeNow(), BlendLevelNow(), state.color, *pixel);
        Paint(layer, x, y, 1, 1);
        return;
    }
    // Worked out in 64 bits because subtracting from a coordinate near the lower end of the range
    // would overflow. With x = 10, thickness 5 covers columns 8 to 12 and thickness 4 covers 8 to
    // 11.
    const int64_t x0 = int64_t{x} - t / 2;
    const int64_t y0 = int64_t{y} - t / 2;
    const uint32_t mode = BlendModeNow();
    if (clear || mode == kCopy) {
        ClearBlt(layer, detail::Narrow(x0), detail::Narrow(y0), t, t, clear ? kClearValue : state.color);
    } else if (mode <= kSubtract) {
        // Lives for this block, so it is deleted before the repaint below.
        detail::ClipViewport viewport(layer);
        if (viewport && detail::GrowVertices(4)) {
            const auto left = static_cast<float>(x0);
            const auto top = static_cast<float>(y0);
            const auto side = static_cast<float>(t);
            // The corners run clockwise from the top left, and the two triangles share the
            // diagonal from corner 0 to corner 2.
            detail::SetVertex(0, left, top, viewport.get());
            detail::SetVertex(1, left + side, top, viewport.get());
            detail::SetVertex(2, left + side, top + side, viewport.get());
            detail::SetVertex(3, left, top + side, viewport.get());
            state.triangle.flags &= ~static_cast<uint32_t>(kRtWinding);
            state.triangle.color = state.color;
            detail::DrawTriangle(0, 1, 2, viewport.get());
            detail::DrawTriangle(0, 2, 3, viewport.get());
        }
    }
    Repaint(layer, x0, y0, t + 1, t + 1);
}

}  // namespace

// The one state behind all the drawing instructions, created at the first call.
DrawingState& Drawing() {
    static DrawingState state;
    return state;
}

void InitDrawingState() {
    DrawingState& state = Drawing();
    ResetValues(state);
    // The material is emptied before its alpha values are set; the other order would wipe them out
    // again.
    state.material = SwMaterial{};
    state.material.renderMode = static_cast<int32_t>(kMaterialFirstWord);
    SetMaterialAlphaMode(&state.material, 0);
    SetMaterialAlphaLevel(&state.material, 255);
    state.triangle = RtTriangle{};
    state.triangle.flags = kTriangleFlags;
    // Both entries point at the state's own material, so later changes to mode and level take
    // effect without touching the triangle. A copied DrawingState would still point at the
    // original's material.
    state.triangle.materials[0] = &state.material;
    state.triangle.materials[1] = &state.material;
    FreeVertices(state);
    // The result may be ignored: after a failure the capacity stays 0, and the next drawing that
    // needs vertices tries again.
    detail::GrowVertices(kInitialVertices);
}

// Copy returns the colour with all 32 bits, while the three computing modes work on red, green and
// blue apart and leave the top byte 0. Adding 200 and 100 stops at 255; subtracting 80 from 50
// stops at 0.
uint32_t BlendPixel(uint32_t mode, uint32_t level, uint32_t color, uint32_t pixel) {
    if (mode == kCopy) return color;
    if (mode > kSubtract) return pixel;
    uint32_t result = 0;
    for (const int shift : {16, 8, 0}) {
        const int32_t s = static_cast<int32_t>(Channel(color, shift));
        const int32_t d = static_cast<int32_t>(Channel(pixel, shift));
        int32_t value = 0;
        if (mode == kAdd) {
            value = std::min(s + d, 255);
        } else if (mode == kSubtract) {
            value = std::max(s - d, 0);
        } else {
            // The weight of the pixel: level 255 gives 0 and thus the pure colour, level 0 gives
            // 255. Levels above 255 count as 255.
            const int32_t w = 255 - static_cast<int32_t>(std::min<uint32_t>(level, 255));
            // Rounded toward minus infinity, also for a negative product.
            const int32_t product = (d - s) * w;
            // Plain division cuts toward zero, so negative products are rounded by hand. With s =
            // 200, d = 100 and level 128 the weight is 127, the product -12700, the quotient -50
            // and the result 150.
            value = s + (product >= 0 ? product / 256 : -((-product + 255) / 256));
        }
        result |= static_cast<uint32_t>(value) << shift;
    }
    return result;
}

// Only the low 16 bits count, so a mode of -1 held by the material reads as 65535 and falls under
// the modes above 3.
uint32_t BlendModeNow() {
    return static_cast<uint32_t>(GetMaterialAlphaMode(&Drawing().material)) & 0xFFFF;
}

uint32_t BlendLevelNow() {
    return static_cast<uint32_t>(GetMaterialAlphaLevel(&Drawing().material)) & 0xFFFF;
}

// Drops rectangles that miss the layer, then trims the left and right edges, then top and bottom.
// The left edge comes first because it changes the width that the right edge is tested with.
void Repaint(LayerRecord* layer, int64_t x, int64_t y, int64_t w, int64_t h) {
    if (layer == nullptr) return;
    const int64_t width = layer->width;
    const int64_t height = layer->height;
    if (x >= width || y >= height || x + w < 0 || y + h < 0) return;
    if (x < 0) {
        // Keeps one column more than the visible part: x = -3 and w = 10 become x = 0 and w = 8.
        // The top edge does the same for rows.
        w = x + w + 1;
        x = 0;
        if (w < 0) return;
    }
    // On a layer 100 wide, x = 95 with w = 10 is cut to 5 columns.
    if (x + w >= width) w = width - x;
    if (y < 0) {
        h = y + h + 1;
        y = 0;
        if (h < 0) return;
    }
    if (y + h >= height) h = height - y;
    Paint(layer, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
          static_cast<int32_t>(h));
}

// Out-of-range channels are clamped, so 300 gives 255 and -5 gives 0, and none can spill into its
// neighbour. The top byte is always 0.
void ColorSelect(int32_t red, int32_t green, int32_t blue) {
    const auto clamp = [](int32_t channel) { return static_cast<uint32_t>(std::clamp(channel, 0, 255)); };
    Drawing().color = clamp(red) << 16 | clamp(green) << 8 | clamp(blue);
}

// Takes the word unchecked; bits above the low 24 are kept and reach the layer in copy mode.
void ColorSelectPacked(int32_t color) {
    Drawing().color = static_cast<uint32_t>(color);
}

// The mode is not checked here; the drawing code decides what a mode above 3 does when it reads it
// back.
void AlphaModeSelect(int32_t mode) {
    SetMaterialAlphaMode(&Drawing().material, mode);
}

void AlphaLevelSelect(int32_t level) {
    SetMaterialAlphaLevel(&Drawing().material, level);
}

void ThicknessSelect(int32_t thickness) {
    Drawing().thickness = std::clamp(thickness, 0, 16);
}

// Stored as exactly 0 or 1 because the circle and arc code compares it with 1.
void AntialiasSelect(int32_t on) {
    Drawing().antialias = on != 0 ? 1 : 0;
}

// A value with none of the low three bits set, such as 0 or 8, leaves the former mode in force; an
// accepted value is stored whole.
void FillSelect(int32_t mode) {
    if ((mode & 0x7) != 0) Drawing().fillMode = mode;
}

void FillSelectFilled() {
    Drawing().fillMode = kFilled;
}

void PixelDisplay(int32_t x, int32_t y) {
    PixelDraw(x, y, false);
}

void PixelClear(int32_t x, int32_t y) {
    PixelDraw(x, y, true);
}

// Outside the layer the answer is 0, the same as for a black pixel. Inside it, the whole 32-bit
// word is returned, clear value included.
int32_t PixelColorGet(int32_t x, int32_t y) {
    const uint32_t* pixel = LayerPixel(x, y);
    return pixel != nullptr ? static_cast<int32_t>(*pixel) : 0;
}

void PixelColorGetChannels(int32_t x, int32_t y, int32_t* red, int32_t* green, int32_t* blue) {
    const uint32_t* pixel = LayerPixel(x, y);
    // Nothing is written unless the pixel exists and all three targets are given, so the caller's
    // variables keep their old contents.
    if (pixel == nullptr || red == nullptr || green == nullptr || blue == nullptr) return;
    // A pixel with any bit of the clear value is reported as black, whatever its lower bits hold.
    const uint32_t value = (*pixel & kClearValue) != 0 ? 0 : *pixel;
    *red = static_cast<int32_t>(Channel(value, 16));
    *green = static_cast<int32_t>(Channel(value, 8));
    *blue = static_cast<int32_t>(Channel(value, 0));
}

int32_t PixelColorRedGet(int32_t x, int32_t y) {
    return static_cast<int32_t>(Channel(static_cast<uint32_t>(PixelColorGet(x, y)), 16));
}

int32_t PixelColorGreenGet(int32_t x, int32_t y) {
    return static_cast<int32_t>(Channel(static_cast<uint32_t>(PixelColorGet(x, y)), 8));
}

int32_t PixelColorBlueGet(int32_t x, int32_t y) {
    return static_cast<int32_t>(Channel(static_cast<uint32_t>(PixelColorGet(x, y)), 0));
}

namespace detail {

// Without a layer the pointer stays null, so one test of the object covers both a missing layer
// and a failed creation.
ClipViewport::ClipViewport(LayerRecord* layer) {
    if (layer != nullptr) viewport_ = CreateViewport(layer->pixels, layer->width, layer->height, 0, 0);
}

ClipViewport::~ClipViewport() {
    Release();
}

void ClipViewport::Release() {
    DeleteViewport(viewport_);
    // Nulled so that the destructor does not delete the same viewport again after an early
    // Release.
    viewport_ = nullptr;
}

// Reads through the pointer unchecked; callers must have tested the viewport and not yet released
// it.
int32_t ClipViewport::CentreX() const {
    return RoundedInt(viewport_->centerX);
}

int32_t ClipViewport::CentreY() const {
    return RoundedInt(viewport_->centerY);
}

// A buffer that is large enough is kept with its contents; growing discards them, so call this
// before the first SetVertex and take vertex pointers afterwards.
bool GrowVertices(int64_t n) {
    DrawingState& state = Drawing();
    if (n <= state.capacity) return state.vertices != nullptr;
    // The allocator takes its size as an int32, so the count is capped where the byte size would
    // no longer fit.
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max() / static_cast<int64_t>(sizeof(RtVertex2D));
    FreeVertices(state);
    if (n > kMost) return false;
    state.vertices = static_cast<RtVertex2D*>(AllocateMemory(static_cast<int32_t>(n * sizeof(RtVertex2D))));
    if (state.vertices == nullptr) return false;
    state.capacity = static_cast<int32_t>(n);
    return true;
}

namespace {

// A coordinate exactly on the bound still counts as inside.
bool Beyond(float value, float bound) {
    return value - bound > 0.0f;
}

// Compares the bit pattern: a set sign bit means negative, except for -0.0, whose pattern is
// exactly 0x80000000.
bool Negative(float value) {
    return std::bit_cast<uint32_t>(value) > 0x80000000u;
}

}  // namespace

// The index must lie below the capacity that GrowVertices secured. Outcodes add up: a point above
// and to the right of the viewport gets both the top and the right bit.
void SetVertex(int32_t i, float x, float y, const SwViewport* viewport) {
    RtVertex2D& vertex = Drawing().vertices[i];
    uint32_t outcodes = 0;
    if (Negative(x)) outcodes |= kRtOutLeft;
    if (Beyond(x, viewport->right)) outcodes |= kRtOutRight;
    if (Negative(y)) outcodes |= kRtOutTop;
    if (Beyond(y, viewport->bottom)) outcodes |= kRtOutBottom;
    vertex.outcodes = outcodes;
    vertex.x = x;
    vertex.y = y;
    vertex.z = 0.0f;
}

void SetWinding(float x1, float y1, float x2, float y2, float x3, float y3) {
    // The cross product of the first two edges. For (0, 0), (10, 0), (10, 10), clockwise on the
    // screen, it is 100 and sets the bit; corners on one line give 0 and set it too.
    const float winding = (x2 - x1) * (y3 - y2) - (y2 - y1) * (x3 - x2);
    uint32_t& flags = Drawing().triangle.flags;
    if (winding < 0) {
        flags &= ~static_cast<uint32_t>(kRtWinding);
    } else {
        flags |= kRtWinding;
    }
}

// Takes indices into the shared buffer. Colour and winding come from the shared triangle record,
// so they must be set before the call.
void DrawTriangle(int32_t a, int32_t b, int32_t c, const SwViewport* viewport) {
    DrawingState& state = Drawing();
    state.triangle.vertices[0] = a;
    state.triangle.vertices[1] = b;
    state.triangle.vertices[2] = c;
    DrawTriangle2D(&state.triangle, state.vertices, const_cast<SwViewport*>(viewport));
}

void Line(float x1, float y1, float x2, float y2, uint32_t color, SwViewport* viewport, int32_t thickness,
          SwMaterial* material, int32_t antialias) {
    const float start[3] = {x1, y1, 0.0f};
    const float end[3] = {x2, y2, 0.0f};
    DrawLine2D(start, end, color, viewport, thickness, material, antialias);
}

// 3000000000 becomes 2147483647 instead of wrapping round to a negative number.
int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace detail
}  // namespace drawing

void DrawingStart() {
    drawing::DrawingState& state = drawing::Drawing();
    drawing::ResetValues(state);
    // Freed before growing, since GrowVertices would keep a larger buffer left by an earlier arc.
    drawing::FreeVertices(state);
    drawing::detail::GrowVertices(4);
}

void ReleaseDrawingState() {
    drawing::DrawingState& state = drawing::Drawing();
    // Makes a second release do nothing.
    if (state.vertices == nullptr) return;
    drawing::ResetValues(state);
    drawing::FreeVertices(state);
}

}  // namespace pq3d
