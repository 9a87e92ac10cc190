// The status bar, track bars and splitters.
#ifndef ORBELIN_UI_WIN_BARS_WIN_H
#define ORBELIN_UI_WIN_BARS_WIN_H

#include <functional>
#include <string>
#include <vector>

#include "ui/win/control_win.h"

namespace ui {

// A status bar of panels, aligned to the bottom of its parent.
class StatusBar : public Control {
public:
    struct CreateArgs : ControlArgs {
        CreateArgs() {
            align = Align::Bottom;
            bounds.height = 19;
        }
        std::vector<int> panelWidths;  // the last panel also takes what is left
        std::vector<std::string> panelTexts;
        std::vector<bool> panelCentred;  // a panel not listed is left-aligned
    };

    StatusBar(Control& parent, const CreateArgs& args);

    int PanelCount() const { return static_cast<int>(widths_.size()); }
    std::string PanelText(int index) const;
    void SetPanelText(int index, std::string_view text);
    int PanelWidth(int index) const { return widths_.at(static_cast<size_t>(index)); }
    void SetPanelWidths(std::vector<int> widths);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyWidths();
    bool Centred(int index) const;
    std::vector<int> widths_;
    std::vector<bool> centred_;
};

class TrackBar : public Control {
public:
    struct CreateArgs : ControlArgs {
        int min = 0;
        int max = 10;
        int position = 0;
        int frequency = 1;  // a tick every this many steps
        bool vertical = false;
    };

    TrackBar(Control& parent, const CreateArgs& args);

    int Position() const;
    void SetPosition(int position);  // no onChange
    void SetRange(int min, int max);

    std::function<void()> onChange;  // the user moved the thumb

protected:
    bool OnScroll(WORD code) override;
};

// A bar the user drags to resize the control aligned beside it (the one on
// the same edge, just before the splitter). Its align is Left, Right, Top
// or Bottom.
class Splitter : public Control {
public:
    struct CreateArgs : ControlArgs {
        int minSize = 30;  // neither side gets smaller
    };

    Splitter(Control& parent, const CreateArgs& args);

    // Moves the splitter as a drag by delta pixels would (towards the
    // parent's middle is positive).
    void MoveBy(int delta);

    std::function<void()> onMoved;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Control* Resized() const;
    bool Horizontal() const { return GetAlign() == Align::Left || GetAlign() == Align::Right; }
    int minSize_;
    bool dragging_ = false;
    Point dragStart_;
};

}  // namespace ui

#endif
