// Drawing on a device context with the layer's types: the surface of
// owner-drawn items, panels and custom controls. A Canvas borrows the DC;
// it restores the DC's font, pen and brush when it goes away and frees the
// GDI objects it made.
#ifndef ORBELIN_UI_WIN_CANVAS_WIN_H
#define ORBELIN_UI_WIN_CANVAS_WIN_H

#include <windows.h>

#include <string_view>
#include <vector>

#include "ui/model/layout.h"
#include "ui/win/control_win.h"

namespace ui {

class ImageList;

class Canvas {
public:
    explicit Canvas(HDC dc);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    HDC Handle() const { return dc_; }

    void SetFont(const Font& font);
    void SetTextColor(Color color);
    // Text drawn over what is there (true) or on the background colour.
    void SetTransparentText(bool transparent);
    void SetBackColor(Color color);
    void SetPen(Color color, int width = 1);

    void FillRect(const Rect& r, Color color);
    void FrameRect(const Rect& r, Color color);
    void Line(Point from, Point to);
    void Ellipse(const Rect& r, Color fill);
    void TextOut(int x, int y, std::string_view text);
    // DT_* flags of DrawText; DT_NOPREFIX is always added.
    void DrawText(const Rect& r, std::string_view text, UINT flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Size TextExtent(std::string_view text);
    void DrawImage(const ImageList& images, int index, int x, int y);
    // The raised or sunken 3D edge of buttons and panels.
    void DrawEdge(const Rect& r, bool raised);

private:
    void Own(HGDIOBJ object, HGDIOBJ& slot);

    HDC dc_;
    int saved_;
    HGDIOBJ pen_ = nullptr;
};

// A rectangle as Win32 wants it.
inline RECT ToRECT(const Rect& r) {
    return {r.left, r.top, r.Right(), r.Bottom()};
}
inline Rect FromRECT(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace ui

#endif
