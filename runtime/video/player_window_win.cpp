// The Win32 back-end: the player window. It owns the HWND, turns its
// messages into calls on the Player and draws the Player's picture with GDI;
// every decision is the Player's. No exception leaves the window procedure.
#include <windows.h>
// windows.h leaves the timer functions out with WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>
#include <windowsx.h>

#include <array>
#include <memory>

#include "video/player.h"

namespace pqvid {
namespace {

// Runs a real window for the player on the thread that pumps. Open hands the object to
// CreateWindowExA, WindowProc ties it to the HWND at WM_NCCREATE, and from then on OnMessage turns
// messages into reports to the player. In the other direction the player asks for a redraw, full
// screen or an icon, and Paint reads the picture and its place back from the player. The handle is
// the shared sign of life: WM_DESTROY clears it, whoever closed the window, and the calls that
// need a window test it first.
constexpr char kWindowClass[] = "OrbelinPlayerWindow";
constexpr char kWindowTitle[] = "Orbelin Viewer";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kHostedStyle = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
// Context-menu entry i is command kFirstMenuCommand + i.
constexpr UINT kFirstMenuCommand = 0x4000;

struct MenuDeleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// Finds the module that holds this code by the function's own address, which also works from a
// DLL, where the program's handle would be the wrong one. The reference count is left alone, so
// there is nothing to free.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

// The key's number in the keyboard state: from its set-1 code, with 128
// added for an extended key. Messages posted without a code get the one of
// their virtual key.
int32_t KeyNumberOf(WPARAM virtualKey, LPARAM keyData) {
    auto code = static_cast<int32_t>((static_cast<DWORD_PTR>(keyData) >> 16) & 0x7F);
    if (code == 0) {
        code = static_cast<int32_t>(MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC) & 0x7F);
    }
    // Bit 24 of the key data marks an extended key. The right Ctrl key sends code 0x1D with that
    // bit set and becomes 0x9D, which keeps it apart from the left one.
    if ((static_cast<DWORD_PTR>(keyData) & (DWORD_PTR{1} << 24)) != 0) code |= 0x80;
    return KeyNumberOfScanCode(code);
}

LockKeys CurrentLocks() {
    // The low bit is the toggle state. GetKeyState follows the messages already taken from the
    // queue, so the locks fit the key message being handled and not a later key press.
    return {(GetKeyState(VK_CAPITAL) & 1) != 0, (GetKeyState(VK_NUMLOCK) & 1) != 0,
            (GetKeyState(VK_SCROLL) & 1) != 0};
}

// The key data word of a key message for a scan code, as the keyboard
// driver would send it.
LPARAM KeyData(int32_t scanCode, bool down) {
    // The low word is a repeat count of 1 and the code sits from bit 16, where KeyNumberOf reads
    // it. Scan code 0x9D gives 0x011D0001 when pressed and, with bits 30 (was down) and 31 (being
    // released), 0xC11D0001 when let go.
    DWORD_PTR data = 1 | (static_cast<DWORD_PTR>(scanCode & 0x7F) << 16);
    if ((scanCode & 0x80) != 0) data |= DWORD_PTR{1} << 24;
    if (!down) data |= (DWORD_PTR{1} << 30) | (DWORD_PTR{1} << 31);
    return static_cast<LPARAM>(data);
}

class Win32Window final : public PlayerWindow {
public:
    explicit Win32Window(Player& player) : player_(player) {}
    // Does nothing more after an explicit Close, since the handle and the timer flag are cleared
    // there.
    ~Win32Window() override { Close(); }

    bool Open(void* parent) override;
    void Close() override;
    void Pump(int32_t waitMs) override;
    void* Handle() const override { return hwnd_; }
    bool SetFullScreen(bool fullScreen) override;
    void Redraw() override;
    bool ShowIcon(int32_t iconId, int32_t sizes) override;
    bool Post(const InputEvent& event) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleAllWaiting();
    void Paint();
    void ShowContextMenu(LPARAM screenPoint);
    void TakeClientSize(Size client);

    Player& player_;
    // Set by WindowProc during creation, before CreateWindowExA returns, and null again from
    // WM_DESTROY on.
    HWND hwnd_ = nullptr;
    // Pairs one timeEndPeriod with each timeBeginPeriod that succeeded.
    bool timerPeriodSet_ = false;
    // The frame and place to return to from full screen.
    LONG_PTR windowedStyle_ = 0;
    RECT windowedRect_{};
};

bool Win32Window::Open(void* parent) {
    const HINSTANCE module = ThisModule();
    if (module == nullptr) return false;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &Win32Window::WindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    // The class stays registered after a window closes, so a second Open finds it there and goes
    // on.
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

    auto host = static_cast<HWND>(parent);
    if (host != nullptr && !IsWindow(host)) return false;
    DWORD style = kWindowedStyle;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    RECT frame{0, 0, kDefaultClientWidth, kDefaultClientHeight};
    if (host != nullptr) {
        style = kHostedStyle;
        x = y = 0;
        if (!GetClientRect(host, &frame)) return false;
    } else if (!AdjustWindowRectEx(&frame, style, FALSE, 0)) {
        return false;
    }
    // The frame rectangle may start at negative coordinates after AdjustWindowRectEx, so the size
    // is taken as differences. Passing this lets WindowProc find the object while the window is
    // still being made, and early messages such as WM_SIZE already reach the player.
    hwnd_ = CreateWindowExA(0, kWindowClass, kWindowTitle, style, x, y, frame.right - frame.left,
                            frame.bottom - frame.top, host, nullptr, module, this);
    if (hwnd_ == nullptr) return false;
    // Without the finer timer period a wait of 1 ms in Pump could last a whole default system
    // tick, many times longer.
    timerPeriodSet_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    if (host == nullptr) SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    return true;
}

void Win32Window::Close() {
    // DestroyWindow sends WM_DESTROY before it returns, so the player has heard of the end by the
    // next line. When the user closed the window the handle is already null and just the timer
    // period is left to give back.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);  // WM_DESTROY reports the window gone
    hwnd_ = nullptr;
    if (timerPeriodSet_) timeEndPeriod(1);
    timerPeriodSet_ = false;
}

bool Win32Window::HandleAllWaiting() {
    bool any = false;
    MSG message;
    // The null window takes messages for the whole thread, and WM_QUIT, which belongs to no
    // window, would be missed with a filter. Messages sent from other threads are delivered inside
    // this call and do not count as handled.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        if (message.message == WM_QUIT) {
            player_.OnQuitMessage();
            // The player has closed this window by now but keeps the object alive until Pump
            // returns; messages still queued are left there.
            return any;
        }
        // Turns key presses into WM_CHAR messages, which join the queue and are taken by this same
        // loop.
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return any;
}

void Win32Window::Pump(int32_t waitMs) {
    bool handled = HandleAllWaiting();
    if (!handled && waitMs > 0 && hwnd_ != nullptr) {
        // MWMO_INPUTAVAILABLE makes the wait end at once for input that an earlier look has seen
        // but not removed; without it such input could sit out the whole wait.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(waitMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        handled = HandleAllWaiting();
    }
    // A message may have closed this window, and a new one reports its own queue.
    if (hwnd_ == nullptr) return;
    if (handled) {
        player_.OnQueueQuiet(false);  // what was handled may have queued more
    } else {
        player_.OnQueueQuietFor(kQueueLookPeriod);
    }
}

bool Win32Window::SetFullScreen(bool fullScreen) {
    if (hwnd_ == nullptr) return false;
    if (fullScreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (!GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
        if (!GetWindowRect(hwnd_, &windowedRect_)) return false;
        windowedStyle_ = GetWindowLongPtrA(hwnd_, GWL_STYLE);
        // Only the frame bits are swapped for WS_POPUP; other bits, such as visibility, stay. The
        // old style and rectangle are saved before this, as they could not be read back
        // afterwards.
        SetWindowLongPtrA(hwnd_, GWL_STYLE,
                          (windowedStyle_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        const RECT& screen = monitor.rcMonitor;
        // SWP_FRAMECHANGED is needed after a style change, or Windows keeps using the old frame
        // measurements.
        if (SetWindowPos(hwnd_, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                         screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW)) {
            return true;
        }
        SetWindowLongPtrA(hwnd_, GWL_STYLE, windowedStyle_);
        return false;
    }
    // Relies on an earlier successful switch to full screen having filled the saved style and
    // rectangle; the player's own check for an unchanged mode ensures that.
    SetWindowLongPtrA(hwnd_, GWL_STYLE, windowedStyle_);
    return SetWindowPos(hwnd_, nullptr, windowedRect_.left, windowedRect_.top,
                        windowedRect_.right - windowedRect_.left, windowedRect_.bottom - windowedRect_.top,
                        SWP_FRAMECHANGED | SWP_NOZORDER | SWP_SHOWWINDOW) != FALSE;
}

void Win32Window::TakeClientSize(Size client) {
    RECT current{};
    // A client rectangle starts at 0, 0, so right and bottom are its size. Returning here spares a
    // redraw of an unchanged picture a needless resize.
    if (GetClientRect(hwnd_, &current) && current.right == client.width && current.bottom == client.height)
        return;
    RECT frame{0, 0, client.width, client.height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE));
    if (!AdjustWindowRectEx(&frame, style, FALSE, exStyle)) return;
    // WM_SIZE arrives during this call, so the player knows the new client size before Redraw
    // paints. If Windows limits the size, the picture is fitted to what was granted.
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Redraw() {
    if (hwnd_ == nullptr) return;
    if (const auto wanted = player_.WantedClientSize()) TakeClientSize(*wanted);
    InvalidateRect(hwnd_, nullptr, FALSE);
    // Paints now and not at the next pump, so a caller that shows pictures without pumping still
    // sees them.
    UpdateWindow(hwnd_);
}

bool Win32Window::ShowIcon(int32_t iconId, int32_t sizes) {
    if (hwnd_ == nullptr) return false;
    // Icons come from the program's own resources, unlike the window class, which belongs to the
    // module of this code.
    const HINSTANCE program = GetModuleHandleA(nullptr);
    struct Wanted {
        int32_t bit;
        WPARAM kind;
        int width, height;
    };
    const std::array<Wanted, 2> wanted{{
        {1, ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)},
        {2, ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
    }};
    // Every icon is loaded before any is shown, so a missing one changes nothing.
    std::array<HANDLE, 2> icons{};
    for (size_t i = 0; i < wanted.size(); ++i) {
        if ((sizes & wanted[i].bit) == 0) continue;
        // LR_SHARED leaves the icon with the system, so it must not be destroyed here, and loading
        // it again yields the same handle.
        icons[i] = LoadImageA(program, MAKEINTRESOURCEA(iconId), IMAGE_ICON, wanted[i].width,
                              wanted[i].height, LR_SHARED);
        if (icons[i] == nullptr) return false;
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (icons[i] != nullptr)
            SendMessageA(hwnd_, WM_SETICON, wanted[i].kind, reinterpret_cast<LPARAM>(icons[i]));
    }
    return true;
}

// Sends test events through the real message queue, so they take the same path through OnMessage
// as a user's input.
bool Win32Window::Post(const InputEvent& event) {
    if (hwnd_ == nullptr) return false;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    switch (event.kind) {
        case kVideoTestKeyDown:
        case kVideoTestKeyUp: {
            const bool down = event.kind == kVideoTestKeyDown;
            message = down ? WM_KEYDOWN : WM_KEYUP;
            const int32_t scanCode = ScanCodeOfKeyNumber(event.a);
            wParam = MapVirtualKeyA(static_cast<UINT>(scanCode & 0x7F), MAPVK_VSC_TO_VK);
            lParam = KeyData(scanCode, down);
            break;
        }
        case kVideoTestChar:
            message = WM_CHAR;
            wParam = static_cast<WPARAM>(event.a);
            lParam = 1;
            break;
        case kVideoTestMouseMove:
            message = WM_MOUSEMOVE;
            // The casts keep the low 16 bits and GET_X_LPARAM extends the sign again: -5 travels
            // as 0xFFFB and arrives as -5.
            lParam = MAKELPARAM(static_cast<WORD>(event.a), static_cast<WORD>(event.b));
            break;
        case kVideoTestMenuChoice:
            message = WM_COMMAND;
            wParam = MAKEWPARAM(kFirstMenuCommand + static_cast<UINT>(event.a), 0);
            break;
        case kVideoTestClose:
            message = WM_CLOSE;
            break;
        default:
            return false;
    }
    if (!PostMessageA(hwnd_, message, wParam, lParam)) return false;
    player_.OnQueueQuiet(false);
    return true;
}

void Win32Window::Paint() {
    PAINTSTRUCT paint;
    // BeginPaint also marks the window as painted; without it Windows would keep sending WM_PAINT.
    const HDC dc = BeginPaint(hwnd_, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const VideoBuffer& buffer = player_.Buffer();
    if (buffer.IsEmpty()) {
        FillRect(dc, &client, black);
    } else {
        const Rect place = player_.PicturePlace();
        const Size picture = buffer.Dimensions();
        const int saved = SaveDC(dc);
        // Cuts the picture's place out of the fill, so just the borders turn black and the picture
        // does not flicker. RestoreDC has to lift the cut before the picture is drawn.
        ExcludeClipRect(dc, place.x, place.y, place.x + place.width, place.y + place.height);
        FillRect(dc, &client, black);
        RestoreDC(dc, saved);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;  // 32-bit BI_RGB is the layout of VideoGetPixelFormat
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, place.x, place.y, place.width, place.height, 0, 0, picture.width, picture.height,
                      buffer.Pixels().data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

void Win32Window::ShowContextMenu(LPARAM screenPoint) {
    if (!player_.Menu().IsShown()) return;
    MenuHandle menu(CreatePopupMenu());
    if (!menu) return;
    const auto entries = player_.Menu().Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const UINT flags = MF_STRING | (entries[i].enabled ? MF_ENABLED : MF_GRAYED);
        if (!AppendMenuA(menu.get(), flags, kFirstMenuCommand + i, entries[i].text.c_str())) return;
    }
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (at.x == -1 && at.y == -1) {  // from the keyboard: the window's corner
        at = {0, 0};
        ClientToScreen(hwnd_, &at);
    }
    // TPM_RETURNCMD gives the choice back as the result, with no WM_COMMAND sent. The call runs
    // its own message loop until the menu closes.
    const BOOL command = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                        at.y, 0, hwnd_, nullptr);
    menu.reset();
    // A dismissed menu returns 0 and is ignored; the third entry returns 0x4002 and reaches the
    // player as index 2.
    if (command >= static_cast<BOOL>(kFirstMenuCommand)) {
        player_.OnMenuChoice(static_cast<int32_t>(static_cast<UINT>(command) - kFirstMenuCommand));
    }
}

LRESULT Win32Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            player_.OnKeyDown(KeyNumberOf(wParam, lParam), CurrentLocks());
            return 0;
        case WM_KEYUP:
            player_.OnKeyUp(KeyNumberOf(wParam, lParam), CurrentLocks());
            return 0;
        case WM_SYSKEYDOWN:  // Alt and F10: recorded, and the system still sees them (Alt+F4)
            player_.OnKeyDown(KeyNumberOf(wParam, lParam), CurrentLocks());
            break;
        case WM_SYSKEYUP:
            player_.OnKeyUp(KeyNumberOf(wParam, lParam), CurrentLocks());
            break;
        case WM_CHAR:
            player_.OnChar(static_cast<uint8_t>(wParam));
            return 0;
        case WM_KILLFOCUS:
            player_.OnFocusLost();
            return 0;
        case WM_MOUSEMOVE:
            player_.OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:  // a player inside a host window gets the keys once clicked
            SetFocus(hwnd_);
            break;
        case WM_SIZE:
            // A minimised window reports 0 by 0, for which FitPicture gives an empty place.
            player_.OnClientResized({LOWORD(lParam), HIWORD(lParam)});
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_CONTEXTMENU:
            ShowContextMenu(lParam);
            return 0;
        case WM_COMMAND:
            // Choices posted by tests come in here; a high word of 0 sets menu commands apart from
            // control notifications.
            if (HIWORD(wParam) == 0 && LOWORD(wParam) >= kFirstMenuCommand) {
                player_.OnMenuChoice(static_cast<int32_t>(LOWORD(wParam) - kFirstMenuCommand));
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // Alt or F10 alone would take the keys into the window menu, away
            // from the script; Alt+Space and Alt+F4 still work.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
            break;
        case WM_ERASEBKGND:
            return 1;  // Paint covers every pixel
        case WM_PAINT:
            Paint();
            return 0;
        case WM_DESTROY:
            hwnd_ = nullptr;
            player_.OnWindowGone();
            return 0;
        default:
            break;
    }
    // WM_CLOSE ends up here too: the default handling destroys the window, and WM_DESTROY then
    // tells the player.
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        // Some messages come even before WM_NCCREATE; the stored pointer is still null then and
        // they get the default handling.
        if (message == WM_NCCREATE) {
            auto* window =
                static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            window->hwnd_ = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        }
        auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // After WM_DESTROY the window object no longer answers for the HWND.
        if (window == nullptr || window->hwnd_ != hwnd) return DefWindowProcA(hwnd, message, wParam, lParam);
        return window->OnMessage(message, wParam, lParam);
    } catch (...) {
        // An exception must not unwind through system code. FALSE for WM_NCCREATE makes the
        // creation fail, so Open returns false.
        return message == WM_NCCREATE ? FALSE : 0;
    }
}

}  // namespace

std::unique_ptr<PlayerWindow> MakeWin32Window(Player& player) {
    return std::make_unique<Win32Window>(player);
}

bool HeadlessRequested() {
    char value[8] = {};
    const DWORD length = GetEnvironmentVariableA("ORBELIN_HEADLESS", value, sizeof(value));
    // An unset variable gives length 0 and a longer value such as "10" gives 2 or more, so exactly
    // "1" is accepted.
    return length == 1 && value[0] == '1';
}

}  // namespace pqvid
