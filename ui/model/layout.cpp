// Align layout in the order the toolkit's forms have always used, so a form
// described as "left panel, splitter, client page control, bottom memo"
// comes out as described.
#include "ui/model/layout.h"

#include <algorithm>

namespace ui {
namespace {

// Distance from the control's edge to the parent edge it is aligned to,
// for ordering controls of one edge.
int EdgeOrder(Align align, const Rect& r) {
    // Only the order of these values counts. Bottom and right edges are negated so that the
    // control furthest out sorts first: bottoms of 719 and 674 give -719 and -674, which puts the
    // 719 one at the edge.
    switch (align) {
        case Align::Top:
            return r.top;
        case Align::Bottom:
            return -r.Bottom();
        case Align::Left:
            return r.left;
        case Align::Right:
            return -r.Right();
        default:
            return 0;
    }
}

}  // namespace

// Works through the edges in kOrder, with space holding the part of the client area not yet taken.
// Results sit at the same index as their controls, whatever order they are placed in.
std::vector<Rect> ArrangeAligned(const Rect& client, std::span<const AlignedControl> controls) {
    std::vector<Rect> result;
    result.reserve(controls.size());
    // Starting from the current bounds leaves hidden and Align::None controls as they were, since
    // no group picks them up.
    for (const AlignedControl& c : controls) result.push_back(c.bounds);

    Rect space = client;
    constexpr Align kOrder[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align align : kOrder) {
        std::vector<size_t> group;
        for (size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].visible && controls[i].align == align) group.push_back(i);
        }
        // Must be stable so that controls with equal positions stay in the order given.
        std::stable_sort(group.begin(), group.end(), [&](size_t a, size_t b) {
            return EdgeOrder(align, controls[a].bounds) < EdgeOrder(align, controls[b].bounds);
        });
        for (size_t i : group) {
            Rect r = controls[i].bounds;
            switch (align) {
                case Align::Top:
                    r = {space.left, space.top, space.width, std::min(r.height, space.height)};
                    space.top += r.height;
                    space.height -= r.height;
                    break;
                case Align::Bottom:
                    // Clamped before the position is worked out, because the top is measured back
                    // from the lower edge. With 20 pixels left, a height of 80 becomes 20.
                    r.height = std::min(r.height, space.height);
                    r = {space.left, space.Bottom() - r.height, space.width, r.height};
                    space.height -= r.height;
                    break;
                case Align::Left:
                    r = {space.left, space.top, std::min(r.width, space.width), space.height};
                    space.left += r.width;
                    space.width -= r.width;
                    break;
                case Align::Right:
                    r.width = std::min(r.width, space.width);
                    r = {space.Right() - r.width, space.top, r.width, space.height};
                    space.width -= r.width;
                    break;
                case Align::Client:
                    // Space is not reduced here, so several Client controls all get the same
                    // rectangle and overlap.
                    r = space;
                    break;
                case Align::None:
                    break;
            }
            r.width = std::max(r.width, 0);
            r.height = std::max(r.height, 0);
            result[i] = r;
        }
    }
    return result;
}

// Treats the two axes separately. With only the near edge anchored, no branch applies and position
// and size stay. When the parent grows by 100 in width, left and right together add 100 to the
// width, right alone moves the control by 100, and neither moves it by 50.
Rect ApplyAnchors(const Rect& bounds, const Anchors& anchors, Size oldSize, Size newSize) {
    Rect r = bounds;
    const int dx = newSize.width - oldSize.width;
    const int dy = newSize.height - oldSize.height;
    if (anchors.left && anchors.right) {
        r.width = std::max(0, r.width + dx);
    } else if (anchors.right) {
        r.left += dx;
    } else if (!anchors.left) {
        // Integer division drops the half pixel towards zero, so a change of 5 moves the control
        // by 2.
        r.left += dx / 2;
    }
    if (anchors.top && anchors.bottom) {
        r.height = std::max(0, r.height + dy);
    } else if (anchors.bottom) {
        r.top += dy;
    } else if (!anchors.top) {
        r.top += dy / 2;
    }
    return r;
}

int SplitterNewSize(int controlSize, int spaceLeft, int delta, int minSize) {
    // The drag only shifts the border between the two sides, so their sum is fixed. For 118 and
    // 400 with a minimum of 100, the total is 518 and the control may range from 100 to 418.
    const int total = controlSize + spaceLeft;
    int wanted = controlSize + delta;
    wanted = std::min(wanted, total - minSize);
    wanted = std::max(wanted, minSize);
    // When the two sides cannot both get minSize, the control keeps what it
    // had rather than jump.
    if (total < 2 * minSize) return controlSize;
    return wanted;
}

}  // namespace ui
