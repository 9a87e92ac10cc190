/*
 * Checks the frame decisions with plain values, so no window is needed. The panel and tab tests
 * run several steps on one object, each step starting from the state the previous one left, so
 * their order matters. The drawing test compares exact pixel positions for one sample rectangle.
 */
#include "editor/shell/frame_panels.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// One preferences record goes through start-up, Left, Hide and Right. The width of 150 set at the
// beginning must come through all four.
TEST(LeftPanel, MovesLeftRightAndHidesKeepingItsWidthAndSide) {
    FramePrefs prefs;
    prefs.leftPanelOnRight = true;
    prefs.leftPanelWidthPx = 150;
    const LeftPanelPlacement atStart = StartupLeftPanel(prefs, 800);
    EXPECT_EQ(atStart.align, ui::Align::Right);
    // 800 - 150 - 3 is 647, the three being the splitter's own width.
    EXPECT_EQ(atStart.splitterLeftPx, 800 - 150 - 3);  // at the panel's left edge
    EXPECT_EQ(atStart.checked, BrowserChoice::kRight);

    const LeftPanelPlacement left = ChooseLeftPanel(BrowserChoice::kLeft, prefs, 800);
    EXPECT_TRUE(left.shown);
    EXPECT_EQ(left.align, ui::Align::Left);
    EXPECT_EQ(left.splitterLeftPx, 150);  // at the panel's right edge
    EXPECT_FALSE(prefs.leftPanelOnRight);

    const LeftPanelPlacement hidden = ChooseLeftPanel(BrowserChoice::kHide, prefs, 800);
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(hidden.checked, BrowserChoice::kHide);
    EXPECT_FALSE(prefs.leftPanelVisible);
    // The Left choice before it cleared this flag, so Hide must leave it false rather than restore
    // the right side from the start.
    EXPECT_FALSE(prefs.leftPanelOnRight);  // Hide keeps the side

    const LeftPanelPlacement right = ChooseLeftPanel(BrowserChoice::kRight, prefs, 800);
    EXPECT_TRUE(right.shown);
    EXPECT_EQ(right.align, ui::Align::Right);
    // Choosing a side also undoes the earlier Hide in the preferences, not just in the returned
    // placement.
    EXPECT_TRUE(prefs.leftPanelVisible);
    EXPECT_EQ(prefs.leftPanelWidthPx, 150);
}

TEST(LeftPanel, StartsHiddenWithOnlyHideChecked) {
    FramePrefs prefs;
    prefs.leftPanelVisible = false;
    const LeftPanelPlacement placement = StartupLeftPanel(prefs, 640);
    EXPECT_FALSE(placement.shown);
    EXPECT_EQ(placement.checked, BrowserChoice::kHide);
    // The default side is still reported while the panel is hidden.
    EXPECT_EQ(placement.align, ui::Align::Left);
}

TEST(LeftPanel, TabsShowTheirInactiveImageOnceLeft) {
    LeftPanelTabs tabs({21, 23});
    // The constructor has already raised the first tab from 21 to 22, while the second keeps its
    // base image.
    EXPECT_EQ(tabs.ImageOf(0), 22);
    EXPECT_EQ(tabs.ImageOf(1), 23);
    // The images go 22/23, 21/24, 22/23, 21/24. Going back and forth shows that raising and
    // lowering cancel out and no number drifts.
    tabs.Switch(1);
    tabs.Switch(0);
    tabs.Switch(1);
    EXPECT_EQ(tabs.ImageOf(0), 21);
    EXPECT_EQ(tabs.ImageOf(1), 24);
    tabs.AddTab(25);
    tabs.Switch(2);
    EXPECT_EQ(tabs.ImageOf(1), 23);
    EXPECT_EQ(tabs.ImageOf(2), 26);
    // The removed tab is the active one, so tab 0 becomes active and rises from 21 to 22.
    tabs.RemoveLastTab();
    EXPECT_EQ(tabs.Active(), 0u);
    EXPECT_EQ(tabs.ImageOf(0), 22);
}

TEST(OutputPanel, SwitchesWithItsPreference) {
    FramePrefs prefs;
    // The output panel is visible by default, so the first flip returns false.
    EXPECT_FALSE(ToggleOutputPanel(prefs));
    EXPECT_FALSE(prefs.outputVisible);
    EXPECT_TRUE(ToggleOutputPanel(prefs));
}

TEST(WindowBounds, KeptOnlyWhileNormalAfterStartup) {
    FramePrefs prefs;
    const ui::Rect bounds{10, 20, 800, 600};
    // The first two calls carry usable bounds but must be ignored, one for start-up and one for
    // the maximised state. The same bounds are then accepted once both conditions are met.
    RememberWindowBounds(true, WindowState::kNormal, bounds, prefs);
    RememberWindowBounds(false, WindowState::kMaximized, bounds, prefs);
    EXPECT_EQ(prefs.normalBounds, ui::Rect{});
    RememberWindowBounds(false, WindowState::kNormal, bounds, prefs);
    EXPECT_EQ(prefs.normalBounds, bounds);
}

TEST(TabDrawing, OffsetsOfBothStrips) {
    // Left and top are not zero, so a position that forgot to add the tab's origin would fail.
    const ui::Rect tab{100, 10, 80, 19};
    const TabDrawing pagesActive = PlanTab(TabStrip::kPages, true, tab);
    EXPECT_EQ(pagesActive.fill, tab);
    EXPECT_EQ(pagesActive.image, (ui::Point{108, 12}));
    EXPECT_EQ(pagesActive.caption, (ui::Point{130, 14}));
    const TabDrawing pagesInactive = PlanTab(TabStrip::kPages, false, tab);
    EXPECT_FALSE(pagesInactive.fill);
    EXPECT_EQ(pagesInactive.image, (ui::Point{104, 12}));
    const TabDrawing leftActive = PlanTab(TabStrip::kLeftPanel, true, tab);
    // Two pixels are taken off each side: left 100 + 2, width 80 - 4.
    EXPECT_EQ(leftActive.fill, (ui::Rect{102, 10, 76, 2}));
    EXPECT_EQ(leftActive.image, (ui::Point{108, 15}));
    EXPECT_EQ(leftActive.caption, (ui::Point{130, 16}));
    const TabDrawing leftInactive = PlanTab(TabStrip::kLeftPanel, false, tab);
    // The image's 9 is one above the tab's top of 10.
    EXPECT_EQ(leftInactive.image, (ui::Point{104, 9}));
    EXPECT_EQ(leftInactive.caption, (ui::Point{126, 10}));
}

}  // namespace
}  // namespace shell
