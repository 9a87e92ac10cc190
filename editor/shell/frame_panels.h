// The main window's frame around the pages, decided without a window: the
// left panel's side and visibility (Windows > Browser: Left, Right, Hide)
// with its splitter, the left panel's tab images, the output panel's
// switch, where the owner-drawn tabs put their image and caption, and the
// window's normal bounds kept in the preferences.
#ifndef ORBELIN_EDITOR_SHELL_FRAME_PANELS_H
#define ORBELIN_EDITOR_SHELL_FRAME_PANELS_H

#include <optional>
#include <vector>

#include "ui/model/layout.h"

namespace shell {

constexpr int kSplitterWidthPx = 3;
constexpr int kLeftPanelMinWidthPx = 100;

// What the preferences record holds of the frame.
struct FramePrefs {
    bool leftPanelVisible = true;
    bool leftPanelOnRight = false;
    int leftPanelWidthPx = 118;
    bool outputVisible = true;
    int outputHeightPx = 74;
    ui::Rect normalBounds;  // the window's left, top, width and height while normal
};

// The "&Browser" submenu's entries by their tags.
enum class BrowserChoice { kHide = 0, kLeft = 1, kRight = 2 };

// Where the left panel and its splitter go.
struct LeftPanelPlacement {
    bool shown = true;
    ui::Align align = ui::Align::Left;  // of the panel and of its splitter
    BrowserChoice checked = BrowserChoice::kLeft;
    // The splitter's left edge in the client area: at the panel's right edge
    // on the left side, at its left edge on the right side.
    int splitterLeftPx = 0;
};

// The placement the preferences ask for (at start-up).
LeftPanelPlacement StartupLeftPanel(const FramePrefs& prefs, int clientWidthPx);
// A choice of the submenu: Left and Right show the panel on that side and
// remember it; Hide hides it and keeps the side. The visibility preference
// follows; the panel keeps its width.
LeftPanelPlacement ChooseLeftPanel(BrowserChoice choice, FramePrefs& prefs, int clientWidthPx);

// The output panel's switch: visibility and preference flip together.
bool ToggleOutputPanel(FramePrefs& prefs);

// The window's bounds go into the preferences on every resize once start-up
// has finished, while the window is neither minimised nor maximised.
enum class WindowState { kNormal, kMinimized, kMaximized };
void RememberWindowBounds(bool starting, WindowState state, const ui::Rect& bounds, FramePrefs& prefs);

// The left panel's tabs: each shows its base image, plus one while active.
class LeftPanelTabs {
public:
    // The base images in tab order ("Browser" 21, "Script" 23, project 25);
    // the first tab is active.
    explicit LeftPanelTabs(std::vector<int> baseImages);
    // The user switched tabs: the tab left is lowered by one, the tab
    // entered raised by one.
    void Switch(size_t toTab);
    // Code that makes a tab active directly sets the images itself.
    void SetImage(size_t tab, int image) { images_.at(tab) = image; }
    void AddTab(int baseImage) { images_.push_back(baseImage); }
    void RemoveLastTab();
    int ImageOf(size_t tab) const { return images_.at(tab); }
    size_t Active() const { return active_; }
    size_t Count() const { return images_.size(); }

private:
    std::vector<int> images_;
    size_t active_ = 0;
};

// Where an owner-drawn tab paints.
enum class TabStrip { kPages, kLeftPanel };
struct TabDrawing {
    std::optional<ui::Rect> fill;  // filled with the tab colour first
    ui::Point image;
    ui::Point caption;
};
TabDrawing PlanTab(TabStrip strip, bool active, const ui::Rect& tab);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_FRAME_PANELS_H
