// Tooltips over the common tooltip control: texts that the system shows
// while the mouse rests on a control or on a rectangle of one, and a hint
// window that the program shows at a point of its choosing and hides again
// (a one-line hint under a caret). Neither ever takes the activation.
#ifndef ORBELIN_UI_WIN_TOOLTIP_WIN_H
#define ORBELIN_UI_WIN_TOOLTIP_WIN_H

#include <string>
#include <string_view>

#include "ui/win/control_win.h"

namespace ui {

class ToolTip : public Control {
public:
    struct CreateArgs : ControlArgs {};

    // The tooltip window is owned by the parent's top-level window.
    ToolTip(Control& parent, const CreateArgs& args);

    // The id of a tool that covers a whole control.
    static constexpr UINT kWholeControl = 0;

    // Shows text while the mouse rests on the control.
    void AddTool(Control& control, std::string_view text);
    // Shows text while the mouse rests on a rectangle of the control's
    // client area; id (not kWholeControl) tells the control's rectangles
    // apart.
    void AddRect(Control& control, UINT id, const Rect& rect, std::string_view text);
    void SetToolText(Control& control, std::string_view text, UINT id = kWholeControl);
    void RemoveTool(Control& control, UINT id = kWholeControl);
    int ToolCount() const;
    // The text of the tool under a point of the control's client area, or
    // an empty text.
    std::string TextAt(Control& control, Point at) const;
    // Milliseconds the mouse must rest before the text shows.
    void SetInitialDelayMs(int delayMs);
};

class HintWindow : public ToolTip {
public:
    using CreateArgs = ToolTip::CreateArgs;

    HintWindow(Control& parent, const CreateArgs& args);

    // Shows the text (one line) with its top-left corner at a point of the
    // screen, in place of any text it showed.
    void ShowAt(Point screen, std::string_view text);
    void Hide();
    bool Showing() const { return showing_; }

private:
    bool showing_ = false;
};

}  // namespace ui

#endif
