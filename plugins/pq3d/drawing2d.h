// The 2D drawing classes Pixel, Line, Triangle, Box, Circle and Arc: the
// drawing state they share, the pixel arithmetic the plug-in applies where
// it writes pixels itself, the repaint of a changed rectangle, and the
// handlers in their natural prototypes (rows in drawing2d_rows.cpp).
//
// Every drawing changes the current layer's pixels at once and then hands
// the changed rectangle to the Manager. Nothing here reports an error: what
// lies outside the layer is clipped, and a drawing whose scratch memory
// cannot be had is skipped.
#ifndef ORBELIN_PLUGINS_PQ3D_DRAWING2D_H
#define ORBELIN_PLUGINS_PQ3D_DRAWING2D_H

#include <cstdint>

#include "manager/manager.h"
#include "rastrel/rastrel.h"
#include "solidwerk/solidwerk.h"

namespace pq3d::drawing {

// A coordinate argument with this value stands for the layer's centre.
constexpr int32_t kCentre = INT32_MIN;
// What the Clear instructions write.
constexpr uint32_t kClearValue = PQ_PIXEL_CLEARED;
// Caps on what scripts choose: beyond them the midpoint walk, the arc's
// vertex buffer and the coordinate arithmetic would run for minutes or
// overflow, and nothing more can be seen on a layer anyway.
constexpr float kMaxCircleRadius = 32768;
constexpr int32_t kMaxArcSegments = 4096;
constexpr int32_t kMaxBoxSide = 1 << 20;

enum BlendMode : uint32_t { kCopy = 0, kAdd = 1, kBlend = 2, kSubtract = 3 };
enum FillMode : int32_t { kOutline = 1, kFilled = 2 };

struct DrawingState {
    uint32_t color = 0xFFFFFF;
    int32_t thickness = 1;
    int32_t fillMode = kOutline;
    int32_t antialias = 0;
    // Its alpha mode is the blend mode, its alpha level the blend level.
    SwMaterial material{};
    RtVertex2D* vertices = nullptr;
    int32_t capacity = 0;
    RtTriangle triangle{};
};

DrawingState& Drawing();

// Readies the state at registration: the initial values, the drawing
// material and a vertex buffer of 4 vertices.
void InitDrawingState();

// The pixel arithmetic of the four blend modes: copy, add, blend by level
// (0..255) and subtract (the colour minus the pixel); a mode above 3 leaves
// the pixel as it is. A cleared pixel takes part with its low 24 bits.
uint32_t BlendPixel(uint32_t mode, uint32_t level, uint32_t color, uint32_t pixel);

// The current blend mode and level as the drawing material holds them.
uint32_t BlendModeNow();
uint32_t BlendLevelNow();

// Hands the part of (x, y, w, h) that lies on the layer to the Manager for
// repainting; the arithmetic is wide, so no script value overflows it.
void Repaint(LayerRecord* layer, int64_t x, int64_t y, int64_t w, int64_t h);

// Global rows.
void ColorSelect(int32_t red, int32_t green, int32_t blue);
void ColorSelectPacked(int32_t color);
void AlphaModeSelect(int32_t mode);
void AlphaLevelSelect(int32_t level);

// State rows.
void ThicknessSelect(int32_t thickness);
void AntialiasSelect(int32_t on);
void FillSelect(int32_t mode);
void FillSelectFilled();

// Pixel.
void PixelDisplay(int32_t x, int32_t y);
void PixelClear(int32_t x, int32_t y);
int32_t PixelColorGet(int32_t x, int32_t y);
void PixelColorGetChannels(int32_t x, int32_t y, int32_t* red, int32_t* green, int32_t* blue);
int32_t PixelColorRedGet(int32_t x, int32_t y);
int32_t PixelColorGreenGet(int32_t x, int32_t y);
int32_t PixelColorBlueGet(int32_t x, int32_t y);

// Line, Triangle and Box (drawing2d_shapes.cpp).
void LineDisplay(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void LineClear(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void TriangleDisplay(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
void TriangleClear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
void BoxDisplay(int32_t x, int32_t y, int32_t width, int32_t height);
void BoxClear(int32_t x, int32_t y, int32_t width, int32_t height);

// Circle and Arc (drawing2d_round.cpp).
void CircleDisplay(int32_t x, int32_t y, float radius);
void CircleClear(int32_t x, int32_t y, float radius);
void ArcDisplay(int32_t x, int32_t y, int32_t radius, int32_t start, int32_t end, int32_t segments, int32_t close);
void ArcClear(int32_t x, int32_t y, int32_t radius, int32_t start, int32_t end, int32_t segments, int32_t close);

// What the shape units share.
namespace detail {

// The viewport that Rastrel clips to, made on the current layer for one
// drawing instruction and deleted when it goes out of scope.
class ClipViewport {
public:
    explicit ClipViewport(LayerRecord* layer);
    ~ClipViewport();
    ClipViewport(const ClipViewport&) = delete;
    ClipViewport& operator=(const ClipViewport&) = delete;
    SwViewport* get() const { return viewport_; }
    explicit operator bool() const { return viewport_ != nullptr; }
    // The viewport's centre rounded to the nearest integer, ties to even.
    int32_t CentreX() const;
    int32_t CentreY() const;
    void Release();

private:
    SwViewport* viewport_ = nullptr;
};

// Grows the vertex buffer to hold n vertices; false when it cannot.
bool GrowVertices(int64_t n);
// Puts vertex i at (x, y) with its outcodes against the viewport.
void SetVertex(int32_t i, float x, float y, const SwViewport* viewport);
// The winding bit of the triangle record from three corners.
void SetWinding(float x1, float y1, float x2, float y2, float x3, float y3);
void DrawTriangle(int32_t a, int32_t b, int32_t c, const SwViewport* viewport);
// DrawLine2D between two integer or float points.
void Line(float x1, float y1, float x2, float y2, uint32_t color, SwViewport* viewport, int32_t thickness,
          SwMaterial* material, int32_t antialias);
// A saturating narrowing for what the Manager's and Flatwerk's int32
// arguments take.
int32_t Narrow(int64_t value);

}  // namespace detail
}  // namespace pq3d::drawing

#endif
