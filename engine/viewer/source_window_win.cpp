/*
 * Builds and runs the window that shows the production's scripts. OpenSourceWindow makes the
 * parts, sets the font and shows file 0; after that SourceWindowProc turns menu commands into
 * ShowFile calls, which refill the menu, replace the text and colour it again. All handles sit in
 * g_parts, which CloseSourceWindow releases and resets, also after a failed opening. The window
 * keeps only a pointer to the engine state, so that state must outlive it.
 */
#include "engine/viewer/source_window_win.h"

#include <richedit.h>

#include <string>
#include <vector>

#include "engine/viewer/save_plan.h"
#include "engine/viewer/source_colouring.h"
#include "engine/viewer/viewer_module_win.h"

namespace viewer {

namespace {

constexpr int kMenuId = 101;
constexpr int kHostIconId = 102;
// Place of the "File Included" popup in the menu bar, counted from 0; the menu resource must keep
// it second.
constexpr int kFilesMenuIndex = 1;
// The control's default limit is 32 KB, which would cut long scripts.
constexpr LPARAM kTextLimit = 0x7FFFFFFE;

// Null or false means the part was not made, which lets CloseSourceWindow take down a half-built
// window.
struct SourceWindowParts {
    HWND window = nullptr;
    HWND edit = nullptr;
    HMENU menu = nullptr;
    HICON icon = nullptr;
    HMODULE richEdit = nullptr;
    bool classRegistered = false;
};

SourceWindowParts g_parts;

// Only the fields named in mask take effect; the others are filled in but ignored by the control.
// The height is in twips, 20 to a point, so 240 is 12 points.
void SetCharFormat(HWND edit, WPARAM which, DWORD mask, COLORREF colour) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    format.dwMask = mask;
    format.crTextColor = colour;
    format.yHeight = 240;
    format.bPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(format.szFaceName, "Fixedsys", LF_FACESIZE);
    SendMessageA(edit, EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&format));
}

// The control's text in its own character positions, which count a line
// end as the control stores it.
std::string ControlText(HWND edit) {
    GETTEXTLENGTHEX lengthOf{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    const LRESULT length = SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthOf), 0);
    if (length <= 0) return {};
    // One more than the length, because EM_GETTEXTRANGE also writes a terminating null. The count
    // it returns leaves the null out, and the resize below cuts it off.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    TEXTRANGEA range{{0, static_cast<LONG>(length)}, text.data()};
    const LRESULT copied = SendMessageA(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

// The control colours a range by way of its selection, so this moves the selection once for each
// run. Events, redrawing and the selection's display are off meanwhile, and the user's selection
// is put back at the end.
void Colour(HWND edit) {
    const LRESULT eventMask = SendMessageA(edit, EM_SETEVENTMASK, 0, 0);
    SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
    CHARRANGE selection{};
    SendMessageA(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageA(edit, EM_HIDESELECTION, TRUE, 0);
    // Everything goes black first, since ColourRuns names only the stretches that differ.
    SetCharFormat(edit, SCF_ALL, CFM_COLOR, kTextColour);
    // Run positions are used directly as control positions, which holds only because the scanned
    // text comes from the control and not from the file's source.
    for (const ColourRun& run : ColourRuns(ControlText(edit))) {
        CHARRANGE range{run.start, run.end};
        SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        SetCharFormat(edit, SCF_SELECTION, CFM_COLOR, run.colour);
    }
    SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageA(edit, EM_HIDESELECTION, FALSE, 0);
    SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
    // Nothing drawn while redrawing was off is made up for by turning it on again, so the whole
    // control is marked for painting.
    InvalidateRect(edit, nullptr, TRUE);
    SendMessageA(edit, EM_SETEVENTMASK, 0,
                 eventMask | ENM_CHANGE | ENM_KEYEVENTS | ENM_SELCHANGE | ENM_PROTECTED);
}

// Refills the "File Included" menu and shows file k.
void ShowFile(const EngineState& state, int k) {
    HMENU files = GetSubMenu(g_parts.menu, kFilesMenuIndex);
    if (files == nullptr) return;
    while (GetMenuItemCount(files) > 0) DeleteMenu(files, 0, MF_BYPOSITION);
    const std::vector<CompiledFile> viewable = ViewableFiles(state);
    for (size_t n = 0; n < viewable.size(); ++n) {
        const bool shown = static_cast<int>(n) == k;
        // The command number carries the file's index: the third file gets 50002, and
        // SourceWindowProc takes 50000 off again to get k = 2.
        AppendMenuA(files, MF_STRING | (shown ? MF_CHECKED : MF_UNCHECKED), kCommandFirstFile + n,
                    viewable[n].name.c_str());
        if (!shown) continue;
        // A file whose text was released still has its menu entry and shows as empty.
        SetWindowTextA(g_parts.edit, viewable[n].source != nullptr ? viewable[n].source : "");
        Colour(g_parts.edit);
    }
    DrawMenuBar(g_parts.window);
}

void FitEditToClient() {
    RECT client;
    GetClientRect(g_parts.window, &client);
    MoveWindow(g_parts.edit, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

LRESULT CALLBACK SourceWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The window receives messages while it is being created, before the edit control
            // exists.
            if (g_parts.edit != nullptr) FitEditToClient();
            return 0;
        case WM_CLOSE:
            // Goes through CloseSourceWindow instead of the default handling, which would destroy
            // the window but leave the library, the class and g_parts as they were.
            CloseSourceWindow();
            return 0;
        case WM_COMMAND: {
            const UINT command = LOWORD(wParam);
            if (command == kCommandQuit) {
                // Posted, so the window is destroyed only after this command has been dealt with.
                PostMessageA(hwnd, WM_CLOSE, 0, 0);
                return 0;
            }
            HMENU files = GetSubMenu(g_parts.menu, kFilesMenuIndex);
            const int count = files != nullptr ? GetMenuItemCount(files) : 0;
            // The menu's present item count bounds the range: with three files only 50000 to 50002
            // are taken, and other commands fall through to the default procedure.
            if (command >= kCommandFirstFile && command < kCommandFirstFile + static_cast<UINT>(count)) {
                const auto* state =
                    reinterpret_cast<const EngineState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
                if (state != nullptr) ShowFile(*state, static_cast<int>(command - kCommandFirstFile));
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// On failure, returns false and leaves whatever was made in g_parts; the caller must then call
// CloseSourceWindow.
bool CreateParts(EngineState* state) {
    // Loading this library registers the "RichEdit" class, so it must come before the control is
    // created below.
    if (g_parts.richEdit == nullptr) g_parts.richEdit = LoadLibraryA("RichEd32.Dll");
    g_parts.icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kHostIconId));
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = SourceWindowProc;
    wc.hInstance = ViewerModule();
    wc.hIcon = g_parts.icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kSourceWindowClass;
    g_parts.classRegistered = RegisterClassA(&wc) != 0;
    g_parts.menu = LoadMenuA(ViewerModule(), MAKEINTRESOURCEA(kMenuId));
    if (g_parts.richEdit == nullptr || !g_parts.classRegistered || g_parts.menu == nullptr) return false;
    g_parts.window =
        CreateWindowExA(0, kSourceWindowClass, kSourceWindowClass,
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ViewerModule(), nullptr);
    if (g_parts.window == nullptr) return false;
    // Created with no size; OpenSourceWindow fits it to the client area afterwards.
    g_parts.edit = CreateWindowExA(0, "RichEdit", "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL |
                                       ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_MULTILINE,
                                   0, 0, 0, 0, g_parts.window, nullptr, ViewerModule(), nullptr);
    if (g_parts.edit == nullptr) return false;
    SetWindowLongPtrA(g_parts.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return true;
}

}  // namespace

void OpenSourceWindow(EngineState* state) {
    CloseSourceWindow();
    if (state == nullptr || !CreateParts(state)) {
        CloseSourceWindow();
        return;
    }
    SetFocus(g_parts.edit);
    FitEditToClient();
    SendMessageA(g_parts.edit, EM_EXLIMITTEXT, 0, kTextLimit);
    // Sets the font once for the whole control; Colour later changes nothing but colours.
    SetCharFormat(g_parts.edit, SCF_ALL, CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_COLOR, kTextColour);
    // Works before the menu is on the window, because ShowFile reaches it through g_parts.
    ShowFile(*state, 0);
    ShowWindow(g_parts.window, SW_SHOWNORMAL);
    // From here on the window owns the menu, and CloseSourceWindow must no longer destroy it
    // separately.
    SetMenu(g_parts.window, g_parts.menu);
}

void CloseSourceWindow() {
    if (g_parts.edit != nullptr) DestroyWindow(g_parts.edit);
    // A menu set on the window goes with it; one that never was is ours.
    const bool menuOnWindow = g_parts.window != nullptr && GetMenu(g_parts.window) == g_parts.menu;
    // The order matters: the menu's owner is asked for while the window still exists, the control
    // goes before the library that holds its code, and the window goes before its class, which
    // cannot be unregistered while a window uses it.
    if (g_parts.window != nullptr) DestroyWindow(g_parts.window);
    if (g_parts.menu != nullptr && !menuOnWindow) DestroyMenu(g_parts.menu);
    if (g_parts.richEdit != nullptr) FreeLibrary(g_parts.richEdit);
    if (g_parts.icon != nullptr) DestroyIcon(g_parts.icon);
    if (g_parts.classRegistered) UnregisterClassA(kSourceWindowClass, ViewerModule());
    // Cleared handles make a second call do nothing, so OpenSourceWindow can call this without
    // checking.
    g_parts = SourceWindowParts{};
}

HWND SourceWindow() {
    return g_parts.window;
}

}  // namespace viewer
