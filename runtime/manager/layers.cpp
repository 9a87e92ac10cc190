// The drawing layers: cleared 32-bit surfaces made on first use, the
// rectangles painted since the last present, drawing a picture object into
// its layer and composing the layers for the player window.
#include "manager/layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "base/export_guard.h"
#include "manager/internal.h"
#include "video/video.h"

namespace pqmgr {
namespace {

// Keeps the drawing layers, draws objects into them and merges them into one picture for the
// player window. DrawObject, PaintObject and Paint feed a single dirty region; Present composes
// and shows the layers when that region holds something, then empties it. The region does not
// record which layer a rectangle came from. All of this lives in one static state without a lock,
// so calls must come from one thread. Layer records handed out point into this state and die with
// ReleaseLayers.
struct Layer {
    LayerRecord record{};
    std::vector<uint32_t> pixels;
};

struct LayerState {
    // A slot stays null until LayerAt is asked for that number; the pointer keeps each record at a
    // fixed address.
    std::array<std::unique_ptr<Layer>, kPqLayerCount> layers;
    DirtyRegion dirty;
    // Kept between presents so that its memory is reused.
    std::vector<uint32_t> composed;
};

LayerState& Layers() {
    static LayerState state;
    return state;
}

LayerRecord* LayerAt(int32_t number) {
    if (number < 0 || number >= kPqLayerCount) return nullptr;
    std::unique_ptr<Layer>& layer = Layers().layers[static_cast<size_t>(number)];
    if (!layer) {
        auto made = std::make_unique<Layer>();
        made->pixels.assign(size_t{kPqLayerWidth} * kPqLayerHeight, PQ_PIXEL_CLEARED);
        // The record points into the vector's buffer, so pixels must not be resized afterwards.
        // The layer is stored only once complete: if an allocation throws, the slot stays empty
        // and the next call tries again.
        made->record = {made->pixels.data(), kPqLayerWidth, kPqLayerHeight, kPqLayerWidth * 4, number};
        layer = std::move(made);
    }
    return &layer->record;
}

// The comparisons include equality, so touching edges count: {0, 0, 10, 10} and {10, 0, 5, 10}
// join because 10 <= 10.
bool Overlaps(const DirtyRect& a, const DirtyRect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// The bounding rectangle, which can cover pixels of neither: {0, 0, 10, 10} and {5, 5, 10, 10}
// give {0, 0, 15, 15}.
DirtyRect Union(const DirtyRect& a, const DirtyRect& b) {
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// The rectangle an object covers in its layer.
DirtyRect PlaceOf(const PqObject& object) {
    const PqObjectInfo* info = object.info;
    // An empty rectangle, which DirtyRegion::Add refuses.
    if (info == nullptr) return {};
    return {static_cast<int32_t>(object.position[0]), static_cast<int32_t>(object.position[1]), info->imageWidth,
            info->imageHeight};
}

}  // namespace

bool DirtyRegion::Add(DirtyRect rect, int32_t width, int32_t height) {
    // The edges are computed in 64 bits because x + width may not fit in 32. In a 640 x 480 layer,
    // {-10, 5, 30, 20} is clipped to left 0 and right 20, giving {0, 5, 20, 20}.
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, height);
    if (rect.width <= 0 || rect.height <= 0 || left >= right || top >= bottom) return false;
    DirtyRect clipped{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                      static_cast<int32_t>(bottom - top)};
    // Merging can make a rectangle reach others it did not touch before, so
    // the merge runs until nothing more joins.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (Overlaps(*it, clipped)) {
                clipped = Union(*it, clipped);
                rects_.erase(it);
                merged = true;
                // The erase invalidates the iterator, so the search starts again with the grown
                // rectangle. Each merge removes one entry, so the loop ends.
                break;
            }
        }
    }
    rects_.push_back(clipped);
    // The seventeenth separate rectangle folds the list into one.
    if (rects_.size() > kPqMaxDirtyRects) {
        DirtyRect bounds = rects_.front();
        for (const DirtyRect& r : rects_) bounds = Union(bounds, r);
        rects_.assign(1, bounds);
    }
    return true;
}

void PaintObject(const PqObject& object) {
    const DirtyRect place = PlaceOf(object);
    Layers().dirty.Add(place, kPqLayerWidth, kPqLayerHeight);
}

// Runs the update first because it selects the frame, then clips that frame against both its
// buffer and the layer, copies the visible pixels and marks only the copied area.
void DrawObject(PqObject& object) {
    if (object.hidden != 0 || object.info == nullptr) return;
    if (object.info->update != nullptr) object.info->update(&object);
    const PqObjectInfo* info = object.info;  // the update may have replaced it
    if (info == nullptr || info->pixels == nullptr) return;
    LayerRecord* layer = LayerAt(object.layer);
    if (layer == nullptr) return;
    // A script can place an object anywhere a float reaches: the clipping
    // is done in 64 bits, so only the part on the layer is ever touched.
    const float fx = object.position[0];
    const float fy = object.position[1];
    // NaN passes through clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(fx) || std::isnan(fy)) return;  // nowhere
    // 2147483520 is the largest float below 2^31, so the clamped value always fits in 32 bits.
    const int64_t x = static_cast<int64_t>(std::clamp(fx, -2147483648.0f, 2147483520.0f));
    const int64_t y = static_cast<int64_t>(std::clamp(fy, -2147483648.0f, 2147483520.0f));
    const int64_t frameWidth = std::min(info->imageWidth, info->width);
    // Limits the frame to the rows the buffer still has: height 300, offset 200 and frame height
    // 150 leave 100 rows.
    const int64_t frameHeight = std::min(info->imageHeight, info->height - info->frameOffset);
    // These bounds are in frame coordinates. A frame 50 wide at x = -20 gets left 20 and right 50,
    // which land on layer columns 0 to 29.
    const int64_t left = std::max<int64_t>(0, -x);
    const int64_t top = std::max<int64_t>(0, -y);
    const int64_t right = std::min<int64_t>(frameWidth, layer->width - x);
    const int64_t bottom = std::min<int64_t>(frameHeight, layer->height - y);
    if (info->frameOffset < 0 || left >= right || top >= bottom) return;
    for (int64_t row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(info->pixels) +
                                                             (info->frameOffset + row) * info->pitchBytes);
        uint32_t* to = layer->pixels + (y + row) * (layer->pitchBytes / 4) + x;
        for (int64_t column = left; column < right; ++column) {
            // Cleared pixels are skipped, so the layer keeps what it held there.
            if ((from[column] & PQ_PIXEL_CLEARED) == 0) to[column] = from[column];
        }
    }
    // Clipped to the layer, every edge fits in 32 bits.
    Layers().dirty.Add({static_cast<int32_t>(x + left), static_cast<int32_t>(y + top), static_cast<int32_t>(right - left),
                        static_cast<int32_t>(bottom - top)},
                       layer->width, layer->height);
}

// Pixels written straight into a layer reach the window only if something was also marked, for
// instance through Paint.
void Present() {
    LayerState& state = Layers();
    if (state.dirty.Rects().empty()) return;
    state.composed.resize(size_t{kPqLayerWidth} * kPqLayerHeight);
    ComposeLayers(state.composed.data(), kPqLayerWidth, kPqLayerHeight, kPqLayerWidth * 4);
    // The window takes the whole picture; the rectangles only decide
    // whether there is anything to show.
    VideoShowBuffer(state.composed.data(), kPqLayerWidth, kPqLayerHeight, kPqLayerWidth * 4);
    state.dirty.Clear();
}

// Every LayerRecord pointer given out before is invalid after this; LayerAt makes fresh cleared
// layers on demand.
void ReleaseLayers() {
    LayerState& state = Layers();
    for (auto& layer : state.layers) layer.reset();
    state.dirty.Clear();
    state.composed.clear();
    state.composed.shrink_to_fit();
}

}  // namespace pqmgr

using base::GuardExport;

extern "C" {

PQMGR_API LayerRecord* GetCurrentLayerAddr(void) {
    return GuardExport<LayerRecord*>(nullptr, [] { return pqmgr::LayerAt(GetCurrentLayer()); });
}

PQMGR_API LayerRecord* GetLayerAddr(int32_t number) {
    return GuardExport<LayerRecord*>(nullptr, [number] { return pqmgr::LayerAt(number); });
}

PQMGR_API int32_t Paint(LayerRecord* layer, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (layer == nullptr) return 0;
    return GuardExport<int32_t>(0, [&] {
        return pqmgr::Layers().dirty.Add({x, y, width, height}, layer->width, layer->height) ? 1 : 0;
    });
}

// Returns the full count even when capacity is smaller, so a null rects just asks for the count.
// Rectangle 2 fills words 8 to 11.
PQMGR_API int32_t GetDirtyRects(int32_t* rects, int32_t capacity) {
    const std::vector<pqmgr::DirtyRect>& dirty = pqmgr::Layers().dirty.Rects();
    for (int32_t i = 0; rects != nullptr && i < capacity && i < static_cast<int32_t>(dirty.size()); ++i) {
        const pqmgr::DirtyRect& r = dirty[static_cast<size_t>(i)];
        rects[4 * i] = r.x;
        rects[4 * i + 1] = r.y;
        rects[4 * i + 2] = r.width;
        rects[4 * i + 3] = r.height;
    }
    return static_cast<int32_t>(dirty.size());
}

// Writes only the 640 x 480 area; in a wider buffer the remaining columns stay untouched.
PQMGR_API int32_t ComposeLayers(uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    if (pixels == nullptr || width < kPqLayerWidth || height < kPqLayerHeight || pitchBytes < width * 4) return 0;
    const pqmgr::LayerState& state = pqmgr::Layers();
    for (int32_t row = 0; row < kPqLayerHeight; ++row) {
        uint32_t* to = pixels + int64_t{row} * (pitchBytes / 4);
        std::fill_n(to, kPqLayerWidth, 0u);
        // Higher numbers come later and overwrite lower ones, so the last layer is on top. Layers
        // not yet made are skipped, not created.
        for (const auto& layer : state.layers) {
            if (!layer) continue;
            const uint32_t* from = layer->pixels.data() + int64_t{row} * kPqLayerWidth;
            for (int32_t column = 0; column < kPqLayerWidth; ++column) {
                if ((from[column] & PQ_PIXEL_CLEARED) == 0) to[column] = from[column];
            }
        }
    }
    return 1;
}

PQMGR_API void DefaultCallBackPreRender(PqObject* object, int32_t /*reserved*/) {
    if (object != nullptr) GuardExport([object] { pqmgr::DrawObject(*object); });
}

PQMGR_API void DefaultCallBackRender(PqObject* object) {
    if (object != nullptr) GuardExport([object] { pqmgr::DrawObject(*object); });
}

// A refresh other than 1 only checks the id. The place is marked even for a hidden object, and no
// pixels are drawn.
PQMGR_API int32_t SetRefresh(PqObjectId id, int32_t refresh) {
    const PqObject* object = pqmgr::Objects().Find(id);
    if (object == nullptr) return 0;
    if (refresh == 1) GuardExport([object] { pqmgr::PaintObject(*object); });
    return 1;
}

}  // extern "C"
