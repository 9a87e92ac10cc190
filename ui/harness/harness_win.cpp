// The GUI test harness. Posted input goes through the application object's
// ProcessMessage, as in the running program.
#include "ui/harness/harness_win.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "base/ascii.h"
#include "ui/harness/png_writer.h"
#include "ui/win/application_win.h"

namespace ui::harness {
namespace {

// Posted input is fed one message at a time: each step posts one message
// and then a marker to the harness's own message-only window, which posts
// the next step. So the character that TranslateMessage posts for a
// key-down comes before the next key, as with real input.
constexpr UINT kNextInput = WM_APP + 0x3E01;

struct Pending {
    std::function<void()> action;
};
// Keyed by the timer id that SetTimer returned, so RunPending finds its action from the id alone.
// There is no lock: RunLater belongs on the thread that pumps the messages.
std::map<UINT_PTR, std::unique_ptr<Pending>>& PendingActions() {
    static std::map<UINT_PTR, std::unique_ptr<Pending>> actions;
    return actions;
}

void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer from SetTimer repeats, so it is killed first; an action that runs a modal loop would
    // otherwise see it fire again.
    KillTimer(nullptr, id);
    auto& actions = PendingActions();
    const auto it = actions.find(id);
    if (it == actions.end()) return;
    // The entry leaves the map before the action runs, because the action may call RunLater or
    // pump messages, and both can change the map. The local pointer keeps the action alive until
    // it returns.
    std::unique_ptr<Pending> pending = std::move(it->second);
    actions.erase(it);
    // An exception must not pass through the system code that called this procedure, so it is
    // reported here.
    try {
        pending->action();
    } catch (...) {
        Application::Get().ReportException();
    }
}

std::deque<std::function<void()>>& InputSteps() {
    static std::deque<std::function<void()>> steps;
    return steps;
}

HWND HelperWindow();

void RunNextInput() {
    auto& steps = InputSteps();
    // A step that queues input itself can leave a marker too many, which ends here once the queue
    // is empty.
    if (steps.empty()) return;
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    step();
    // For a letter key the message queue holds WM_KEYDOWN and the marker. Translating the key-down
    // adds WM_CHAR behind the marker, and the marker then posts WM_KEYUP behind WM_CHAR. Posting
    // all steps at once would put the key-up before the character.
    if (!steps.empty()) PostMessageA(HelperWindow(), kNextInput, 0, 0);
}

void QueueInput(std::function<void()> step) {
    // Only a step that enters an empty queue posts a marker; later ones are reached through
    // RunNextInput, which posts the next marker itself. The test has to come before the push, or
    // the queue would never look empty.
    const bool idle = InputSteps().empty();
    InputSteps().push_back(std::move(step));
    if (idle) PostMessageA(HelperWindow(), kNextInput, 0, 0);
}

void QueuePost(HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
    QueueInput([=] { PostMessageA(target, msg, wParam, lParam); });
}

LRESULT CALLBACK HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kNextInput) {
        RunNextInput();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND HelperWindow() {
    // Made once, on first use, and owned by the thread that made it, so the markers are handled
    // only while that thread pumps messages.
    static HWND hwnd = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &HelperProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "OrbelinUiHarness";
        RegisterClassA(&wc);
        return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                               nullptr);
    }();
    return hwnd;
}

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code in bits 16 to
// 23, and for a key-up bits 30 (was down) and 31 (being released). Scan code 0x1C gives 0x001C0001
// down and 0xC01C0001 up.
LPARAM KeyData(uint16_t key, bool down) {
    const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    DWORD_PTR data = 1 | (static_cast<DWORD_PTR>(scan & 0xFF) << 16);
    if (!down) data |= (DWORD_PTR{1} << 30) | (DWORD_PTR{1} << 31);
    return static_cast<LPARAM>(data);
}

}  // namespace

void PumpUntilIdle(int maxMs) {
    Application& app = Application::Get();
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(maxMs);
    int quietRounds = 0;
    // Idle means three empty looks in a row with a sleep of 5 ms after each, about 15 ms. That is
    // longer than the 10 ms timer of RunLater, so a pending action usually gets its turn first.
    while (GetTickCount64() < end && quietRounds < 3) {
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            quietRounds = 0;
            if (msg.message == WM_QUIT) {
                // PeekMessageA has removed the quit message, so it is posted again for the outer
                // loop that has to end on it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            app.ProcessMessage(msg);
        } else {
            ++quietRounds;
            Sleep(5);
        }
    }
}

bool PumpUntil(const std::function<bool()>& done, int maxMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(maxMs);
    // The condition is tested before the clock, so one that holds already needs no pumping, and
    // one that came true in the last slice still counts. The wait can overrun maxMs by about one
    // 50 ms slice.
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        PumpUntilIdle(50);
    }
    return true;
}

void RunLater(std::function<void()> action) {
    // With no window given, the system picks the id. The timer cannot fire before the action is
    // stored below, since its message is delivered only when this thread next pumps.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, &RunPending);
    if (id == 0) return;
    PendingActions()[id] = std::make_unique<Pending>(Pending{std::move(action)});
}

void WhenWindowShown(std::string className, std::function<void(HWND)> action, int maxMs, std::string title) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(maxMs);
    struct Poll {
        std::string className;
        std::string title;
        std::function<void(HWND)> action;
        ULONGLONG end;
    };
    auto poll = std::make_shared<Poll>(Poll{std::move(className), std::move(title), std::move(action), end});
    // The function holds a pointer to itself so that it can queue itself again. RunLater gets a
    // copy, so clearing the shared one from inside a run does not destroy the code that is
    // running.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [poll, attempt] {
        if (HWND hwnd = FindThreadWindow(poll->className, poll->title)) {
            poll->action(hwnd);
            *attempt = nullptr;  // breaks the cycle
        } else if (GetTickCount64() < poll->end) {
            auto again = *attempt;
            RunLater(again);
        } else {
            *attempt = nullptr;
        }
    };
    RunLater(*attempt);
}

std::string WindowText(HWND hwnd) {
    // Longer texts are cut to 1023 characters, so a longer title or text never matches in the
    // searches below.
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

std::string ClassNameOf(HWND hwnd) {
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

void WhenWindowGone(std::string className, std::function<void()> action) {
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [className = std::move(className), action = std::move(action), attempt] {
        // Tested first from the first timer, so when no such window is up by then the action runs
        // at once. Start this after the window is shown, not before.
        if (FindThreadWindow(className) == nullptr) {
            action();
            *attempt = nullptr;
        } else {
            RunLater(*attempt);
        }
    };
    RunLater(*attempt);
}

HWND FindThreadWindow(std::string_view className, std::string_view title) {
    struct Search {
        std::string_view className;
        std::string_view title;
        HWND found = nullptr;
    } search{className, title};
    // The enumeration ends before the call returns, so the callback can use the local search
    // record and its string views. FALSE from the callback stops at the first match; the class is
    // compared without case, the title exactly.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (!IsWindowVisible(hwnd)) return TRUE;
            if (!s->className.empty() &&
                !base::AsciiEqualNoCase(ClassNameOf(hwnd), s->className))
                return TRUE;
            if (!s->title.empty() && WindowText(hwnd) != s->title) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindChildWindow(HWND parent, std::string_view className, std::string_view text) {
    struct Search {
        std::string_view className;
        std::string_view text;
        HWND found = nullptr;
    } search{className, text};
    // Unlike FindThreadWindow, this does not ask for visibility, so hidden controls are found too.
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (!s->className.empty() &&
                !base::AsciiEqualNoCase(ClassNameOf(hwnd), s->className))
                return TRUE;
            if (!s->text.empty() && WindowText(hwnd) != s->text) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PressKey(HWND target, uint16_t key, ShiftState shift) {
    const bool modified = shift.shift || shift.ctrl || shift.alt;
    if (modified) {
        // Held from the key-down until the key-up has been handled.
        QueueInput([shift] {
            BYTE state[256];
            GetKeyboardState(state);
            // The high bit, 0x80, marks a key as down. All three modifiers are written, so one
            // left over from earlier is released as well.
            state[VK_SHIFT] = shift.shift ? 0x80 : 0;
            state[VK_CONTROL] = shift.ctrl ? 0x80 : 0;
            state[VK_MENU] = shift.alt ? 0x80 : 0;
            SetKeyboardState(state);
        });
    }
    QueuePost(target, shift.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, KeyData(key, true));
    QueuePost(target, shift.alt ? WM_SYSKEYUP : WM_KEYUP, key, KeyData(key, false));
    if (modified) {
        // This step runs from the marker behind the key-up, so the modifiers stay held while both
        // key messages are handled.
        QueueInput([] {
            BYTE state[256];
            GetKeyboardState(state);
            state[VK_SHIFT] = state[VK_CONTROL] = state[VK_MENU] = 0;
            SetKeyboardState(state);
        });
    }
}

void TypeText(HWND target, std::string_view text) {
    // The cast keeps bytes from 0x80 up positive: 0xE9 arrives as 0xE9, not sign-extended. No
    // key-down is posted, so handlers that wait for one see nothing.
    for (char c : text) QueuePost(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void ClickAt(HWND target, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    // The wParam names the buttons held after the event, hence MK_LBUTTON for the press and 0 for
    // the release.
    QueuePost(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    QueuePost(target, WM_LBUTTONUP, 0, at);
}

void DragAt(HWND target, int fromX, int fromY, int toX, int toY) {
    QueuePost(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, fromY));
    QueuePost(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
    QueuePost(target, WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
}

void Click(HWND target) {
    RECT r{};
    GetClientRect(target, &r);
    // A client rectangle starts at 0,0, so right and bottom are its size: 80 by 24 gives the point
    // 40,12.
    ClickAt(target, r.right / 2, r.bottom / 2);
}

namespace {

bool CaptureScreenOf(HWND hwnd, const std::string& path, bool printFallback);

}  // namespace

bool SaveScreenshot(HWND hwnd, const std::string& path) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpUntilIdle(500);
    return CaptureScreenOf(hwnd, path, true);
}

bool SaveScreenshotAsShown(HWND hwnd, const std::string& path) {
    PumpUntilIdle(300);
    // No PrintWindow here: it would draw the window alone and lose the pop-ups over it.
    return CaptureScreenOf(hwnd, path, false);
}

namespace {

bool CaptureScreenOf(HWND hwnd, const std::string& path, bool printFallback) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // At 32 bits a pixel the rows need no padding, so the pixels can be read below as one run, top
    // row first.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // The screen holds what the window shows, children and frame
        // included; PrintWindow is the fallback for a covered window.
        ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
        if (!ok && printFallback) ok = PrintWindow(hwnd, memory, 0) != FALSE;
        // GDI may batch its drawing; the flush makes sure it has reached the bitmap before its
        // memory is read directly.
        GdiFlush();
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
    }
    std::vector<uint8_t> rgb;
    if (ok) {
        rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        const auto* pixels = static_cast<const uint8_t*>(bits);
        for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
            // The bitmap stores blue, green, red and an unused byte; the PNG wants red, green,
            // blue. Bytes 10 20 30 00 become 30 20 10.
            rgb[i * 3] = pixels[i * 4 + 2];
            rgb[i * 3 + 1] = pixels[i * 4 + 1];
            rgb[i * 3 + 2] = pixels[i * 4];
        }
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok && WritePngFile(path, width, height, rgb);
}

}  // namespace

}  // namespace ui::harness
