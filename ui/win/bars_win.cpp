// Status bars and track bars over the common controls; splitters of our
// own class, with the size arithmetic of the layout model.
#include "ui/win/bars_win.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "ui/win/canvas_win.h"

namespace ui {
namespace {

// Wraps the system's status bar and track bar, and adds a splitter with window classes of its own.
// Texts and the thumb position live in the system controls, so they are read and written by
// messages; the status bar itself keeps only panel widths and centring flags. A splitter drag goes
// from the mouse messages in WndProc to MoveBy, which finds the neighbour through Resized, changes
// its size and has the parent lay out its children again.
constexpr char kSplitterClass[] = "OrbelinSplitter";

}  // namespace

StatusBar::StatusBar(Control& parent, const CreateArgs& args)
    : Control(&parent, args), widths_(args.panelWidths), centred_(args.panelCentred) {
    if (widths_.empty()) widths_.push_back(-1);
    // The layer places the bar; the control would otherwise move itself.
    CreateHandle(STATUSCLASSNAMEA, "", WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0);
    // The panels have to exist before texts can be put into them, so the widths go first.
    ApplyWidths();
    for (size_t i = 0; i < args.panelTexts.size(); ++i) SetPanelText(static_cast<int>(i), args.panelTexts[i]);
}

// Adds the widths up to right edges: 100, 50, 30 become 100, 150, -1. The last width never reaches
// the control, though PanelWidth still reports it.
void StatusBar::ApplyWidths() {
    // The control takes right edges; the last panel reaches the end.
    std::vector<int> edges;
    int x = 0;
    for (size_t i = 0; i < widths_.size(); ++i) {
        x += widths_[i];
        edges.push_back(i + 1 == widths_.size() ? -1 : x);
    }
    SendMessageA(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void StatusBar::SetPanelWidths(std::vector<int> widths) {
    if (widths.empty()) widths.push_back(-1);
    widths_ = std::move(widths);
    ApplyWidths();
}

bool StatusBar::Centred(int index) const {
    return index >= 0 && static_cast<size_t>(index) < centred_.size() && centred_[static_cast<size_t>(index)];
}

std::string StatusBar::PanelText(int index) const {
    // The low word is the length, the high word the drawing type. The buffer below has one more
    // byte for the terminator, which the resize then drops.
    const auto length = LOWORD(SendMessageA(Handle(), SB_GETTEXTLENGTHA, static_cast<WPARAM>(index), 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(Handle(), SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    // A centred panel's text carries the control's centring tab in front.
    if (Centred(index) && !text.empty() && text.front() == '\t') text.erase(0, 1);
    return text;
}

void StatusBar::SetPanelText(int index, std::string_view text) {
    std::string t(text);
    if (Centred(index)) t.insert(t.begin(), '\t');
    SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t.c_str()));
}

LRESULT StatusBar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return DefaultProc(msg, wParam, lParam);
    return Control::WndProc(msg, wParam, lParam);
}

TrackBar::TrackBar(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    DWORD style = WS_CHILD | WS_TABSTOP | TBS_AUTOTICKS | (args.vertical ? TBS_VERT : TBS_HORZ);
    CreateHandle(TRACKBAR_CLASSA, "", style, 0);
    // The range comes before the position, because the control clamps a position to the range it
    // has at that moment.
    SetRange(args.min, args.max);
    SendMessageA(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(std::max(1, args.frequency)), 0);
    SetPosition(args.position);
}

int TrackBar::Position() const {
    return static_cast<int>(SendMessageA(Handle(), TBM_GETPOS, 0, 0));
}
void TrackBar::SetPosition(int position) {
    SendMessageA(Handle(), TBM_SETPOS, TRUE, position);
}

void TrackBar::SetRange(int min, int max) {
    // FALSE puts off the redraw, so the bar is painted once, after both ends are set.
    SendMessageA(Handle(), TBM_SETRANGEMIN, FALSE, min);
    SendMessageA(Handle(), TBM_SETRANGEMAX, TRUE, max);
}

bool TrackBar::OnScroll(WORD code) {
    if (code == TB_ENDTRACK) return true;  // the position was reported already
    if (onChange) onChange();
    return true;
}

Splitter::Splitter(Control& parent, const CreateArgs& args) : Control(&parent, args), minSize_(args.minSize) {
    const bool horizontal = args.align == Align::Left || args.align == Align::Right;
    // The cursor belongs to the window class, so each direction needs its own class, told apart by
    // the suffix.
    const std::string className = std::string(kSplitterClass) + (horizontal ? "H" : "V");
    RegisterOwnClass(className, 0,
                     LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(horizontal ? IDC_SIZEWE : IDC_SIZENS)));
    CreateHandle(className.c_str(), "", WS_CHILD, 0);
}

Control* Splitter::Resized() const {
    // The control on the same edge whose inner side touches the splitter.
    const Rect me = Bounds();
    for (size_t i = 0; i < Parent()->ChildCount(); ++i) {
        Control& c = Parent()->Child(i);
        if (&c == this || c.GetAlign() != GetAlign() || !c.Visible()) continue;
        const Rect r = c.Bounds();
        switch (GetAlign()) {
            // The edges must meet exactly: a panel with left 0 and width 200 belongs to the
            // splitter whose left is 200.
            case Align::Left:
                if (r.Right() == me.left) return &c;
                break;
            case Align::Right:
                if (r.left == me.Right()) return &c;
                break;
            case Align::Top:
                if (r.Bottom() == me.top) return &c;
                break;
            case Align::Bottom:
                if (r.top == me.Bottom()) return &c;
                break;
            default:
                break;
        }
    }
    return nullptr;
}

void Splitter::MoveBy(int delta) {
    Control* target = Resized();
    if (target == nullptr || delta == 0) return;
    // The room left is what the client-aligned sibling has.
    int spaceLeft = 0;
    for (size_t i = 0; i < Parent()->ChildCount(); ++i) {
        Control& c = Parent()->Child(i);
        if (c.GetAlign() == Align::Client && c.Visible())
            spaceLeft = Horizontal() ? c.Bounds().width : c.Bounds().height;
    }
    Rect r = target->Bounds();
    const int size = Horizontal() ? r.width : r.height;
    const int wanted = SplitterNewSize(size, spaceLeft, delta, minSize_);
    if (wanted == size) return;
    if (Horizontal()) {
        r.width = wanted;
    } else {
        r.height = wanted;
    }
    target->SetBounds(r);
    // Only the neighbour's size has changed so far; Realign moves the splitter and the other
    // siblings to fit, and onMoved then sees the finished layout.
    Parent()->Realign();
    if (onMoved) onMoved();
}

LRESULT Splitter::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            dragging_ = true;
            dragStart_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetCapture(Handle());
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                const Point at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // Positions are relative to the splitter, which follows the mouse, so dragStart_
                // stays as it is. Grabbed at x 2 with the mouse now at 7, delta is 5; once the
                // splitter has moved by 5, the mouse is at 2 again and delta is 0.
                int delta = Horizontal() ? at.x - dragStart_.x : at.y - dragStart_.y;
                // On these edges the neighbour grows when the mouse goes left or up, so a movement
                // of -5 must become +5.
                if (GetAlign() == Align::Right || GetAlign() == Align::Bottom) delta = -delta;
                MoveBy(delta);
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (dragging_) {
                // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back into this
                // procedure. When the capture was lost to another window, there is nothing to
                // release, and the size reached so far stays.
                dragging_ = false;
                if (msg == WM_LBUTTONUP) ReleaseCapture();
            }
            return 0;
        default:
            break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

}  // namespace ui
