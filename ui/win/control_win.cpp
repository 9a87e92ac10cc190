// The plumbing every control shares: window creation, the window procedure
// that feeds Control::WndProc (our own classes through the class procedure,
// standard classes through a subclass), notifications handed back to the
// child that sent them, fonts, colours and the layout of the children.
#include "ui/win/control_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <map>
#include <set>

#include "ui/win/application_win.h"
#include "ui/win/form_win.h"

namespace ui {
namespace {

// Ties Control objects to windows. CreateHandle makes the window, and Attach stores the object in
// a window property where FromHandle finds it. Messages arrive through OwnClassProc or
// SubclassProc at Dispatch, which offers them to onMessage and then WndProc; that one passes
// notifications to the child that sent them, follows a drag, calls the event handlers and ends in
// DefaultProc. Parents own their children and lay them out again when resized. Detach cuts the tie
// on WM_NCDESTROY or in the destructor.
constexpr char kControlProperty[] = "OrbelinUiControl";

// Child ids start above the standard dialog ids (IDOK and friends) and are
// unique in the process, so GetDlgItem finds a child by its id.
Control* dragSource = nullptr;

// Gives 1001, 1002 and so on up to 0xEFFF, then starts again at 1001. The bound keeps an id within
// the 16 bits WM_COMMAND has for it.
UINT_PTR NextControlId() {
    static UINT_PTR next = 1000;
    if (++next > 0xEFFF) next = 1001;
    return next;
}

}  // namespace

WindowError::WindowError(const std::string& what, DWORD code)
    : std::runtime_error(what + " (error " + std::to_string(code) + ")"), code_(code) {}

// Creates each distinct font once and keeps its handle in the map. Controls with equal fonts share
// the handle, so no caller may delete it.
HFONT FontHandle(const Font& font) {
    struct Less {
        // Must compare every field the LOGFONTA below is filled from; fonts differing only in a
        // field left out would get the same handle.
        bool operator()(const Font& a, const Font& b) const {
            return std::tie(a.name, a.height, a.bold, a.italic, a.underline, a.pitch, a.weight, a.width) <
                   std::tie(b.name, b.height, b.bold, b.italic, b.underline, b.pitch, b.weight, b.width);
        }
    };
    static std::map<Font, HFONT, Less> fonts;
    const auto it = fonts.find(font);
    if (it != fonts.end()) return it->second;
    LOGFONTA lf{};
    lf.lfHeight = -font.height;
    lf.lfWidth = font.width;
    // An explicit weight wins over bold: weight 600 with bold set gives 600, weight 0 with bold
    // set gives FW_BOLD.
    lf.lfWeight = font.weight != 0 ? font.weight : (font.bold ? FW_BOLD : FW_NORMAL);
    lf.lfItalic = font.italic ? TRUE : FALSE;
    lf.lfUnderline = font.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    switch (font.pitch) {
        case FontPitch::kDefault:
            lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
            break;
        case FontPitch::kFixed:
            lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
            break;
        case FontPitch::kVariable:
            lf.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
            break;
    }
    lstrcpynA(lf.lfFaceName, font.name.c_str(), LF_FACESIZE);
    HFONT handle = CreateFontIndirectA(&lf);
    // The stock font is cached under the requested key too, so a font that failed is not tried
    // again.
    if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(font, handle);
    return handle;
}

// Falls back to 96 when there is no screen context or it reports nothing usable, so callers can
// divide by the result.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The high bit of GetKeyState means the key is down, as of the message now being handled.
ShiftState CurrentShiftState() {
    return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
            (GetKeyState(VK_MENU) & 0x8000) != 0};
}

// Makes no window yet; bounds, visibility and enabled state wait in the initial members for
// CreateHandle. Without a font of its own the control copies its parent's, and a later SetFont on
// the parent does not change that copy.
Control::Control(Control* parent, const ControlArgs& args)
    : parent_(parent),
      id_(NextControlId()),
      name_(args.name),
      tag_(args.tag),
      align_(args.align),
      anchors_(args.anchors),
      font_(args.font ? *args.font : (parent != nullptr ? parent->font_ : Font{})),
      color_(args.color),
      initialBounds_(args.bounds),
      initialVisible_(args.visible),
      initialEnabled_(args.enabled) {}

Control::~Control() {
    // A drag in progress must not keep a pointer to a destroyed source.
    if (dragSource == this) dragSource = nullptr;
    // Nothing may reach this half-destroyed object through its window any
    // more: detach first, then destroy the children, then the window.
    HWND hwnd = hwnd_;
    Detach();
    children_.clear();
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
    if (brush_ != nullptr) DeleteObject(brush_);
}

Control* Control::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    return static_cast<Control*>(GetPropA(hwnd, kControlProperty));
}

Form* Control::ParentForm() {
    Control* c = this;
    while (c->parent_ != nullptr) c = c->parent_;
    // Null when the topmost control is not a Form.
    return dynamic_cast<Form*>(c);
}

// Calling it again for the same name does nothing. A class the system already knows counts as
// success and is remembered as well.
void Control::RegisterOwnClass(const std::string& className, UINT classStyle, HCURSOR cursor) {
    static std::set<std::string> registered;
    if (registered.count(className) != 0) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = &Control::OwnClassProc;
    wc.hInstance = Application::Get().Instance();
    wc.hCursor = cursor != nullptr ? cursor : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;  // OnEraseBackground paints
    wc.lpszClassName = className.c_str();
    if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw WindowError("cannot register the window class " + className, GetLastError());
    registered.insert(className);
}

// Creates the window in one of two ways. A class whose procedure is OwnClassProc gets this object
// through the creation parameter and is attached during WM_NCCREATE; any other class is subclassed
// once the window exists, so its creation messages do not pass through Dispatch.
void Control::CreateHandle(const char* className, std::string_view text, DWORD style, DWORD exStyle,
                           HWND parentHandle) {
    static std::set<std::string> ownClasses;
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    const bool own = GetClassInfoExA(Application::Get().Instance(), className, &info) != 0 &&
                     info.lpfnWndProc == &Control::OwnClassProc;
    const bool child = (style & WS_CHILD) != 0;
    // Without an explicit parent window the parent control's window is used, which therefore has
    // to exist already.
    if (child && parentHandle == nullptr && parent_ != nullptr) parentHandle = parent_->hwnd_;
    const std::string title(text);
    // Forms place themselves once created; children start at their bounds
    // and are aligned by their parent afterwards.
    const Rect b = child ? initialBounds_ : Rect{};
    if (child && initialVisible_) style |= WS_VISIBLE;
    if (!initialEnabled_) style |= WS_DISABLED;
    // For a child window the menu argument carries the control id, by which GetDlgItem later finds
    // it.
    HWND hwnd = CreateWindowExA(exStyle, className, title.c_str(), style, b.left, b.top, b.width, b.height,
                                parentHandle, child ? reinterpret_cast<HMENU>(id_) : nullptr,
                                Application::Get().Instance(), own ? this : nullptr);
    if (hwnd == nullptr)
        throw WindowError(std::string("cannot create a window of class ") + className, GetLastError());
    if (!own) Attach(hwnd, true);
    // A new window does not know the control's font until it is told. No redraw is asked for here.
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font_)), FALSE);
    // The starting point for anchors: the next resize is measured against this size.
    lastClientSize_ = ClientSize();
}

void Control::Attach(HWND hwnd, bool subclass) {
    hwnd_ = hwnd;
    SetPropA(hwnd, kControlProperty, this);
    if (subclass) {
        // The procedure and the id 1 together identify the subclass; Detach has to name the same
        // pair to remove it.
        if (!SetWindowSubclass(hwnd, &Control::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this)))
            throw WindowError("cannot subclass a control", GetLastError());
        subclassed_ = true;
    }
}

// Leaves the window itself alive and may be called twice: the destructor and WM_NCDESTROY both
// come here, and the second call finds hwnd_ null.
void Control::Detach() {
    if (hwnd_ == nullptr) return;
    RemovePropA(hwnd_, kControlProperty);
    if (subclassed_) RemoveWindowSubclass(hwnd_, &Control::SubclassProc, 1);
    subclassed_ = false;
    hwnd_ = nullptr;
}

void Control::Adopt(std::unique_ptr<Control> child) {
    // The reference is taken before the move and stays valid, since only the pointer's ownership
    // changes hands.
    Control& ref = *child;
    children_.push_back(std::move(child));
    if (ref.align_ != Align::None) Realign();
}

// Looks among direct children only and does nothing for others. Erasing runs the child's
// destructor, which also destroys its window, so the reference is dead afterwards; Realign then
// gives the freed space to the remaining children.
void Control::Destroy(Control& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            children_.erase(it);
            Realign();
            return;
        }
    }
}

// Searches depth first: everything below one child is tried before its next sibling, and the first
// match wins when names repeat.
Control* Control::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Control* found = c->FindChild(name)) return found;
    }
    return nullptr;
}

std::string Control::Text() const {
    if (hwnd_ == nullptr) return "";
    const int length = GetWindowTextLengthA(hwnd_);
    // One more for the NUL. The reported length may exceed the real one, so the string is cut
    // afterwards to the count actually copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(hwnd_, text.data(), length + 1);
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return text;
}

void Control::SetText(std::string_view text) {
    // A string_view need not end in a NUL, which SetWindowTextA relies on.
    const std::string copy(text);
    SetWindowTextA(hwnd_, copy.c_str());
}

// Gives a child's bounds in its parent's client coordinates, as SetBounds expects them, and those
// of other windows in screen coordinates.
Rect Control::Bounds() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    HWND parent = GetParent(hwnd_);
    // GetParent returns the owner for a popup window, so the style must confirm a real child
    // before anything is mapped.
    if (parent != nullptr && (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_CHILD) != 0) {
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::SetBounds(const Rect& bounds) {
    MoveWindow(hwnd_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

Size Control::ClientSize() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void Control::SetAlign(Align align) {
    align_ = align;
    // Needed for Align::None as well, because the space this control gave up goes to its siblings.
    if (parent_ != nullptr) parent_->Realign();
}

bool Control::Visible() const {
    // Reads the window's own style bit, not whether it can be seen: a shown child of a hidden form
    // still counts as visible, so a form can be laid out before it appears.
    return (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetVisible(bool visible) {
    if (visible == Visible()) return;
    ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
    if (align_ != Align::None && parent_ != nullptr) parent_->Realign();
}

bool Control::Enabled() const {
    return IsWindowEnabled(hwnd_) != 0;
}
void Control::SetEnabled(bool enabled) {
    EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void Control::SetFocus() {
    ::SetFocus(hwnd_);
}
bool Control::Focused() const {
    return GetFocus() == hwnd_;
}

// A hidden or disabled ancestor rules out the focus just as the control's own state does, so the
// whole chain up to the top is checked.
bool Control::CanFocus() const {
    for (const Control* c = this; c != nullptr; c = c->parent_) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

void Control::SetFont(const Font& font) {
    font_ = font;
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font_)), TRUE);
}

void Control::SetColor(std::optional<Color> color) {
    color_ = color;
    // The control owns its brush, unlike its font handle, and deletes the old one before making
    // another.
    if (brush_ != nullptr) DeleteObject(brush_);
    brush_ = color ? CreateSolidBrush(*color) : nullptr;
    Invalidate();
}

void Control::Invalidate() {
    InvalidateRect(hwnd_, nullptr, TRUE);
}

Rect Control::AlignArea() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return {0, 0, r.right, r.bottom};
}

// Passes the alignment, bounds and visibility of all children to ArrangeAligned and moves the
// aligned ones. The three lists share one index, so children_ must keep its order throughout.
// Without a window there is nothing to lay out.
void Control::Realign() {
    if (hwnd_ == nullptr) return;
    const Rect client = AlignArea();
    std::vector<AlignedControl> aligned;
    aligned.reserve(children_.size());
    for (const auto& c : children_) {
        aligned.push_back({c->align_, c->Bounds(), c->Visible()});
    }
    const std::vector<Rect> placed = ArrangeAligned(client, aligned);
    for (size_t i = 0; i < children_.size(); ++i) {
        // Moving only what changed avoids needless repaints and further rounds of WM_SIZE in the
        // children.
        if (children_[i]->align_ != Align::None && placed[i] != aligned[i].bounds)
            children_[i]->SetBounds(placed[i]);
    }
}

// Moves anchored children by the change from lastClientSize_ to the new size, then lays out the
// aligned ones in what is there now.
void Control::NoteParentResize(Size newSize) {
    for (const auto& c : children_) {
        if (c->align_ != Align::None) continue;
        const Anchors& a = c->anchors_;
        // Fixed to the top left alone, a child keeps its place whatever the parent's size.
        if (a.left && a.top && !a.right && !a.bottom) continue;
        const Rect now = c->Bounds();
        const Rect moved = ApplyAnchors(now, a, lastClientSize_, newSize);
        if (moved != now) c->SetBounds(moved);
    }
    // Stored only after the loop, since every child is measured against the same old size.
    lastClientSize_ = newSize;
    Realign();
}

HBRUSH Control::OnColor(HDC dc) {
    // No brush means no colour of its own, and the caller falls back to the default colours.
    // SetColor sets brush and color_ together, so the dereference below has a value.
    if (brush_ == nullptr) return nullptr;
    SetBkColor(dc, *color_);
    return brush_;
}

bool Control::OnEraseBackground(HDC dc) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    FillRect(dc, &r, brush_ != nullptr ? brush_ : GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

void Control::AcceptFiles(bool accept) {
    DragAcceptFiles(hwnd_, accept ? TRUE : FALSE);
}

// The capture keeps mouse messages coming to this window even when the pointer is outside it;
// TrackDrag lives on them.
void Control::BeginDrag() {
    dragSource = this;
    SetCapture(hwnd_);
}

Control* Control::DragSource() {
    return dragSource;
}

// Climbs from the window under the pointer to its parents. The first control with an onDragOver
// handler decides: if it refuses, its parents are not asked. The position is given in that
// control's client coordinates.
Control* Control::DropTargetAt(POINT screen, Control& source, Point& at) {
    for (HWND h = WindowFromPoint(screen); h != nullptr; h = GetParent(h)) {
        Control* c = FromHandle(h);
        if (c == nullptr || !c->onDragOver) continue;
        POINT p = screen;
        ScreenToClient(h, &p);
        at = {p.x, p.y};
        bool accept = false;
        c->onDragOver(source, at, accept);
        return accept ? c : nullptr;
    }
    return nullptr;
}

// Returns true when the message belonged to the drag. WndProc then stops, so onMouseMove and
// onMouseUp stay silent for it.
bool Control::TrackDrag(UINT msg, LPARAM lParam) {
    if (dragSource != this) return false;
    // The control taking the capture again for itself (a list box does on
    // its button press) does not end the drag.
    if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) == hwnd_) return false;
    // The mouse messages of the source carry the position, in its client
    // coordinates, while it holds the capture.
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The lParam of WM_CAPTURECHANGED is a window handle, not a position, so the pointer is asked
    // for instead.
    if (msg == WM_CAPTURECHANGED) {
        GetCursorPos(&screen);
    } else {
        ClientToScreen(hwnd_, &screen);
    }
    Point at;
    if (msg == WM_MOUSEMOVE) {
        Control* target = DropTargetAt(screen, *this, at);
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(target != nullptr ? IDC_ARROW : IDC_NO)));
        return true;
    }
    // The button went up or the capture was taken away: the drag ends.
    dragSource = nullptr;
    // Only a released button drops. A lost capture leaves the target null, and onEndDrag hears
    // that nothing took the drop.
    Control* target = msg == WM_LBUTTONUP ? DropTargetAt(screen, *this, at) : nullptr;
    // ReleaseCapture sends WM_CAPTURECHANGED straight back into this control. With dragSource
    // already cleared, that nested call returns at once instead of ending the drag twice.
    if (GetCapture() == hwnd_) ReleaseCapture();
    // Kept in a local because this may no longer exist after onDragDrop.
    HWND hwnd = hwnd_;
    if (target != nullptr && target->onDragDrop) target->onDragDrop(*this, at);
    // The drop may have destroyed the source itself (what it opened closed
    // the source's window): nothing of this control is touched then.
    if (!IsWindow(hwnd) || FromHandle(hwnd) != this) return true;
    if (onEndDrag) onEndDrag(target);
    return true;
}

// WM_NCCREATE is the first message to carry the object, so it is attached here. Messages before
// it, such as WM_GETMINMAXINFO, and those after Detach find no control and get the default
// handling.
LRESULT CALLBACK Control::OwnClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if (auto* control = static_cast<Control*>(create->lpCreateParams)) control->Attach(hwnd, false);
    }
    Control* control = FromHandle(hwnd);
    if (control == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return control->Dispatch(msg, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR refData) {
    auto* control = reinterpret_cast<Control*>(refData);
    // Once detached, hwnd_ no longer matches, and the message goes on to the control's original
    // procedure.
    if (control == nullptr || control->hwnd_ != hwnd) return DefSubclassProc(hwnd, msg, wParam, lParam);
    return control->Dispatch(msg, wParam, lParam);
}

LRESULT Control::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Both this and the subclass flag must be saved before Detach clears them, as the last message
    // still has to reach the right default procedure.
    HWND hwnd = hwnd_;
    try {
        if (msg == WM_NCDESTROY) {
            const bool subclassed = subclassed_;
            Detach();
            return subclassed ? DefSubclassProc(hwnd, msg, wParam, lParam)
                              : DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        // Sees each message but WM_NCDESTROY before anything else does; returning true ends the
        // handling with its result.
        if (onMessage) {
            LRESULT result = 0;
            if (onMessage(msg, wParam, lParam, result)) return result;
        }
        return WndProc(msg, wParam, lParam);
    } catch (...) {
        // An exception must not travel through the system's frames that called the window
        // procedure, so it is reported here and the message answers 0.
        Application::Get().ReportException();
        return 0;
    }
}

LRESULT Control::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (subclassed_) return DefSubclassProc(hwnd_, msg, wParam, lParam);
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

// The system sends a child's notifications to its parent; here they go back to the child's own
// virtual-style hooks. True means handled, with the answer in result; false lets WndProc carry on.
bool Control::HandleReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_COMMAND: {
            Control* child = FromHandle(reinterpret_cast<HWND>(lParam));
            // An lParam of 0 marks a menu or accelerator command, which has no child behind it.
            if (lParam == 0 || child == nullptr) return false;
            result = 0;
            return child->OnCommand(HIWORD(wParam));
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            Control* child = FromHandle(header->hwndFrom);
            if (child == nullptr || child == this) return false;
            result = 0;
            return child->OnNotify(*header, result);
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // For a menu item hwndItem holds a menu handle, not a window.
            if (item->CtlType == ODT_MENU) return false;
            Control* child = FromHandle(item->hwndItem);
            result = TRUE;
            return child != nullptr && child->OnDrawItem(*item);
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType == ODT_MENU) return false;
            // This message brings no window handle, only the id, so the child is looked up by the
            // id CreateHandle gave it.
            Control* child = FromHandle(GetDlgItem(hwnd_, static_cast<int>(item->CtlID)));
            result = TRUE;
            return child != nullptr && child->OnMeasureItem(*item);
        }
        case WM_HSCROLL:
        case WM_VSCROLL: {
            Control* child = FromHandle(reinterpret_cast<HWND>(lParam));
            result = 0;
            // An lParam of 0 means the window's own scroll bar, not a scroll bar control.
            return lParam != 0 && child != nullptr && child->OnScroll(LOWORD(wParam));
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX: {
            Control* child = FromHandle(reinterpret_cast<HWND>(lParam));
            if (child == nullptr) return false;
            HBRUSH brush = child->OnColor(reinterpret_cast<HDC>(wParam));
            // Returning false leaves the standard colours in force; the child keeps ownership of
            // any brush it does return.
            if (brush == nullptr) return false;
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        default:
            return false;
    }
}

LRESULT Control::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT reflected = 0;
    if (HandleReflected(msg, wParam, lParam, reflected)) return reflected;
    // These macros keep the sign. Under capture the pointer may be left of or above the window,
    // and LOWORD would turn -5 into 65531.
    const auto at = [&] { return Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; };
    if ((msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP || msg == WM_CAPTURECHANGED) && TrackDrag(msg, lParam))
        return 0;
    switch (msg) {
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            std::vector<std::string> files;
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // The length leaves out the NUL, so the buffer gets one more character and is cut
                // back afterwards.
                const UINT length = DragQueryFileA(drop, i, nullptr, 0);
                std::string file(length + 1, '\0');
                DragQueryFileA(drop, i, file.data(), length + 1);
                file.resize(length);
                files.push_back(std::move(file));
            }
            POINT p{};
            DragQueryPoint(drop, &p);
            // Frees the drop's memory, so the names and the position have to be read before it.
            DragFinish(drop);
            if (onDropFiles) onDropFiles(files, {p.x, p.y});
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
            auto& handler = down ? onKeyDown : onKeyUp;
            if (handler) {
                auto key = static_cast<uint16_t>(wParam);
                handler(key, CurrentShiftState());
                // The handler may change the key: 0 swallows the message, and another value is
                // passed on in its place.
                if (key == 0) return 0;
                wParam = key;
            }
            break;
        }
        case WM_CHAR:
            if (onKeyPress) {
                char ch = static_cast<char>(wParam);
                onKeyPress(ch);
                if (ch == 0) return 0;
                // Through unsigned char 0xE9 stays 0xE9; a signed char would be extended to a
                // negative number.
                wParam = static_cast<unsigned char>(ch);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (onMouseDown) {
                const MouseButton b = msg == WM_LBUTTONDOWN   ? MouseButton::Left
                                      : msg == WM_RBUTTONDOWN ? MouseButton::Right
                                                              : MouseButton::Middle;
                onMouseDown(b, CurrentShiftState(), at());
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (onMouseUp) {
                const MouseButton b = msg == WM_LBUTTONUP   ? MouseButton::Left
                                      : msg == WM_RBUTTONUP ? MouseButton::Right
                                                            : MouseButton::Middle;
                onMouseUp(b, CurrentShiftState(), at());
            }
            break;
        case WM_MOUSEMOVE:
            if (onMouseMove) onMouseMove(CurrentShiftState(), at());
            break;
        case WM_LBUTTONDBLCLK:
            if (onDblClick) onDblClick();
            break;
        case WM_SETFOCUS:
            if (onEnter) onEnter();
            break;
        case WM_KILLFOCUS:
            if (onExit) onExit();
            break;
        case WM_SIZE:
            // A minimized window reports an empty client area; anchoring to that would disturb the
            // children's bounds.
            if (wParam != SIZE_MINIMIZED) {
                NoteParentResize({LOWORD(lParam), HIWORD(lParam)});
                if (onResize) onResize();
            }
            break;
        case WM_ERASEBKGND:
            // Only windows of our own classes are painted here; a subclassed standard control
            // erases its own background.
            if (!subclassed_ && OnEraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
            break;
        default:
            break;
    }
    return DefaultProc(msg, wParam, lParam);
}

}  // namespace ui
