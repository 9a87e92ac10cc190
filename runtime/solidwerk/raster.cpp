// Triangles become spans of pixels here. Edges are evaluated in 64-bit
// integers on the 1/16-pixel grid (exact, so shared edges follow one fill
// rule); attributes are planes over the screen in floats.
#include "solidwerk/raster.h"

#include <algorithm>
#include <cmath>

namespace solidwerk {

namespace {

// Turns one screen triangle into pixels, with FillTriangle doing the work and ViewOf preparing the
// texture that reaches it through FillState. Corners are snapped and put in one winding, then the
// bounding box is cut to the scissor, and its first pixel centre becomes the common origin of
// three Edge values and one Plane for each attribute. The loops step all of these together, and a
// pixel must pass coverage, depth and the texture key before blending, colour write and depth
// write. Nothing is kept between calls except in the target's buffers, so the order of calls
// matters wherever blending reads earlier pixels.
constexpr int64_t kSubPixels = 16;

struct Plane {
    float at0 = 0, dx = 0, dy = 0;  // value at the first pixel's centre, steps
};

// An edge a -> b as E(p) = A * px + B * py + C over the 1/16 grid, biased
// so that E >= 0 means covered.
struct Edge {
    int64_t stepX = 0, stepY = 0, value = 0;
};

Edge MakeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    const int64_t dx = bx - ax, dy = by - ay;
    Edge e;
    e.stepX = -dy * kSubPixels;
    e.stepY = dx * kSubPixels;
    e.value = dx * (py - ay) - dy * (px - ax);
    const bool owned = dy > 0 || (dy == 0 && dx < 0);
    if (!owned) e.value -= 1;
    return e;
}

// Rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp also stops a channel from spilling
// into its neighbour, and the top byte is left 0.
uint32_t Pack(float r, float g, float b) {
    const auto channel = [](float v) {
        const float c = std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f;
        return static_cast<uint32_t>(c);
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

float Channel(uint32_t pixel, int shift) {
    return static_cast<float>(pixel >> shift & 0xFF) * (1.0f / 255.0f);
}

}  // namespace

TextureView ViewOf(const PqObjectInfo* image, int32_t mode) {
    TextureView view;
    if (image == nullptr || image->pixels == nullptr) return view;
    const int32_t width = image->imageWidth, height = image->imageHeight;
    // The pitch is in bytes but texels are read as 32-bit values, so it must divide by 4.
    // frameOffset counts rows, and the whole frame has to fit below it.
    if (width < 1 || height < 1 || image->pitchBytes % 4 != 0 || image->pitchBytes / 4 < width ||
        width > image->width || image->frameOffset < 0 || image->frameOffset > image->height - height) {
        return view;
    }
    view.pitch = image->pitchBytes / 4;
    view.texels = image->pixels + static_cast<size_t>(image->frameOffset) * static_cast<size_t>(view.pitch);
    view.width = width;
    view.height = height;
    view.keyed = mode == 2;
    return view;
}

// The scissor rectangle must lie inside the pixel and depth buffers, since indices are built from
// it with no further test. Either winding is drawn, so culling is up to the caller.
void FillTriangle(const RenderTarget& target, const RasterVertex& v0, const RasterVertex& v1,
                  const RasterVertex& v2, const FillState& state) {
    const RasterVertex* v[3] = {&v0, &v1, &v2};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y)) return;
        X[i] = std::llround(static_cast<double>(v[i]->x) * kSubPixels);
        Y[i] = std::llround(static_cast<double>(v[i]->y) * kSubPixels);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    // Also catches triangles that became flat by snapping, and keeps the division for inverseArea
    // away from zero.
    if (area == 0) return;
    if (area < 0) {
        // The vertices must swap together with their snapped positions, or attributes would belong
        // to the wrong corners.
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    const auto toPixel = [](int64_t sub, bool high) {
        // Pixel x covers centre x * 16 + 8: the first with centre >= sub, or the last with centre <= sub.
        const int64_t shifted = sub - kSubPixels / 2;
        // Integer division truncates towards zero, so negatives need their own floor. For sub =
        // 25, shifted is 17, giving 2 as the first pixel and 1 as the last; for sub = 0 they are 0
        // and -1.
        const int64_t floorDiv = shifted >= 0 ? shifted / kSubPixels : -((-shifted + kSubPixels - 1) / kSubPixels);
        return high ? floorDiv : floorDiv + (shifted % kSubPixels != 0 ? 1 : 0);
    };
    const int64_t minX = std::max<int64_t>(target.clipX0, toPixel(std::min({X[0], X[1], X[2]}), false));
    const int64_t maxX = std::min<int64_t>(target.clipX1 - 1, toPixel(std::max({X[0], X[1], X[2]}), true));
    const int64_t minY = std::max<int64_t>(target.clipY0, toPixel(std::min({Y[0], Y[1], Y[2]}), false));
    const int64_t maxY = std::min<int64_t>(target.clipY1 - 1, toPixel(std::max({Y[0], Y[1], Y[2]}), true));
    if (minX > maxX || minY > maxY) return;

    const int64_t px = minX * kSubPixels + kSubPixels / 2, py = minY * kSubPixels + kSubPixels / 2;
    Edge edges[3] = {MakeEdge(X[1], Y[1], X[2], Y[2], px, py), MakeEdge(X[2], Y[2], X[0], Y[0], px, py),
                     MakeEdge(X[0], Y[0], X[1], Y[1], px, py)};

    // Attribute planes from the snapped corners.
    const float x0 = static_cast<float>(X[0]) / kSubPixels, y0 = static_cast<float>(Y[0]) / kSubPixels;
    const float ex1 = static_cast<float>(X[1] - X[0]) / kSubPixels, ey1 = static_cast<float>(Y[1] - Y[0]) / kSubPixels;
    const float ex2 = static_cast<float>(X[2] - X[0]) / kSubPixels, ey2 = static_cast<float>(Y[2] - Y[0]) / kSubPixels;
    const float inverseArea = 1.0f / (ex1 * ey2 - ey1 * ex2);
    const float startX = static_cast<float>(minX) + 0.5f - x0, startY = static_cast<float>(minY) + 0.5f - y0;
    // Solves for the two gradients from the differences to corner 0. Corners (0,0), (4,0), (0,4)
    // with values 0, 1, 0 give dx = 0.25, dy = 0 and 0.125 at the centre (0.5, 0.5).
    const auto plane = [&](float a0, float a1, float a2) {
        const float d1 = a1 - a0, d2 = a2 - a0;
        Plane p;
        p.dx = (d1 * ey2 - d2 * ey1) * inverseArea;
        p.dy = (d2 * ex1 - d1 * ex2) * inverseArea;
        p.at0 = a0 + p.dx * startX + p.dy * startY;
        return p;
    };
    const Plane z = plane(v[0]->invZ, v[1]->invZ, v[2]->invZ);
    const Plane r = plane(v[0]->r, v[1]->r, v[2]->r), g = plane(v[0]->g, v[1]->g, v[2]->g),
                b = plane(v[0]->b, v[1]->b, v[2]->b), a = plane(v[0]->a, v[1]->a, v[2]->a);
    const TextureView& texture = state.texture;
    const bool textured = texture.texels != nullptr;
    // u/z and v/z are linear across the screen, while u and v themselves are not.
    const Plane uz = plane(v[0]->uOverZ, v[1]->uOverZ, v[2]->uOverZ);
    const Plane vz = plane(v[0]->vOverZ, v[1]->vOverZ, v[2]->vOverZ);
    const float textureWidth = static_cast<float>(texture.width), textureHeight = static_cast<float>(texture.height);

    for (int64_t y = minY; y <= maxY; ++y) {
        // Each row starts afresh from the plane, so float rounding builds up only along a row.
        const auto row = static_cast<float>(y - minY);
        int64_t e0 = edges[0].value, e1 = edges[1].value, e2 = edges[2].value;
        float zi = z.at0 + z.dy * row, ri = r.at0 + r.dy * row, gi = g.at0 + g.dy * row, bi = b.at0 + b.dy * row;
        float ai = a.at0 + a.dy * row, ui = uz.at0 + uz.dy * row, vi = vz.at0 + vz.dy * row;
        const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(target.width);
        bool entered = false;
        for (int64_t x = minX; x <= maxX; ++x) {
            // The OR is negative as soon as one value has its sign bit set, so one test covers
            // three edges.
            if ((e0 | e1 | e2) >= 0) {
                entered = true;
                const size_t index = rowStart + static_cast<size_t>(x);
                // Depth holds 1/z, so larger is nearer; on a tie the earlier pixel stays.
                const bool visible = !state.depthTest || target.depth == nullptr || zi > target.depth[index];
                if (visible) {
                    float cr = ri, cg = gi, cb = bi;
                    bool drawn = true;
                    if (textured) {
                        // Dividing by the interpolated 1/z recovers u and v: 0.625 over 0.25 gives
                        // 2.5, which wraps to 0.5.
                        const float w = 1.0f / zi;
                        const float tu = ui * w, tv = vi * w;
                        const float fu = tu - std::floor(tu), fv = tv - std::floor(tv);
                        // A tiny negative coordinate can wrap to exactly 1.0 in float, which would
                        // index one past the last texel.
                        const int32_t tx = std::min(static_cast<int32_t>(fu * textureWidth), texture.width - 1);
                        const int32_t ty = std::min(static_cast<int32_t>(fv * textureHeight), texture.height - 1);
                        const uint32_t texel = texture.texels[static_cast<size_t>(ty) * static_cast<size_t>(texture.pitch) +
                                                              static_cast<size_t>(std::max(tx, 0))];
                        if (texture.keyed && (texel & 0x80000000u) != 0) {
                            // A keyed texel skips the depth write too, so later surfaces behind
                            // the hole can still appear.
                            drawn = false;
                        } else {
                            cr *= Channel(texel, 16);
                            cg *= Channel(texel, 8);
                            cb *= Channel(texel, 0);
                        }
                    }
                    if (drawn) {
                        uint32_t& pixel = target.pixels[index];
                        if (state.blend == Blend::kAlpha) {
                            const float alpha = std::clamp(ai, 0.0f, 1.0f);
                            cr = cr * alpha + Channel(pixel, 16) * (1 - alpha);
                            cg = cg * alpha + Channel(pixel, 8) * (1 - alpha);
                            cb = cb * alpha + Channel(pixel, 0) * (1 - alpha);
                        } else if (state.blend == Blend::kAdd) {
                            const float alpha = std::clamp(ai, 0.0f, 1.0f);
                            // The sum may pass 1; Pack clamps it.
                            cr = Channel(pixel, 16) + cr * alpha;
                            cg = Channel(pixel, 8) + cg * alpha;
                            cb = Channel(pixel, 0) + cb * alpha;
                        }
                        pixel = Pack(cr, cg, cb);
                        if (state.depthWrite && target.depth != nullptr) target.depth[index] = zi;
                    }
                }
            } else if (entered) {
                break;  // a triangle's row is one run
            }
            // Runs for uncovered and hidden pixels as well, to keep every value in step with x.
            e0 += edges[0].stepX;
            e1 += edges[1].stepX;
            e2 += edges[2].stepX;
            zi += z.dx;
            ri += r.dx;
            gi += g.dx;
            bi += b.dx;
            ai += a.dx;
            ui += uz.dx;
            vi += vz.dx;
        }
        for (Edge& e : edges) e.value += e.stepY;
    }
}

}  // namespace solidwerk
