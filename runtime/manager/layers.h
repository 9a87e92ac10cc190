// The drawing layers and their dirty rectangles inside the manager.
#ifndef ORBELIN_RUNTIME_MANAGER_LAYERS_H
#define ORBELIN_RUNTIME_MANAGER_LAYERS_H

#include <cstdint>
#include <vector>

#include "manager/manager.h"

namespace pqmgr {

struct DirtyRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const DirtyRect&) const = default;
};

// Rectangles waiting to be shown, clipped to the layer, merged where they
// overlap or touch, and held to at most kPqMaxDirtyRects (past that they
// become their bounding rectangle). Knows nothing of pixels.
class DirtyRegion {
public:
    // false when nothing of the rectangle lies inside width x height.
    bool Add(DirtyRect rect, int32_t width, int32_t height);
    void Clear() { rects_.clear(); }
    [[nodiscard]] const std::vector<DirtyRect>& Rects() const { return rects_; }

private:
    std::vector<DirtyRect> rects_;
};

// Draws the object's current frame at its position into its layer and marks
// the place; hidden objects and objects without pixels draw nothing.
void DrawObject(PqObject& object);
// Marks the object's place in its layer.
void PaintObject(const PqObject& object);
// Shows the layers in the player window when anything was painted, and
// forgets the painted rectangles.
void Present();
// Frees the layers and forgets the painted rectangles.
void ReleaseLayers();

}  // namespace pqmgr

#endif
