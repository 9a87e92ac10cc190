// Viewports: a surface of 32-bit pixels with its depth buffer, scissor,
// camera and effect materials, and the supersampling buffer that drawing
// goes to while supersampling is on, averaged down into the surface.
#include <algorithm>
#include <cmath>

#include "solidwerk/items.h"
#include "solidwerk/render_target.h"
#include "solidwerk/solidwerk.h"

using solidwerk::ItemOf;
using solidwerk::ViewportItem;

namespace {

// Manages the memory a picture is drawn into: the caller's surface, a depth buffer and, while
// supersampling is on, a larger pair of colour and depth buffers. The setters change the flags,
// scissor and buffers, and TargetOf turns that state into the plain pointers, sizes and clip edges
// that drawing uses. With supersampling on, drawing lands in the large buffer and reaches the
// surface when DownSampleAAViewport is called, so that call comes after the drawing. Callers hold
// a pointer to the head inside a ViewportItem, and ItemOf leads back to the whole item.
int32_t RoundToPixel(float value, int32_t limit) {
    if (!(value > 0)) return 0;  // NaN included
    // Tested before the cast, because converting a float beyond the range of int32_t is undefined;
    // infinity ends here too.
    if (value >= static_cast<float>(limit)) return limit;
    return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace

namespace solidwerk {

// The result borrows the viewport's buffers. Fetch it again after a change of supersampling or
// depth state, since those can move or free the memory behind it.
RenderTarget TargetOf(ViewportItem& viewport) {
    RenderTarget target;
    const int32_t k = viewport.superSample;
    const bool super = k > 1 && !viewport.superPixels.empty();
    target.scale = super ? k : 1;
    target.width = viewport.width * target.scale;
    target.height = viewport.height * target.scale;
    target.pixels = super ? viewport.superPixels.data() : viewport.surface;
    const bool depthOn = (viewport.head.flags & kSwViewportDepth) != 0;
    std::vector<float>& depth = super ? viewport.superDepth : viewport.depth;
    // A null depth pointer tells of depth switched off, even though the buffer itself may still
    // exist.
    target.depth = depthOn && !depth.empty() ? depth.data() : nullptr;
    // Rounded in surface pixels first and scaled after, so a clip edge falls between whole blocks
    // of samples: 100.4 at scale 2 becomes 100, then 200, where scaling first would give 201 and
    // split a pixel.
    target.clipX0 = RoundToPixel(viewport.scissor[0], viewport.width) * target.scale;
    target.clipX1 = RoundToPixel(viewport.scissor[1], viewport.width) * target.scale;
    target.clipY0 = RoundToPixel(viewport.scissor[2], viewport.height) * target.scale;
    target.clipY1 = RoundToPixel(viewport.scissor[3], viewport.height) * target.scale;
    return target;
}

}  // namespace solidwerk

extern "C" {

// The surface is borrowed, not copied: it must hold width x height pixels and outlive the drawing.
// Bad sizes, a null surface or a failed allocation give null.
SwViewport* CreateViewport(uint32_t* surface, int32_t width, int32_t height, int32_t /*flags*/,
                           int32_t /*reserved*/) {
    if (surface == nullptr || width < 1 || height < 1 || width > kSwMaxViewportSide || height > kSwMaxViewportSide) {
        return nullptr;
    }
    return solidwerk::OrOnFailure(
        [&]() -> SwViewport* {
            auto viewport = std::make_unique<ViewportItem>();
            viewport->surface = surface;
            viewport->width = width;
            viewport->height = height;
            viewport->depth.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
            viewport->scissor[1] = static_cast<float>(width);
            viewport->scissor[3] = static_cast<float>(height);
            SwViewport& head = viewport->head;
            head.flags = kSwViewportClear | kSwViewportDepth | kSwViewportClearDepth;
            head.right = static_cast<float>(width);
            head.bottom = static_cast<float>(height);
            head.centerX = static_cast<float>(width) / 2;
            head.centerY = static_cast<float>(height) / 2;
            solidwerk::Live().viewports.reserve(solidwerk::Live().viewports.size() + 1);
            // The item joins the live list while unique_ptr still owns it, so a throw from growing
            // the list frees it. Ownership passes to the caller's handle only with release.
            solidwerk::Live().viewports.push_back(viewport.get());
            return &viewport.release()->head;
        },
        static_cast<SwViewport*>(nullptr));
}

// Meshes and scenes keep bare pointers to viewports, so the live ones are searched and cleared
// before the item is freed at the end of the function.
void DeleteViewport(SwViewport* handle) {
    if (handle == nullptr) return;
    ViewportItem* viewport = ItemOf(handle);
    for (solidwerk::MeshItem* mesh : solidwerk::Live().meshes) {
        if (mesh->viewport == handle) mesh->viewport = nullptr;
    }
    for (solidwerk::SceneItem* scene : solidwerk::Live().scenes) {
        if (scene->head.viewport == handle) scene->head.viewport = nullptr;
    }
    solidwerk::Forget(solidwerk::Live().viewports, viewport);
    std::unique_ptr<ViewportItem> owned(viewport);
}

void SetViewportCamera(SwViewport* viewport, SwCamera* camera) {
    if (viewport != nullptr) viewport->camera = camera;
}

SwCamera* GetViewportCamera(const SwViewport* viewport) {
    return viewport != nullptr ? viewport->camera : nullptr;
}

// 1 a buffer of the caller's that the viewport owns (an off-screen picture),
// 2 a window onto the layer's pixels.
void SetViewportType(SwViewport* handle, int32_t type) {
    if (handle == nullptr || (type != 1 && type != 2)) return;
    ItemOf(handle)->type = type;
    if (type == 1) {
        handle->flags |= kSwViewportOwnBuffer;
    } else {
        handle->flags &= ~static_cast<uint32_t>(kSwViewportOwnBuffer);
    }
}

// Switching off drops only the flag and keeps the buffers. Switching on again at the same size
// keeps their old values, so clear the depth before drawing. The flag is set after both buffers
// have their size; if one cannot be had, depth stays as it was.
void SetViewportDepthState(SwViewport* handle, int32_t on) {
    if (handle == nullptr) return;
    ViewportItem* viewport = ItemOf(handle);
    if (on == 0) {
        handle->flags &= ~static_cast<uint32_t>(kSwViewportDepth);
        return;
    }
    const size_t pixels = static_cast<size_t>(viewport->width) * static_cast<size_t>(viewport->height);
    const size_t k = static_cast<size_t>(viewport->superSample);
    const bool ready = solidwerk::OrOnFailure(
        [&] {
            viewport->depth.resize(pixels, 0.0f);
            if (k > 1) viewport->superDepth.resize(pixels * k * k, 0.0f);
            return true;
        },
        false);
    if (ready) handle->flags |= kSwViewportDepth;
}

// state 0 off, 1 two samples a side, 2 four. A buffer that cannot be made
// leaves the viewport as it was.
void SetViewportSuperSampleState(SwViewport* handle, int32_t state) {
    if (handle == nullptr || state < 0 || state > 2) return;
    ViewportItem* viewport = ItemOf(handle);
    const int32_t k = state == 0 ? 1 : (state == 1 ? 2 : 4);
    const int64_t side = static_cast<int64_t>(viewport->width) * k;
    // Worked out in 64 bits before anything is allocated: 640 x 480 at four a side is 2560 x 1920
    // = 4,915,200 samples. The limit is not applied to k = 1, so switching off is never refused
    // for size.
    const int64_t pixels = solidwerk::CheckedArea(side, static_cast<int64_t>(viewport->height) * k,
                                                  kSwMaxSuperSampledPixels);
    if (k > 1 && (pixels < 0 || pixels > kSwMaxSuperSampledPixels)) return;
    const bool ready = solidwerk::OrOnFailure(
        [&] {
            if (k == 1) {
                // Swapping with an empty vector gives the memory back; clear() would keep the
                // capacity.
                std::vector<uint32_t>().swap(viewport->superPixels);
                std::vector<float>().swap(viewport->superDepth);
            } else {
                // Both buffers are built before either is swapped in, so a failure on the second
                // leaves the old pair matched. Samples drawn earlier are dropped.
                std::vector<uint32_t> superPixels(static_cast<size_t>(pixels), handle->backColor);
                std::vector<float> superDepth(static_cast<size_t>(pixels), 0.0f);
                viewport->superPixels.swap(superPixels);
                viewport->superDepth.swap(superDepth);
            }
            return true;
        },
        false);
    if (!ready) return;
    viewport->superSample = k;
    handle->flags &= ~static_cast<uint32_t>(kSwViewportSuperSample2 | kSwViewportSuperSample4);
    if (k == 2) handle->flags |= kSwViewportSuperSample2;
    if (k == 4) handle->flags |= kSwViewportSuperSample4;
    // The swap changed the storage, so the address in the head has to be set anew.
    handle->superSampleBuffer = viewport->superPixels.empty() ? nullptr : viewport->superPixels.data();
}

// The order is left, right, top, bottom, not two corners. Values are stored as given; TargetOf
// rounds and clamps them, with NaN becoming 0.
void SetViewportScissor(SwViewport* viewport, float x0, float x1, float y0, float y1) {
    if (viewport == nullptr) return;
    float* scissor = ItemOf(viewport)->scissor;
    scissor[0] = x0;
    scissor[1] = x1;
    scissor[2] = y0;
    scissor[3] = y1;
}

// Points at the live array, so later calls to SetViewportScissor show through it.
const float* GetViewportScissor(const SwViewport* viewport) {
    return viewport != nullptr ? ItemOf(viewport)->scissor : nullptr;
}

// Slot 0 the pre-effect material, 1 the post-effect one.
void SetViewportMaterial(SwViewport* viewport, SwMaterial* material, int32_t slot) {
    if (viewport == nullptr) return;
    if (slot == 0) viewport->preEffect = material;
    if (slot == 1) viewport->postEffect = material;
}

SwMaterial* GetViewportMaterial(SwViewport* viewport, int32_t slot) {
    if (viewport == nullptr) return nullptr;
    if (slot == 0) return viewport->preEffect;
    if (slot == 1) return viewport->postEffect;
    return nullptr;
}

// Clears both depth buffers whatever the current mode. An empty one is simply passed over.
void ClearViewportDepthBuffer(SwViewport* handle, int32_t /*reserved*/) {
    if (handle == nullptr) return;
    ViewportItem* viewport = ItemOf(handle);
    std::fill(viewport->depth.begin(), viewport->depth.end(), 0.0f);
    std::fill(viewport->superDepth.begin(), viewport->superDepth.end(), 0.0f);
}

// Resets colour samples alone; their depth needs ClearViewportDepthBuffer.
void ClearViewportAABuffer(SwViewport* handle) {
    if (handle == nullptr) return;
    ViewportItem* viewport = ItemOf(handle);
    std::fill(viewport->superPixels.begin(), viewport->superPixels.end(), handle->backColor);
}

// Each surface pixel becomes the rounded mean of its k x k samples.
void DownSampleAAViewport(SwViewport* handle) {
    if (handle == nullptr) return;
    ViewportItem* viewport = ItemOf(handle);
    const int32_t k = viewport->superSample;
    if (k < 2 || viewport->superPixels.empty()) return;
    const size_t superWidth = static_cast<size_t>(viewport->width) * static_cast<size_t>(k);
    // 4 or 16 samples. The largest sum is 16 x 255 = 4080, far inside uint32_t.
    const uint32_t count = static_cast<uint32_t>(k * k);
    for (int32_t y = 0; y < viewport->height; ++y) {
        for (int32_t x = 0; x < viewport->width; ++x) {
            uint32_t red = 0, green = 0, blue = 0;
            for (int32_t sy = 0; sy < k; ++sy) {
                // For pixel (3, 1) at k = 2 and width 640, the first sample is 2 x 1280 + 6 =
                // 2566.
                const uint32_t* row = viewport->superPixels.data() +
                                      (static_cast<size_t>(y * k + sy)) * superWidth + static_cast<size_t>(x * k);
                for (int32_t sx = 0; sx < k; ++sx) {
                    red += row[sx] >> 16 & 0xFF;
                    green += row[sx] >> 8 & 0xFF;
                    blue += row[sx] & 0xFF;
                }
            }
            // Adding half the count rounds to nearest: a sum of 10 over 4 samples gives 12 / 4 =
            // 3, where plain division gives 2. The top byte is written as 0.
            viewport->surface[static_cast<size_t>(y) * static_cast<size_t>(viewport->width) + static_cast<size_t>(x)] =
                (red + count / 2) / count << 16 | (green + count / 2) / count << 8 | (blue + count / 2) / count;
        }
    }
}

}  // extern "C"
