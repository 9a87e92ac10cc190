/* Rastrel: the software rasteriser of 2D drawing. It draws lines and
 * triangles into the pixels of a Solidwerk viewport, clipped to the
 * viewport's scissor, and runs a viewport's two effect passes.
 *
 * Pixels are 0x00RRGGBB; a pixel with the top bit set is cleared. Integer
 * coordinates are pixel centres. A material's alpha mode picks the blend
 * (read as an unsigned 16-bit number):
 *   0 copy      the pixel becomes the colour, all 32 bits (0x80000000 clears)
 *   1 add       each channel min(colour + pixel, 255)
 *   2 blend     each channel colour + floor((pixel - colour) * (255 - level) / 256)
 *   3 subtract  each channel max(colour - pixel, 0)
 * level being the material's alpha level (0..255); any other mode writes
 * nothing. A null material is copy. A cleared pixel takes part in add, blend
 * and subtract with its low 24 bits and comes out an ordinary pixel.
 *
 * Triangles follow the top-left rule: a pixel centre on an edge belongs to
 * the triangle when the edge is a top or a left one, so triangles that share
 * an edge never both write its pixels (no pixel is blended twice) and a
 * rectangle from (x, y) to (x + w, y + h) covers exactly w x h pixels. They
 * are filled whichever way their corners turn. The winding bit (0x80 of the
 * flag word) states the turn the caller worked out, set for clockwise on the
 * screen; callers pass it unreliably (a circle's fan inherits the previous
 * drawing's), so it selects no culling: Rastrel works the turn out itself.
 * A triangle whose three corners share an outcode lies wholly outside and is
 * skipped without further work.
 *
 * C calling convention, one thread, no state between calls. A null record,
 * viewport or non-finite coordinate draws nothing.
 */
#ifndef ORBELIN_RUNTIME_RASTREL_RASTREL_H
#define ORBELIN_RUNTIME_RASTREL_RASTREL_H

#include <stddef.h>
#include <stdint.h>

#include "solidwerk/solidwerk.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kRtOutLeft = 0x10,   /* x < 0 */
    kRtOutRight = 0x20,  /* x beyond the viewport's right bound */
    kRtOutTop = 0x40,    /* y < 0 */
    kRtOutBottom = 0x80, /* y beyond the viewport's bottom bound */
    kRtWinding = 0x80    /* triangle flag: corners clockwise on the screen */
};

/* A corner of a 2D triangle. */
typedef struct RtVertex2D {
    uint32_t outcodes; /* kRtOut... */
    uint8_t reserved[36];
    float x;
    float y;
    float z; /* 0 */
} RtVertex2D;

/* A 2D triangle: three indices into a vertex array, its colour and its
 * materials (the first one's alpha mode and level are the blend). */
typedef struct RtTriangle {
    uint32_t flags; /* kRtWinding */
    uint32_t reserved0[4];
    int32_t vertices[3];
    uint32_t reserved1[16];
    SwMaterial* materials[2];
    uint32_t color;
    uint32_t reserved2[3];
} RtTriangle;

#ifdef __cplusplus
static_assert(sizeof(RtVertex2D) == 52, "RtVertex2D layout");
static_assert(offsetof(RtVertex2D, x) == 40, "RtVertex2D layout");
static_assert(offsetof(RtTriangle, vertices) == 20, "RtTriangle layout");
static_assert(offsetof(RtTriangle, materials) == 96, "RtTriangle layout");
static_assert(offsetof(RtTriangle, color) == 112, "RtTriangle layout");
static_assert(sizeof(RtTriangle) == 128, "RtTriangle layout");
#endif

/* The blend of one pixel, as described above; the pixel itself for a mode
 * that writes nothing. */
uint32_t RtBlendPixel(int32_t alphaMode, int32_t alphaLevel, uint32_t color, uint32_t pixel);

/* A line between two points (x, y, z; z unused), both ends drawn, with the
 * blend of material. thickness is clamped to 0..16; 0 and 1 draw one pixel
 * a step, wider lines are filled rectangles with square ends reaching
 * thickness / 2 past each end. With antialias set the edges are covered in
 * proportion to the pixel area inside. */
void DrawLine2D(const float* start, const float* end, uint32_t color, SwViewport* viewport, int32_t thickness,
                SwMaterial* material, int32_t antialias);

/* The triangle of triangle->vertices, indices into vertices that the caller
 * keeps within its array; a negative index draws nothing. */
void DrawTriangle2D(const RtTriangle* triangle, const RtVertex2D* vertices, SwViewport* viewport);

/* The effect passes cover the viewport's scissor with its effect material
 * (pre: before the scene is drawn, in place of clearing; post: over the
 * finished picture): the material's texture of slot 0 stretched over the
 * viewport when it has one, else its diffuse colour, with the material's
 * blend. Nothing without the material. */
void DrawViewportPreFX(SwViewport* viewport);
void DrawViewportPostFX(SwViewport* viewport);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
