// The rasteriser: fills one screen triangle into a render target with depth
// test and write, Gouraud colours, a perspective-correct texture and the
// alpha modes. Coordinates snap to 1/16 pixel and a shared edge belongs to
// exactly one of its two triangles, so meshes show no seams or doubled
// pixels; nothing is written outside the target's scissor rectangle.
#ifndef ORBELIN_RUNTIME_SOLIDWERK_RASTER_H
#define ORBELIN_RUNTIME_SOLIDWERK_RASTER_H

#include <cstdint>

#include "solidwerk/render_target.h"

namespace solidwerk {

// A corner on screen: position in target pixels, 1/z, colour and alpha
// (0..1, linear across the screen) and texture coordinates over z.
struct RasterVertex {
    float x = 0, y = 0, invZ = 0;
    float r = 0, g = 0, b = 0, a = 1;
    float uOverZ = 0, vOverZ = 0;
};

// A texture's frame: rows of pitch pixels.
struct TextureView {
    const uint32_t* texels = nullptr;  // null: untextured
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    bool keyed = false;  // texels with the top bit set are left out
};

enum class Blend { kOpaque, kAlpha, kAdd };

struct FillState {
    bool depthTest = true;
    bool depthWrite = true;
    Blend blend = Blend::kOpaque;
    TextureView texture;
};

void FillTriangle(const RenderTarget& target, const RasterVertex& v0, const RasterVertex& v1,
                  const RasterVertex& v2, const FillState& state);

// The frame of a Manager picture, or an untextured view when the record
// cannot be read safely.
TextureView ViewOf(const PqObjectInfo* image, int32_t mode);

}  // namespace solidwerk

#endif
