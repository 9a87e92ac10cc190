// Labels over the system STATIC class, group boxes, and panels of our own
// class.
#include "ui/win/static_win.h"

#include <algorithm>

namespace ui {
namespace {

// Labels and group boxes wrap the system's STATIC and BUTTON classes, while panels register a
// class of their own and paint themselves. Constructors turn the arguments into window styles and
// create the handle; anything that measures or repaints comes after that. Labels and group boxes
// without a colour look up the chain of parents for the nearest one set, so they blend into what
// they sit on.
constexpr char kPanelClass[] = "OrbelinPanel";

}  // namespace

Label::Label(Control& parent, const CreateArgs& args)
    : Control(&parent, args), autoSize_(args.autoSize), textColor_(args.textColor) {
    DWORD style = WS_CHILD | SS_NOTIFY | SS_NOPREFIX;
    // The alignment styles are values of one field, not flags: only left-aligned
    // text has a no-wrap form (OR-ing it into SS_CENTER gives SS_OWNERDRAW, which
    // draws nothing), so centred and right-aligned labels always wrap.
    const bool noWrap = !args.wordWrap && !args.autoSize;
    style |= args.alignment == TextAlign::Center  ? SS_CENTER
             : args.alignment == TextAlign::Right ? SS_RIGHT
             : noWrap                             ? SS_LEFTNOWORDWRAP
                                                  : SS_LEFT;
    CreateHandle("STATIC", args.text, style, 0);
    // Measuring needs the window and its text, so this must follow CreateHandle.
    if (autoSize_) FitText();
}

void Label::SetCaption(std::string_view text) {
    SetText(text);
    // FitText measures the window's current text, so the new text must be set first.
    if (autoSize_) FitText();
    Invalidate();
}

void Label::SetTextColor(std::optional<Color> color) {
    textColor_ = color;
    Invalidate();
}

// Measures the text in the label's own font and resizes the label from its top-left corner, which
// stays put whatever the alignment.
void Label::FitText() {
    HDC dc = GetDC(Handle());
    // A fresh device context holds the system's default font, which would give the wrong size.
    HGDIOBJ old = SelectObject(dc, FontHandle(GetFont()));
    const std::string text = Text();
    RECT r{0, 0, 0, 0};
    // An empty text is measured as one space, so the label keeps the height of a line. Without
    // DT_WORDBREAK only line breaks in the text start new lines. DT_NOPREFIX matches SS_NOPREFIX:
    // an ampersand is measured as the character that is drawn.
    DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    Rect b = Bounds();
    b.width = r.right - r.left;
    b.height = r.bottom - r.top;
    SetBounds(b);
}

// STATIC sends clicks only because of SS_NOTIFY in the constructor. A click counts as handled even
// when onClick is not set.
bool Label::OnCommand(WORD code) {
    if (code != STN_CLICKED) return false;
    if (onClick) onClick();
    return true;
}

HBRUSH Label::OnColor(HDC dc) {
    // The global function needs the :: because the member of the same name hides it.
    if (textColor_) ::SetTextColor(dc, *textColor_);
    // A label shows its parent's colour unless it has its own.
    for (Control* c = this; c != nullptr; c = c->Parent()) {
        if (c->GetColor()) {
            SetBkColor(dc, *c->GetColor());
            return c == this ? Control::OnColor(dc) : nullptr;
        }
    }
    return textColor_ ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
}

GroupBox::GroupBox(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    // WS_EX_CONTROLPARENT lets Tab navigation in dialogs reach the controls inside the box.
    CreateHandle("BUTTON", args.text, WS_CHILD | BS_GROUPBOX, WS_EX_CONTROLPARENT);
}

LRESULT GroupBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The system group box leaves its inside unpainted, and the form clips
    // its children, so the box fills it with the colour it sits on.
    if (msg == WM_ERASEBKGND) {
        HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
        for (Control* c = this; c != nullptr; c = c->Parent()) {
            if (c->GetColor()) {
                brush = CreateSolidBrush(*c->GetColor());
                break;
            }
        }
        RECT r{};
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        // Only a brush made here is deleted; the system's brush is shared and is not ours to free.
        if (brush != GetSysColorBrush(COLOR_BTNFACE)) DeleteObject(brush);
        // Nonzero tells the system that the background is erased.
        return 1;
    }
    return Control::WndProc(msg, wParam, lParam);
}

Panel::Panel(Control& parent, const CreateArgs& args)
    : Control(&parent, args), bevel_(args.outerBevel), borderWidth_(args.borderWidth) {
    RegisterOwnClass(kPanelClass, CS_DBLCLKS);
    CreateHandle(kPanelClass, args.caption, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                 WS_EX_CONTROLPARENT);
}

// Draws in layers: onPaint first, then the bevel, then the caption, so a handler that fills the
// whole client area cannot cover the other two. BeginPaint also marks the area as painted; without
// it WM_PAINT would keep coming.
void Panel::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(Handle(), &ps);
    RECT r{};
    GetClientRect(Handle(), &r);
    if (onPaint) onPaint(dc, {0, 0, r.right, r.bottom});
    // Both edges are a single line, which is the 1 that AlignArea adds. DrawEdge leaves r as it
    // is, so the caption is centred in the full client area.
    if (bevel_ != Bevel::None)
        DrawEdge(dc, &r, bevel_ == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    const std::string caption = Text();
    if (!caption.empty()) {
        HGDIOBJ old = SelectObject(dc, FontHandle(GetFont()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // DT_VCENTER works only together with DT_SINGLELINE.
        DrawTextA(dc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    EndPaint(Handle(), &ps);
}

Rect Panel::AlignArea() const {
    Rect r = Control::AlignArea();
    // With a border of 4 and a bevel the inset is 5, so an area of 100 x 60 at (0, 0) becomes 90 x
    // 50 at (5, 5). In a panel too small for its insets the sizes stop at 0.
    const int inset = borderWidth_ + (bevel_ == Bevel::None ? 0 : 1);
    return {r.left + inset, r.top + inset, std::max(0, r.width - 2 * inset),
            std::max(0, r.height - 2 * inset)};
}

LRESULT Panel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SETTEXT: {
            // The base class handles the new text before the repaint is asked for, as Paint reads
            // the caption back from the window.
            const LRESULT result = Control::WndProc(msg, wParam, lParam);
            Invalidate();
            return result;
        }
        default:
            break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

}  // namespace ui
