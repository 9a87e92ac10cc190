// A viewport's effect passes: its effect material laid over the whole
// picture, a picture (texture slot 0, stretched to the viewport, nearest
// texel) or else the diffuse colour. With the blend modes this gives
// backgrounds and trails before the scene is drawn and tints and fades
// after it.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rastrel/painter.h"
#include "rastrel/rastrel.h"
#include "solidwerk/raster.h"

namespace rastrel {

namespace {

uint32_t DiffuseColor(const SwMaterial& material) {
    uint32_t color = 0;
    for (int i = 0; i < 3; ++i) {
        const float v = std::clamp(material.colors[1][i], 0.0f, 255.0f);
        color = (color << 8) | static_cast<uint32_t>(std::lround(v));
    }
    return color;
}

void Cover(SwViewport* viewport, const SwMaterial* material) {
    if (viewport == nullptr || material == nullptr) return;
    const Painter painter(viewport, material, DiffuseColor(*material));
    if (!painter.Writes()) return;
    const ClipRect& clip = painter.Clip();
    const SwTexture& slot = material->textures[0];
    const solidwerk::TextureView texture = solidwerk::ViewOf(slot.image, slot.mode);
    if (texture.texels == nullptr) {
        for (int32_t y = clip.y0; y < clip.y1; ++y) painter.Span(y, clip.x0, clip.x1 - 1);
        return;
    }
    for (int32_t y = clip.y0; y < clip.y1; ++y) {
        const int64_t ty = int64_t{y} * texture.height / painter.Height();
        const uint32_t* row = texture.texels + static_cast<size_t>(ty) * static_cast<size_t>(texture.pitch);
        for (int32_t x = clip.x0; x < clip.x1; ++x) {
            const uint32_t texel = row[int64_t{x} * texture.width / painter.Width()];
            if (texture.keyed && (texel & 0x80000000u) != 0) continue;
            painter.Put(x, y, texel);
        }
    }
}

}  // namespace

}  // namespace rastrel

extern "C" void DrawViewportPreFX(SwViewport* viewport) {
    if (viewport != nullptr) rastrel::Cover(viewport, viewport->preEffect);
}

extern "C" void DrawViewportPostFX(SwViewport* viewport) {
    if (viewport != nullptr) rastrel::Cover(viewport, viewport->postEffect);
}
