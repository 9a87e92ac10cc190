/*
 * Works out what the main frame should look like as plain values, leaving the painting and moving
 * of windows to the caller. The left panel functions read the stored side, width and visibility
 * and return a placement; a submenu choice also writes its side and visibility back, so the next
 * start-up gives the same result. LeftPanelTabs keeps one image number per tab, and PlanTab turns
 * a tab's rectangle into paint positions.
 */
#include "editor/shell/frame_panels.h"

#include <utility>

namespace shell {
namespace {

LeftPanelPlacement PlaceOnSide(bool onRight, int widthPx, int clientWidthPx) {
    LeftPanelPlacement placement;
    placement.shown = true;
    placement.align = onRight ? ui::Align::Right : ui::Align::Left;
    placement.checked = onRight ? BrowserChoice::kRight : BrowserChoice::kLeft;
    // On the right the splitter sits just inside the panel: client width 800 and panel width 150
    // give 800 - 150 - 3 = 647. On the left it starts where the panel ends, at 150.
    placement.splitterLeftPx = onRight ? clientWidthPx - widthPx - kSplitterWidthPx : widthPx;
    return placement;
}

}  // namespace

LeftPanelPlacement StartupLeftPanel(const FramePrefs& prefs, int clientWidthPx) {
    LeftPanelPlacement placement = PlaceOnSide(prefs.leftPanelOnRight, prefs.leftPanelWidthPx, clientWidthPx);
    // A hidden panel still gets its side and splitter position; only the shown flag and the
    // checked entry differ.
    if (!prefs.leftPanelVisible) {
        placement.shown = false;
        placement.checked = BrowserChoice::kHide;
    }
    return placement;
}

LeftPanelPlacement ChooseLeftPanel(BrowserChoice choice, FramePrefs& prefs, int clientWidthPx) {
    // This must run before PlaceOnSide, which reads the side from prefs. Hide skips it, so the old
    // side survives.
    if (choice != BrowserChoice::kHide) prefs.leftPanelOnRight = choice == BrowserChoice::kRight;
    LeftPanelPlacement placement = PlaceOnSide(prefs.leftPanelOnRight, prefs.leftPanelWidthPx, clientWidthPx);
    if (choice == BrowserChoice::kHide) {
        placement.shown = false;
        placement.checked = BrowserChoice::kHide;
    }
    prefs.leftPanelVisible = placement.shown;
    return placement;
}

bool ToggleOutputPanel(FramePrefs& prefs) {
    prefs.outputVisible = !prefs.outputVisible;
    return prefs.outputVisible;
}

void RememberWindowBounds(bool starting, WindowState state, const ui::Rect& bounds, FramePrefs& prefs) {
    // Bounds seen during start-up, or while minimised or maximised, must not replace the stored
    // normal ones.
    if (starting || state != WindowState::kNormal) return;
    prefs.normalBounds = bounds;
}

LeftPanelTabs::LeftPanelTabs(std::vector<int> baseImages) : images_(std::move(baseImages)) {
    // Sets up the rule Switch relies on: the active tab's number is its base plus one.
    if (!images_.empty()) ++images_[0];
}

void LeftPanelTabs::Switch(size_t toTab) {
    // Switching to the active tab or past the end does nothing, which also covers an empty list,
    // so the indexing below stays in range.
    if (toTab == active_ || toTab >= images_.size()) return;
    --images_[active_];
    ++images_[toTab];
    active_ = toTab;
}

void LeftPanelTabs::RemoveLastTab() {
    if (images_.size() <= 1) return;
    // Leave the last tab before it goes, so active_ stays a valid index and tab 0 is raised. The
    // only remaining tab is never removed.
    if (active_ == images_.size() - 1) Switch(0);
    images_.pop_back();
}

TabDrawing PlanTab(TabStrip strip, bool active, const ui::Rect& tab) {
    const int left = tab.left;
    const int top = tab.top;
    if (strip == TabStrip::kPages) {
        if (active) return {tab, {left + 8, top + 2}, {left + 30, top + 4}};
        return {std::nullopt, {left + 4, top + 2}, {left + 26, top + 4}};
    }
    if (active) {
        // A strip two pixels high along the top, two pixels in from each side.
        const ui::Rect strip2{left + 2, top, tab.width - 4, 2};
        return {strip2, {left + 8, top + 5}, {left + 30, top + 6}};
    }
    // An inactive tab has no fill, and its image starts one pixel above the tab's top.
    return {std::nullopt, {left + 4, top - 1}, {left + 26, top}};
}

}  // namespace shell
