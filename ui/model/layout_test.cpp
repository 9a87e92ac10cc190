/*
 * Checks the placement arithmetic with plain rectangles and no windows. The ArrangeAligned tests
 * cover stacking order, controls left out of the layout and a parent that is too small; the others
 * cover anchors and splitter limits.
 */
#include "ui/model/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

TEST(ArrangeAligned, LaysOutAnEditorWindow) {
    // Left panel, splitter, status bar, output memo with its splitter, and
    // the page control in the rest: the main window's arrangement.
    const std::vector<AlignedControl> controls = {
        {Align::Left, {0, 0, 118, 10}},     // left panel
        {Align::Left, {200, 0, 3, 10}},     // splitter, right of the panel
        {Align::Client, {0, 0, 5, 5}},      // pages
        {Align::Bottom, {0, 500, 10, 2}},   // splitter above the memo
        {Align::Bottom, {0, 600, 10, 74}},  // output memo
        {Align::Bottom, {0, 700, 10, 19}},  // status bar, lowest
    };
    // The bottom positions given above lie outside this client area and serve only to order the
    // controls. The status bar takes 444 - 19 = 425, the memo 425 - 74 = 351 and its splitter 351
    // - 2 = 349, which is the height left for the panel, the side splitter and the pages.
    const auto placed = ArrangeAligned({0, 0, 616, 444}, controls);
    EXPECT_EQ(placed[5], (Rect{0, 425, 616, 19}));
    EXPECT_EQ(placed[4], (Rect{0, 351, 616, 74}));
    EXPECT_EQ(placed[3], (Rect{0, 349, 616, 2}));
    EXPECT_EQ(placed[0], (Rect{0, 0, 118, 349}));
    EXPECT_EQ(placed[1], (Rect{118, 0, 3, 349}));
    // The panel and splitter use 118 + 3 = 121 pixels, which leaves 616 - 121 = 495.
    EXPECT_EQ(placed[2], (Rect{121, 0, 495, 349}));
}

// The hidden Top control also reserves no room, so the Client control gets the full area.
TEST(ArrangeAligned, HiddenAndUnalignedControlsKeepTheirPlace) {
    const std::vector<AlignedControl> controls = {
        {Align::Top, {0, 0, 0, 30}, false},
        {Align::None, {5, 6, 7, 8}},
        {Align::Client, {}},
    };
    const auto placed = ArrangeAligned({0, 0, 100, 100}, controls);
    EXPECT_EQ(placed[0], (Rect{0, 0, 0, 30}));
    EXPECT_EQ(placed[1], (Rect{5, 6, 7, 8}));
    EXPECT_EQ(placed[2], (Rect{0, 0, 100, 100}));
}

TEST(ArrangeAligned, TooLittleRoomGivesEmptyRatherThanNegativeSizes) {
    const std::vector<AlignedControl> controls = {
        {Align::Top, {0, 0, 0, 80}},
        {Align::Bottom, {0, 0, 0, 80}},
        {Align::Client, {}},
    };
    // Top takes 80 of the 100 pixels, Bottom is cut to the remaining 20, and the Client control
    // ends up with height 0.
    const auto placed = ArrangeAligned({0, 0, 50, 100}, controls);
    EXPECT_EQ(placed[0], (Rect{0, 0, 50, 80}));
    EXPECT_EQ(placed[1], (Rect{0, 80, 50, 20}));
    EXPECT_EQ(placed[2], (Rect{0, 80, 50, 0}));
}

TEST(ApplyAnchors, FollowsTheAnchoredEdges) {
    const Rect edit{11, 30, 246, 21};
    // The parent grows by 100 in width and 50 in height, so stretched, moved and centred results
    // differ from each other.
    const Size before{267, 100}, after{367, 150};
    struct Case {
        Anchors anchors;
        Rect want;
    };
    const Case cases[] = {
        {{true, true, false, false}, edit},
        {{true, true, true, false}, {11, 30, 346, 21}},
        {{false, true, true, false}, {111, 30, 246, 21}},
        {{true, true, true, true}, {11, 30, 346, 71}},
        {{false, false, false, false}, {61, 55, 246, 21}},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyAnchors(edit, c.anchors, before, after), c.want);
}

// In order: a free drag, a stop at the control's minimum, a stop at 518 - 100 = 418, and 168
// pixels in all, too few for two minimums of 100.
TEST(SplitterNewSize, KeepsBothSidesAtTheMinimum) {
    EXPECT_EQ(SplitterNewSize(118, 400, 30, 100), 148);
    EXPECT_EQ(SplitterNewSize(118, 400, -50, 100), 100);
    EXPECT_EQ(SplitterNewSize(118, 400, 500, 100), 418);
    EXPECT_EQ(SplitterNewSize(118, 50, 10, 100), 118);  // no room for both: no jump
}

}  // namespace
}  // namespace ui
