// The base of every window of the layer. A control is created from an
// argument struct, owned by its parent (parent.Add<ui::Button>(args)) and
// destroyed with it, and reports what happens through std::function fields
// (button.onClick = [this] { ... };). A control handles the notifications it
// sends its parent: the parent hands them back to it, so no window ever
// switches on control ids.
//
// All of it runs on the one user-interface thread. Window procedures catch
// every exception: a failing handler is reported to the application's
// onException and the message is treated as handled.
#ifndef ORBELIN_UI_WIN_CONTROL_WIN_H
#define ORBELIN_UI_WIN_CONTROL_WIN_H

#include <windows.h>
// windows.h leaves the common controls out with WIN32_LEAN_AND_MEAN.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/key_routing.h"
#include "ui/model/layout.h"
#include "ui/model/shortcut.h"

namespace ui {

class Form;

// A Win32 call that could not create or change a window; code is
// GetLastError's value.
class WindowError : public std::runtime_error {
public:
    WindowError(const std::string& what, DWORD code);
    DWORD Code() const { return code_; }

private:
    DWORD code_;
};

// How wide a font's characters are. A fixed pitch also asks for a font of
// the modern family, so a face that is missing falls back to one whose
// characters all have one width.
enum class FontPitch { kDefault, kFixed, kVariable };

// A font by description; the layer keeps one HFONT per description for the
// life of the process.
struct Font {
    std::string name = "MS Sans Serif";
    int height = 11;  // character height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    FontPitch pitch = FontPitch::kDefault;
    int weight = 0;  // 0: bold decides (FW_BOLD or FW_NORMAL); else the weight, 100 to 900
    int width = 0;   // average character width in pixels; 0: the font's own
    bool operator==(const Font&) const = default;
};
HFONT FontHandle(const Font& font);
// The screen's pixels per logical inch down the page (96 when it cannot be
// had), which turns a size in points into a character height in pixels.
int ScreenDpi();

// A colour as Win32 stores it: 0x00BBGGRR.
using Color = COLORREF;
constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

enum class MouseButton { Left, Right, Middle };

// What every control's CreateArgs carries.
struct ControlArgs {
    std::string name;  // how FindChild finds the control; may be empty
    Rect bounds;       // in the parent's client area
    Align align = Align::None;
    Anchors anchors;
    bool visible = true;
    bool enabled = true;
    int tag = 0;
    std::optional<Font> font;    // the parent's font when empty
    std::optional<Color> color;  // background; the system's when empty
};

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // The control whose window this is, or nullptr for a window of another
    // kind (a common dialog, a window of another module).
    static Control* FromHandle(HWND hwnd);

    HWND Handle() const { return hwnd_; }
    Control* Parent() const { return parent_; }
    // The top-level form the control sits on (itself for a form).
    Form* ParentForm();

    // Creates a child control owned by this one. T has a nested CreateArgs
    // and a constructor (Control& parent, const CreateArgs&).
    template <class T>
    T& Add(const typename T::CreateArgs& args) {
        auto child = std::make_unique<T>(*this, args);
        T& ref = *child;
        Adopt(std::move(child));
        return ref;
    }
    // Destroys a child of this control with its window and its own children.
    void Destroy(Control& child);
    size_t ChildCount() const { return children_.size(); }
    Control& Child(size_t index) const { return *children_.at(index); }
    // Depth-first search of the descendants by name.
    Control* FindChild(std::string_view name) const;

    const std::string& Name() const { return name_; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    std::string Text() const;
    void SetText(std::string_view text);

    Rect Bounds() const;  // in the parent's client area (screen for a form)
    void SetBounds(const Rect& bounds);
    Size ClientSize() const;
    Align GetAlign() const { return align_; }
    void SetAlign(Align align);
    const Anchors& GetAnchors() const { return anchors_; }
    void SetAnchors(const Anchors& anchors) { anchors_ = anchors; }

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;  // visible and enabled up to its form

    const Font& GetFont() const { return font_; }
    void SetFont(const Font& font);
    std::optional<Color> GetColor() const { return color_; }
    void SetColor(std::optional<Color> color);
    void Invalidate();

    // Places the aligned and anchored children again.
    void Realign();

    // Events. A key handler that sets the key to 0 keeps it from the
    // control; the same holds for the character of onKeyPress.
    std::function<void(uint16_t& key, ShiftState shift)> onKeyDown;
    std::function<void(uint16_t& key, ShiftState shift)> onKeyUp;
    std::function<void(char& ch)> onKeyPress;
    std::function<void(MouseButton button, ShiftState shift, Point at)> onMouseDown;
    std::function<void(MouseButton button, ShiftState shift, Point at)> onMouseUp;
    std::function<void(ShiftState shift, Point at)> onMouseMove;
    std::function<void()> onDblClick;
    std::function<void()> onResize;
    std::function<void()> onEnter;  // the control got the focus
    std::function<void()> onExit;   // the control lost the focus
    // Sees every message of the control before the layer does; returning
    // true with a result handles it. For messages of the program's own
    // (WM_APP and up, registered messages).
    std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)> onMessage;

    // Files dropped from the shell, with the point in client coordinates.
    // AcceptFiles(true) makes the control a drop target.
    void AcceptFiles(bool accept);
    std::function<void(const std::vector<std::string>& files, Point at)> onDropFiles;

    // Dragging between controls of the program: BeginDrag (usually from
    // onMouseDown) makes this control the source until the button goes up.
    // A control under the mouse takes the drop when its onDragOver sets
    // accept; onDragDrop then runs on it, onEndDrag on the source with the
    // target (nullptr when nothing took it).
    void BeginDrag();
    static Control* DragSource();
    std::function<void(Control& source, Point at, bool& accept)> onDragOver;
    std::function<void(Control& source, Point at)> onDragDrop;
    std::function<void(Control* target)> onEndDrag;

    // The keys this control keeps from its form's dialog-key handling.
    virtual FocusWants WantsKeys() const { return {}; }

protected:
    Control(Control* parent, const ControlArgs& args);

    // Creates the window and attaches it to this control. className is a
    // standard class (subclassed) or one registered with RegisterOwnClass.
    void CreateHandle(const char* className, std::string_view text, DWORD style, DWORD exStyle,
                      HWND parentHandle = nullptr);
    // Registers a window class whose procedure feeds Control::WndProc; once
    // per name.
    static void RegisterOwnClass(const std::string& className, UINT classStyle, HCURSOR cursor = nullptr);

    // The control's own messages. The base handles keys, mouse, focus,
    // sizing, colours and hands notifications back to the child that sent
    // them; overrides call it for what they leave.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

    // Notifications this control sent its parent, handed back.
    virtual bool OnCommand(WORD /*code*/) { return false; }
    virtual bool OnNotify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    virtual bool OnDrawItem(DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual bool OnMeasureItem(MEASUREITEMSTRUCT& /*item*/) { return false; }
    virtual bool OnScroll(WORD /*code*/) { return false; }
    // The brush for WM_CTLCOLOR*, nullptr for the default.
    virtual HBRUSH OnColor(HDC dc);
    // Paints the background of a window of our own class.
    virtual bool OnEraseBackground(HDC dc);

    // The part of the client area aligned children fill.
    virtual Rect AlignArea() const;

    void Adopt(std::unique_ptr<Control> child);
    UINT_PTR ControlId() const { return id_; }

private:
    static LRESULT CALLBACK OwnClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR refData);
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    bool HandleReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Attach(HWND hwnd, bool subclass);
    void Detach();
    void NoteParentResize(Size newSize);
    // The control under a screen point that would take the dragged source,
    // with the point in its client coordinates.
    static Control* DropTargetAt(POINT screen, Control& source, Point& at);
    bool TrackDrag(UINT msg, LPARAM lParam);

    Control* parent_;
    HWND hwnd_ = nullptr;
    bool subclassed_ = false;
    UINT_PTR id_;
    std::string name_;
    int tag_;
    Align align_;
    Anchors anchors_;
    Font font_;
    std::optional<Color> color_;
    HBRUSH brush_ = nullptr;
    Rect initialBounds_;
    bool initialVisible_;
    bool initialEnabled_;
    Size lastClientSize_;  // for the anchors of the children
    std::vector<std::unique_ptr<Control>> children_;
};

// The modifier keys held now, from the thread's keyboard state.
ShiftState CurrentShiftState();

}  // namespace ui

#endif
