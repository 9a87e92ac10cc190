// The message loop and the routing of keys through the program's hooks,
// the menus' short-cuts and the forms' key handling.
#include "ui/win/application_win.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "ui/win/control_win.h"
#include "ui/win/form_win.h"

namespace ui {
namespace {

// The form a window belongs to: the window itself or its nearest ancestor
// that is one of our forms.
Form* FormOf(HWND hwnd) {
    for (HWND h = hwnd; h != nullptr; h = GetParent(h)) {
        if (auto* form = dynamic_cast<Form*>(Control::FromHandle(h))) return form;
        // GetParent gives the owner, not a parent, for a popup window, so the climb ends at the
        // first window without WS_CHILD. Without this, keys in an owned popup would be taken for
        // keys of the form that owns it.
        if ((GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return nullptr;
}

constexpr char kApplicationClass[] = "OrbelinApplication";

HWND CreateApplicationWindow(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = kApplicationClass;
    // A class that is already registered under this name is accepted and used as it is; other
    // failures throw.
    if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw WindowError("cannot register the application window class", GetLastError());
    // A tool window is never listed in the task bar, even if shown.
    HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, kApplicationClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, instance, nullptr);
    if (hwnd == nullptr) throw WindowError("cannot create the application window", GetLastError());
    return hwnd;
}

}  // namespace

Application& Application::Get() {
    // Built on the first call, which also creates the hidden application window.
    static Application app;
    return app;
}

Application::Application() : instance_(GetModuleHandleA(nullptr)) {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
    InitCommonControlsEx(&icc);
    handle_ = CreateApplicationWindow(instance_);
}

void Application::Run() {
    while (!terminated_) {
        if (!HandleMessage()) break;
    }
    terminated_ = true;
}

bool Application::HandleMessage() {
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA has three outcomes: 0 for WM_QUIT, -1 for an error, and otherwise a message.
    // Testing it as a plain bool would dispatch an unfilled msg on error.
    if (got == 0 || got == -1) {
        terminated_ = true;
        return false;
    }
    ProcessMessage(msg);
    FreeReleased();
    return true;
}

void Application::ProcessMessages() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageA has taken WM_QUIT off the queue, so the flag must carry the news to Run,
        // which would otherwise wait in GetMessageA for a quit that has already gone.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        ProcessMessage(msg);
    }
    FreeReleased();
}

void Application::ProcessMessage(MSG& msg) {
    if (onMessage) {
        bool handled = false;
        onMessage(msg, handled);
        if (handled) return;
    }
    // IsDialogMessageA translates and dispatches what it accepts, so the message must not go on to
    // the dispatch below, or it would be handled twice.
    for (HWND dialog : modelessDialogs_) {
        if (IsWindow(dialog) && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)) &&
            IsDialogMessageA(dialog, &msg))
            return;
    }
    // Routed before TranslateMessage, so a key taken here never produces its WM_CHAR.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && RouteKeyDown(msg)) return;
    if (msg.message == WM_CHAR) {
        if (Form* form = FormOf(msg.hwnd); form != nullptr && form->PreviewChar(msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Offers a key to onShortCut, then the menu of the key's form, then the main form's menu, and last
// to the form's PreviewKeyDown. The first taker ends the search; false lets the key reach its
// window as usual.
bool Application::RouteKeyDown(MSG& msg) {
    const auto key = static_cast<uint16_t>(msg.wParam);
    const ShiftState shift = CurrentShiftState();
    if (onShortCut) {
        bool handled = false;
        onShortCut(key, shift, handled);
        if (handled) return true;
    }
    Form* form = FormOf(msg.hwnd);
    const Shortcut shortcut{key, shift};
    if (form != nullptr && form->Menu() != nullptr && form->Menu()->DispatchShortcut(shortcut)) return true;
    // The main form's menu serves the whole program, but not while a modal
    // form is up.
    if (mainForm_ != nullptr && mainForm_ != form && mainForm_->Menu() != nullptr &&
        (form == nullptr || !form->IsModal()) && mainForm_->Menu()->DispatchShortcut(shortcut))
        return true;
    return form != nullptr && form->PreviewKeyDown(msg);
}

void Application::AddModelessDialog(HWND dialog) {
    modelessDialogs_.push_back(dialog);
}

void Application::RemoveModelessDialog(HWND dialog) {
    modelessDialogs_.erase(std::remove(modelessDialogs_.begin(), modelessDialogs_.end(), dialog),
                           modelessDialogs_.end());
}

void Application::SetHintPauseMs(int pauseMs) {
    hintPauseMs_ = pauseMs;
    // The tooltips there are already: top-level popups of this thread.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM pause) -> BOOL {
            // The callback is a plain function pointer and cannot capture, so the pause travels
            // through the LPARAM.
            char name[32] = {};
            if (GetClassNameA(window, name, sizeof name) > 0 && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) {
                SendMessageA(window, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(static_cast<int>(pause), 0));
            }
            return TRUE;
        },
        pauseMs);
}

void Application::Terminate() {
    // The flag ends Run after the current message; the posted WM_QUIT wakes a GetMessageA that is
    // already waiting.
    terminated_ = true;
    PostQuitMessage(0);
}

Form& Application::Adopt(std::unique_ptr<Form> form) {
    Form& ref = *form;
    owned_.push_back(std::move(form));
    return ref;
}

// Only hides and queues the form; FreeReleased does the rest after a message has been processed. A
// form queued twice would be looked at again after its deletion, hence the search.
void Application::Release(Form& form) {
    form.Hide();
    if (std::find(released_.begin(), released_.end(), &form) == released_.end()) released_.push_back(&form);
}

void Application::FreeReleased() {
    if (released_.empty()) return;
    std::vector<Form*> released;
    // Works on a swapped-out list, so a form released while others are being destroyed waits for
    // the next call instead of changing the list under the loop.
    released.swap(released_);
    for (Form* form : released) {
        // Cleared before the form goes, since RouteKeyDown reads mainForm_ for every key that gets
        // that far.
        if (form == mainForm_) mainForm_ = nullptr;
        const auto it =
            std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == form; });
        if (it != owned_.end()) owned_.erase(it);
        // A form the program owns itself only loses its window.
        else if (form->Handle() != nullptr)
            DestroyWindow(form->Handle());
    }
}

// Must be called from inside a catch block: the bare throw below rethrows the current exception to
// learn its type, and with none active it would end the program.
void Application::ReportException() {
    if (onException) {
        onException();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        OutputDebugStringA(e.what());
    } catch (...) {
        OutputDebugStringA("unknown exception in a window procedure");
    }
}

void Application::NoteAppActivation(bool active) {
    // Repeated notices of the same state are dropped, so the handlers run only on a real change.
    if (active == active_) return;
    active_ = active;
    auto& handler = active ? onActivate : onDeactivate;
    if (handler) handler();
}

}  // namespace ui
