// Tools are described to the tooltip control by TTTOOLINFOA records of the
// size every version of the control accepts. A tool over a whole control is
// identified by the control's window, a rectangle by the control's window
// and its id.
#include "ui/win/tooltip_win.h"

#include "ui/win/application_win.h"

#include "ui/win/canvas_win.h"

namespace ui {
namespace {

// Each call here builds a fresh record with ToolInfo and sends it to the tooltip window, which
// finds the tool by the record's window and id together. Adding, changing and removing a tool must
// therefore build the same pair. ToolTip leaves showing to the system, which watches the mouse
// over the tools, while HintWindow has one tool of its own that appears and goes on command.
constexpr UINT kHintId = 1;

TTTOOLINFOA ToolInfo(HWND window, UINT id) {
    TTTOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    if (id == ToolTip::kWholeControl) {
        info.uFlags = TTF_IDISHWND;
        // A whole-control tool is filed under the control's parent, or under the control itself
        // when it has none. The parent is looked up on each call, so it must be the same later for
        // the tool to be found.
        info.hwnd = GetParent(window) != nullptr ? GetParent(window) : window;
        info.uId = reinterpret_cast<UINT_PTR>(window);
    } else {
        info.hwnd = window;
        info.uId = id;
    }
    return info;
}

}  // namespace

ToolTip::ToolTip(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    // TTS_ALWAYSTIP shows tips even while the owning window is inactive; TTS_NOPREFIX keeps
    // ampersands in the text.
    CreateHandle(TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, WS_EX_TOPMOST, parent.Handle());
    SetInitialDelayMs(Application::Get().HintPauseMs());
}

void ToolTip::AddTool(Control& control, std::string_view text) {
    // The record wants a writable, NUL-terminated string. The tooltip takes its own copy during
    // the call, so this one may go afterwards.
    std::string copy(text);
    TTTOOLINFOA info = ToolInfo(control.Handle(), kWholeControl);
    // With TTF_SUBCLASS the tooltip intercepts the window's mouse messages itself; otherwise the
    // program would have to relay them.
    info.uFlags |= TTF_SUBCLASS;
    info.lpszText = copy.data();
    if (!SendMessageA(Handle(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)))
        throw WindowError("cannot add a tooltip to a control", GetLastError());
}

void ToolTip::AddRect(Control& control, UINT id, const Rect& rect, std::string_view text) {
    std::string copy(text);
    // The rectangle is in the control's client coordinates. id must differ from kWholeControl,
    // which would make ToolInfo describe the whole control instead.
    TTTOOLINFOA info = ToolInfo(control.Handle(), id);
    info.uFlags |= TTF_SUBCLASS;
    info.rect = ToRECT(rect);
    info.lpszText = copy.data();
    if (!SendMessageA(Handle(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)))
        throw WindowError("cannot add a tooltip to a rectangle", GetLastError());
}

void ToolTip::SetToolText(Control& control, std::string_view text, UINT id) {
    std::string copy(text);
    TTTOOLINFOA info = ToolInfo(control.Handle(), id);
    info.lpszText = copy.data();
    SendMessageA(Handle(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTip::RemoveTool(Control& control, UINT id) {
    TTTOOLINFOA info = ToolInfo(control.Handle(), id);
    SendMessageA(Handle(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

int ToolTip::ToolCount() const {
    return static_cast<int>(SendMessageA(Handle(), TTM_GETTOOLCOUNT, 0, 0));
}

// Works in two steps: a hit test finds the tool under the point, in the control's client
// coordinates, and a second message fetches its text. No tool there gives an empty string.
std::string ToolTip::TextAt(Control& control, Point at) const {
    char text[1024] = {};
    TTHITTESTINFOA hit{};
    hit.hwnd = control.Handle();
    hit.pt = {at.x, at.y};
    hit.ti.cbSize = TTTOOLINFOA_V2_SIZE;
    if (!SendMessageA(Handle(), TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit))) return "";
    // The hit record carries the identity of the tool found, which the text request needs.
    TTTOOLINFOA info = hit.ti;
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.lpszText = text;
    SendMessageA(Handle(), TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&info));
    return text;
}

void ToolTip::SetInitialDelayMs(int delayMs) {
    // The delay, in milliseconds, travels in the low word, so it has to fit in 16 bits.
    SendMessageA(Handle(), TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(delayMs, 0));
}

HintWindow::HintWindow(Control& parent, const CreateArgs& args)
    : ToolTip(parent, args) {
    char empty[] = "";
    TTTOOLINFOA info = ToolInfo(parent.Handle(), kHintId);
    // Assigned, not added: TTF_TRACK leaves showing and hiding to the program, and TTF_ABSOLUTE
    // puts the window exactly where TTM_TRACKPOSITION says.
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.lpszText = empty;
    if (!SendMessageA(Handle(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)))
        throw WindowError("cannot add the hint window's tool", GetLastError());
}

void HintWindow::ShowAt(Point screen, std::string_view text) {
    std::string copy(text);
    TTTOOLINFOA info = ToolInfo(Parent()->Handle(), kHintId);
    info.lpszText = copy.data();
    // Text and position go first, so that the window does not appear with the previous text or in
    // the previous place.
    SendMessageA(Handle(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageA(Handle(), TTM_TRACKPOSITION, 0,
                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    SendMessageA(Handle(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    showing_ = true;
}

void HintWindow::Hide() {
    TTTOOLINFOA info = ToolInfo(Parent()->Handle(), kHintId);
    // The tool stays registered, so ShowAt can activate it again without adding it.
    SendMessageA(Handle(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    showing_ = false;
}

}  // namespace ui
