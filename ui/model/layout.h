// The arithmetic of control placement: aligned controls that fill the
// edges and the rest of their parent, anchored controls that follow the
// parent's edges, and splitters that resize the control beside them. The
// window side feeds it rectangles and applies what comes back.
#ifndef ORBELIN_UI_MODEL_LAYOUT_H
#define ORBELIN_UI_MODEL_LAYOUT_H

#include <span>
#include <vector>

namespace ui {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Contains(Point p) const { return p.x >= left && p.x < Right() && p.y >= top && p.y < Bottom(); }
    bool operator==(const Rect&) const = default;
};

// Where a control goes in its parent's client area.
enum class Align { None, Top, Bottom, Left, Right, Client };

// The parent edges a control that is not aligned keeps its distance to.
// Left and right both set: the control stretches with the parent's width;
// neither: it keeps its place relative to the middle.
struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
    bool operator==(const Anchors&) const = default;
};

struct AlignedControl {
    Align align = Align::None;
    Rect bounds;  // current bounds; width counts for Left/Right, height for Top/Bottom
    bool visible = true;
};

// The bounds of each control after aligning them in the client rectangle.
// Edges are filled in the order top, bottom, left, right, client; controls
// of the same edge keep the order of their current position (nearest the
// edge first), ties in the order given. A Client control takes what is
// left; sizes never go below 0. Hidden and unaligned controls keep their
// bounds.
std::vector<Rect> ArrangeAligned(const Rect& client, std::span<const AlignedControl> controls);

// The bounds of an anchored control after its parent's client size changed
// from oldSize to newSize.
Rect ApplyAnchors(const Rect& bounds, const Anchors& anchors, Size oldSize, Size newSize);

// A splitter sits beside the control it resizes (the one aligned to the same
// edge just before it). Dragging it by delta pixels (towards the parent's
// middle is positive) changes that control's size, limited so that both the
// control and the space left for the client control keep at least minSize.
// spaceLeft is the current size of the client control along the drag.
int SplitterNewSize(int controlSize, int spaceLeft, int delta, int minSize);

}  // namespace ui

#endif
