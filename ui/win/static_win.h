// Controls that show and group: labels, group boxes and panels.
#ifndef ORBELIN_UI_WIN_STATIC_WIN_H
#define ORBELIN_UI_WIN_STATIC_WIN_H

#include <functional>
#include <string>

#include "ui/win/control_win.h"

namespace ui {

enum class TextAlign { Left, Center, Right };

class Label : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string text;
        TextAlign alignment = TextAlign::Left;
        bool autoSize = true;   // the label takes the size of its text
        bool wordWrap = false;  // with autoSize off: breaks lines at the width
        std::optional<Color> textColor;
    };

    Label(Control& parent, const CreateArgs& args);

    // Sets the text and, with autoSize, the size that fits it.
    void SetCaption(std::string_view text);
    void SetTextColor(std::optional<Color> color);

    std::function<void()> onClick;

protected:
    bool OnCommand(WORD code) override;
    HBRUSH OnColor(HDC dc) override;

private:
    void FitText();
    bool autoSize_;
    std::optional<Color> textColor_;
};

class GroupBox : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string text;
    };
    GroupBox(Control& parent, const CreateArgs& args);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

enum class Bevel { None, Raised, Lowered };

// A plain container of our own window class with an optional bevel and a
// centred caption.
class Panel : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string caption;
        Bevel outerBevel = Bevel::Raised;
        int borderWidth = 0;  // space kept free inside the bevel for aligned children
    };
    Panel(Control& parent, const CreateArgs& args);

    // Paints over the background; the layer paints the bevel and caption
    // afterwards.
    std::function<void(HDC dc, const Rect& client)> onPaint;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    Rect AlignArea() const override;

private:
    void Paint();
    Bevel bevel_;
    int borderWidth_;
};

}  // namespace ui

#endif
