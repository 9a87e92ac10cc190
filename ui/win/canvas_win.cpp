// GDI drawing behind the Canvas calls.
#include "ui/win/canvas_win.h"

#include <string>

#include "ui/win/image_list_win.h"

namespace ui {

// Draws with GDI on a borrowed device context, whose state is saved on construction and restored
// on destruction. Colours, font and pen stay selected from one call to the next, while brushes are
// made and deleted within a single call. The pen is the one GDI object the canvas keeps, replaced
// through Own.
Canvas::Canvas(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}

Canvas::~Canvas() {
    // Restoring deselects the canvas's pen, which has to happen before it is deleted, as GDI
    // objects must not be deleted while selected.
    RestoreDC(dc_, saved_);
    if (pen_ != nullptr) DeleteObject(pen_);
}

void Canvas::Own(HGDIOBJ object, HGDIOBJ& slot) {
    // The new object is selected first, which frees the old one from the context so that it can be
    // deleted.
    SelectObject(dc_, object);
    if (slot != nullptr) DeleteObject(slot);
    slot = object;
}

void Canvas::SetFont(const Font& font) {
    SelectObject(dc_, FontHandle(font));
}
void Canvas::SetTextColor(Color color) {
    ::SetTextColor(dc_, color);
}
void Canvas::SetTransparentText(bool transparent) {
    SetBkMode(dc_, transparent ? TRANSPARENT : OPAQUE);
}
void Canvas::SetBackColor(Color color) {
    SetBkColor(dc_, color);
}
void Canvas::SetPen(Color color, int width) {
    Own(CreatePen(PS_SOLID, width, color), pen_);
}

void Canvas::FillRect(const Rect& r, Color color) {
    const RECT rc = ToRECT(r);
    HBRUSH brush = CreateSolidBrush(color);
    ::FillRect(dc_, &rc, brush);
    DeleteObject(brush);
}

void Canvas::FrameRect(const Rect& r, Color color) {
    const RECT rc = ToRECT(r);
    HBRUSH brush = CreateSolidBrush(color);
    ::FrameRect(dc_, &rc, brush);
    DeleteObject(brush);
}

void Canvas::Line(Point from, Point to) {
    MoveToEx(dc_, from.x, from.y, nullptr);
    LineTo(dc_, to.x, to.y);
}

void Canvas::Ellipse(const Rect& r, Color fill) {
    HBRUSH brush = CreateSolidBrush(fill);
    // The outline is drawn with the current pen. The old brush goes back before the new one is
    // deleted.
    HGDIOBJ old = SelectObject(dc_, brush);
    ::Ellipse(dc_, r.left, r.top, r.Right(), r.Bottom());
    SelectObject(dc_, old);
    DeleteObject(brush);
}

void Canvas::TextOut(int x, int y, std::string_view text) {
    ::TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

void Canvas::DrawText(const Rect& r, std::string_view text, UINT flags) {
    RECT rc = ToRECT(r);
    ::DrawTextA(dc_, text.data(), static_cast<int>(text.size()), &rc, flags | DT_NOPREFIX);
}

Size Canvas::TextExtent(std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

void Canvas::DrawImage(const ImageList& images, int index, int x, int y) {
    ImageList_Draw(images.Handle(), index, dc_, x, y, ILD_TRANSPARENT);
}

void Canvas::DrawEdge(const Rect& r, bool raised) {
    RECT rc = ToRECT(r);
    ::DrawEdge(dc_, &rc, raised ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
}

}  // namespace ui
