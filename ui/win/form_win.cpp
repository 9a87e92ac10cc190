// Forms: creation under the program's class name, placement, showing
// modally and modelessly, closing, key preview and dialog keys.
#include "ui/win/form_win.h"

#include <vector>

#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/menu_win.h"

namespace ui {
namespace {

// Creates top-level windows and carries them through showing, closing, menus and dialog keys.
// Styles follow from the create arguments, and the first Show places the window. A modal form runs
// its own message loop in ShowModal: Close or SetModalResult stores a result, the loop notices it
// after the current message, and CloseModal confirms it or sets it back to None. PreviewKeyDown
// and PreviewChar may change a key message or report it as used up. Menu changes arrive as a
// posted message and end in SyncMenu, which Show and WM_INITMENU call as well.
DWORD StyleOf(const Form::CreateArgs& args) {
    DWORD style = WS_CLIPCHILDREN;
    switch (args.borderStyle) {
        case BorderStyle::Sizeable:
        case BorderStyle::SizeToolWindow:
            style |= WS_OVERLAPPEDWINDOW;
            break;
        case BorderStyle::Single:
            style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
            break;
        case BorderStyle::Dialog:
        case BorderStyle::ToolWindow:
            style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
            break;
        case BorderStyle::None:
            style |= WS_POPUP;
            break;
    }
    if (args.borderStyle == BorderStyle::Dialog || args.borderStyle == BorderStyle::ToolWindow) return style;
    if (!args.minimizeBox) style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
    if (!args.maximizeBox) style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
    return style;
}

DWORD BorderExStyleOf(const Form::CreateArgs& args) {
    // A form without an owner form is owned by the hidden application
    // window, which would keep it out of the task bar; one with a caption
    // keeps its task-bar button.
    const DWORD taskBar = args.owner == nullptr ? WS_EX_APPWINDOW : 0;
    switch (args.borderStyle) {
        case BorderStyle::Dialog:
            return WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | taskBar;
        case BorderStyle::ToolWindow:
        case BorderStyle::SizeToolWindow:
            // A tool window has no task-bar button by nature, so taskBar is left out even without
            // an owner.
            return WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
        case BorderStyle::None:
            return WS_EX_CONTROLPARENT;
        default:
            return WS_EX_CONTROLPARENT | taskBar;
    }
}

DWORD ExStyleOf(const Form::CreateArgs& args) {
    DWORD exStyle = BorderExStyleOf(args);
    if (args.stayOnTop) exStyle |= WS_EX_TOPMOST;
    if (args.noActivate) exStyle |= WS_EX_NOACTIVATE;
    return exStyle;
}

// The controls of a form in tab order (creation order, depth first) that
// can take the focus now.
void CollectFocusable(Control& parent, std::vector<Control*>& out) {
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        Control& c = parent.Child(i);
        // A hidden or disabled container drops out with everything in it, since nothing inside it
        // can take the focus either.
        if (!c.Visible() || !c.Enabled()) continue;
        // The parent goes in ahead of its children, which gives the depth-first tab order.
        if ((GetWindowLongPtrA(c.Handle(), GWL_STYLE) & WS_TABSTOP) != 0) out.push_back(&c);
        CollectFocusable(c, out);
    }
}

}  // namespace

Form::CreateArgs Form::DialogArgs(std::string_view className, std::string_view caption, Size clientSize,
                                  Form* owner, KeyPreview keyPreview) {
    CreateArgs args;
    args.className = std::string(className);
    args.caption = std::string(caption);
    args.clientSize = clientSize;
    args.borderStyle = BorderStyle::Dialog;
    // The dialog is centred on the main form even when an owner is given; the owner decides only
    // which window it belongs to.
    args.position = FormPosition::MainFormCenter;
    args.owner = owner;
    args.keyPreview = keyPreview == KeyPreview::On;
    args.minimizeBox = false;
    args.maximizeBox = false;
    return args;
}

Form::Form(const CreateArgs& args)
    : Control(nullptr, args),
      keyPreview(args.keyPreview),
      className_(args.className),
      owner_(args.owner),
      position_(args.position),
      noActivate_(args.noActivate) {
    RegisterOwnClass(className_, CS_DBLCLKS);
    // The owner has to be known at creation: Windows keeps an owned window above its owner and
    // destroys it along with it.
    HWND ownerHandle = owner_ != nullptr ? owner_->Handle() : Application::Get().Handle();
    CreateHandle(className_.c_str(), args.caption, StyleOf(args), ExStyleOf(args), ownerHandle);
    // The arguments give the client size, so the frame is added around it. The rectangle grows to
    // the left and upwards too, which is why the size is a difference: with 8 pixels of frame at
    // the sides and bottom and 31 at the top, 300 by 200 becomes {-8, -31, 308, 208}, that is 316
    // by 239.
    RECT r{0, 0, args.clientSize.width, args.clientSize.height};
    AdjustWindowRectEx(&r, StyleOf(args), FALSE, ExStyleOf(args));
    SetWindowPos(Handle(), nullptr, args.bounds.left, args.bounds.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Showing comes last because centring needs the final window size.
    if (args.visible) Show();
}

Form::~Form() {
    // The form does not own the menu model, which may live on. Its callback holds this form's
    // pointer and must go first, or a later change would call into a destroyed form.
    if (menu_ != nullptr) menu_->onChanged = nullptr;
    if (Application::Get().MainForm() == this) Application::Get().SetMainForm(nullptr);
}

void Form::SetClientSize(Size size) {
    RECT r{0, 0, size.width, size.height};
    // The styles are read from the window, not from the create arguments, as SetStayOnTop may have
    // changed them since.
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_EXSTYLE));
    // A menu bar takes its height from the window, so it is counted in. Windows allows for one row
    // only, not for a bar that wraps.
    AdjustWindowRectEx(&r, style, GetMenu(Handle()) != nullptr, exStyle);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::ApplyPosition() {
    const Rect me = Bounds();
    RECT area{};
    switch (position_) {
        case FormPosition::Designed:
        case FormPosition::Default:
            return;
        case FormPosition::ScreenCenter:
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            break;
        case FormPosition::MainFormCenter:
        case FormPosition::OwnerFormCenter: {
            Form* around =
                position_ == FormPosition::OwnerFormCenter ? owner_ : Application::Get().MainForm();
            // Without a form to centre on, or when it is this form itself, the work area of the
            // screen serves instead.
            if (around == nullptr || around == this) {
                SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            } else {
                GetWindowRect(around->Handle(), &area);
            }
            break;
        }
    }
    // Half of the spare space goes before the form: in an area from 100 to 900, a form 300 wide
    // starts at 100 + (800 - 300) / 2 = 350. A form larger than the area sticks out on both sides.
    const int left = area.left + ((area.right - area.left) - me.width) / 2;
    const int top = area.top + ((area.bottom - area.top) - me.height) / 2;
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
    // Placed once only, so a form hidden and shown again stays where the user moved it.
    if (!positioned_) {
        ApplyPosition();
        positioned_ = true;
    }
    SyncMenu();
    // Read before ShowWindow changes it: onShow runs when the form goes from hidden to visible,
    // not when Show merely brings it forward.
    const bool wasVisible = Visible();
    if (noActivate_) {
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
    }
    if (!wasVisible && onShow) onShow();
}

bool Form::StaysOnTop() const {
    return (GetWindowLongPtrA(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Form::SetStayOnTop(bool stayOnTop) {
    // The topmost state changes through the window order; setting the extended style bit directly
    // would have no effect.
    SetWindowPos(Handle(), stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::Hide() {
    const bool wasVisible = Visible();
    ShowWindow(Handle(), SW_HIDE);
    if (wasVisible && onHide) onHide();
}

void Form::Close() {
    if (modal_) {
        // The modal loop runs the close checks once it sees the result.
        if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
        return;
    }
    bool canClose = true;
    if (onCloseQuery) onCloseQuery(canClose);
    if (!canClose) return;
    // Determined before the handlers run, and used for both the default action and the
    // termination. The main form is freed by default, any other is hidden and can be shown again.
    const bool isMain = Application::Get().MainForm() == this;
    CloseAction action = isMain ? CloseAction::Free : CloseAction::Hide;
    if (onClose) onClose(action);
    if (action == CloseAction::None) return;
    // Reached only once both handlers have let the close pass. The program then ends even if
    // onClose chose to hide or minimize the main form.
    if (isMain) Application::Get().Terminate();
    switch (action) {
        case CloseAction::Hide:
            Hide();
            break;
        case CloseAction::Minimize:
            ShowWindow(Handle(), SW_MINIMIZE);
            break;
        case CloseAction::Free:
            // Nothing below touches a member any more, so the release may end the life of the
            // form.
            Application::Get().Release(*this);
            break;
        case CloseAction::None:
            break;
    }
}

bool Form::CloseModal() {
    // Asks the same two handlers as Close, but hiding is left to ShowModal: of the actions only
    // None matters, and any other lets the loop end. onClose is not asked once onCloseQuery has
    // refused.
    bool canClose = true;
    if (onCloseQuery) onCloseQuery(canClose);
    CloseAction action = CloseAction::Hide;
    if (canClose && onClose) onClose(action);
    if (!canClose || action == CloseAction::None) {
        // Back to None, so the loop in ShowModal goes on and a later result is checked afresh.
        modalResult_ = ModalResult::None;
        return false;
    }
    return true;
}

void Form::SetModalResult(ModalResult result) {
    modalResult_ = result;
}

ModalResult Form::ShowModal() {
    // A visible form would also land in the list of windows to disable below and lock itself out.
    if (modal_ || Visible()) throw std::logic_error("ShowModal on a form that is already showing");
    Application& app = Application::Get();
    HWND previousActive = GetActiveWindow();
    // Every other enabled top-level window of this thread is disabled for
    // the time of the modal loop, as dialogs of the system do it.
    std::vector<HWND> disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* list = reinterpret_cast<std::vector<HWND>*>(data);
            // Windows already disabled stay off the list, so a nested modal form does not enable
            // on its way out what an outer one had disabled.
            if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) list->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    for (HWND hwnd : disabled) EnableWindow(hwnd, FALSE);

    // Both fields are set before Show, because onShow may already call Close or set a result,
    // which a later reset would lose.
    modal_ = true;
    modalResult_ = ModalResult::None;
    Show();
    SelectNext(true);
    while (modalResult_ == ModalResult::None) {
        if (!app.HandleMessage()) {
            // WM_QUIT ends the modal loop too; the outer loop must see it.
            PostQuitMessage(0);
            modalResult_ = ModalResult::Cancel;
            break;
        }
        // A result set by a button or by Close passes the form's close
        // checks, which may keep the form open.
        if (modalResult_ != ModalResult::None) CloseModal();
    }
    // The other windows are enabled before the form hides. In the reverse order Windows would find
    // no enabled window of the program to activate and could bring another program to the front.
    for (HWND hwnd : disabled) EnableWindow(hwnd, TRUE);
    Hide();
    modal_ = false;
    // The window that was active before may have been destroyed during the loop.
    if (previousActive != nullptr && IsWindow(previousActive)) SetActiveWindow(previousActive);
    return modalResult_;
}

void Form::SetMenu(MenuModel* menu) {
    // The old model must stop calling this form before its pointer is replaced.
    if (menu_ != nullptr) menu_->onChanged = nullptr;
    menu_ = menu;
    if (menu == nullptr) {
        ::SetMenu(Handle(), nullptr);
        // A menu detached from its window is no longer destroyed with it, so this has to be done
        // by hand, and only after detaching.
        if (menuBar_ != nullptr) DestroyMenu(menuBar_->Handle());
        menuBar_.reset();
        return;
    }
    menuBar_ = std::make_unique<MenuBar>(*menu);
    menu_->onChanged = [this] {
        // Coalesced: one rebuild for a whole batch of changes.
        PostMessageA(Handle(), MenuBar::kRebuildMessage, 0, 0);
    };
    // The new menu is attached right away instead of waiting for a change message.
    SyncMenu();
}

void Form::SyncMenu() {
    if (menuBar_ == nullptr) return;
    if (menuBar_->Rebuild()) {
        ::SetMenu(Handle(), menuBar_->Handle());
        DrawMenuBar(Handle());
    }
}

void Form::ApplySkin(const SkinColors& colors) {
    skin_ = colors;
    // Colours made by Rgb go up to 0xFFFFFF and are never negative, so a negative value is free to
    // mean the system's colour.
    SetColor(colors.formColor >= 0 ? std::optional<Color>(static_cast<Color>(colors.formColor))
                                   : std::nullopt);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool Form::PreviewKeyDown(MSG& msg) {
    // A key sent to the form itself is left out here; it reaches the same handler through the
    // form's own key handling and would otherwise be reported twice.
    if (keyPreview && onKeyDown && msg.hwnd != Handle()) {
        auto key = static_cast<uint16_t>(msg.wParam);
        onKeyDown(key, CurrentShiftState());
        if (key == 0) return true;
        // The handler may have put another key in its place; the dialog keys and the control then
        // see that one.
        msg.wParam = key;
    }
    // Only WM_KEYDOWN can act as a dialog key; for any other message the handler's answer is all
    // that counts.
    return msg.message == WM_KEYDOWN && RunDialogKey(msg);
}

bool Form::PreviewChar(MSG& msg) {
    if (!keyPreview || !onKeyPress || msg.hwnd == Handle()) return false;
    char ch = static_cast<char>(msg.wParam);
    onKeyPress(ch);
    if (ch == 0) return true;
    // The cast stops sign extension: character 0xE9 is -23 as a signed char and would turn into a
    // huge wParam instead of 233.
    msg.wParam = static_cast<unsigned char>(ch);
    return false;
}

bool Form::RunDialogKey(MSG& msg) {
    Control* focused = Control::FromHandle(GetFocus());
    FocusWants wants = focused != nullptr ? focused->WantsKeys() : FocusWants{};
    if (focused == nullptr) {
        // A window of another kind inside the form (a control of a plug-in)
        // keeps every key it asks for.
        const auto code = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        wants.tab = (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
        wants.enter = (code & DLGC_WANTALLKEYS) != 0;
        wants.escape = (code & DLGC_WANTALLKEYS) != 0;
    }
    // A default or cancel button that is missing, hidden or disabled counts as absent when the
    // key's meaning is decided.
    auto usable = [](Button* b) { return b != nullptr && b->CanFocus(); };
    switch (DialogKeyFor(static_cast<uint16_t>(msg.wParam), CurrentShiftState(), wants,
                         usable(defaultButton_), usable(cancelButton_))) {
        case DialogKey::None:
            return false;
        case DialogKey::NextControl:
            SelectNext(true);
            return true;
        case DialogKey::PreviousControl:
            SelectNext(false);
            return true;
        case DialogKey::PressFocused:
            // The key is used up even when the focused control turns out not to be a button.
            if (auto* button = dynamic_cast<Button*>(focused)) button->Click();
            return true;
        case DialogKey::PressDefault:
            defaultButton_->Click();
            return true;
        case DialogKey::PressCancel:
            cancelButton_->Click();
            return true;
    }
    return false;
}

void Form::SelectNext(bool forward) {
    // Collected anew on each call, since controls come, go, hide and get disabled in between.
    std::vector<Control*> order;
    CollectFocusable(*this, order);
    if (order.empty()) return;
    Control* focused = Control::FromHandle(GetFocus());
    // The size of the list stands for "not found". With the focus outside the list, going forward
    // starts at the first control and going backward at the last.
    size_t at = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == focused) at = i;
    }
    size_t next;
    if (at == order.size()) {
        next = forward ? 0 : order.size() - 1;
    } else {
        // Both directions wrap around. Adding the size before subtracting keeps the unsigned index
        // from going below zero: of 4 controls, going back from 0 gives (0 + 4 - 1) % 4 = 3.
        next = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
    }
    order[next]->SetFocus();
}

LRESULT Form::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE:
            Close();
            // Returning here keeps WM_CLOSE from the default procedure, which would destroy the
            // window whatever the handlers decided.
            return 0;
        case WM_COMMAND:
            // Both zero means a menu command; a control's notification carries its window in
            // lParam and goes on to the base. A command that matches no item is still treated as
            // handled.
            if (lParam == 0 && HIWORD(wParam) == 0 && menu_ != nullptr) {
                if (MenuItem* item = menu_->FindByCommand(LOWORD(wParam))) item->Click();
                return 0;
            }
            break;
        case WM_INITMENU:
            // A posted rebuild may still be waiting in the queue, so the menu is brought up to
            // date before it opens.
            SyncMenu();
            break;
        case WM_ACTIVATE: {
            const bool active = LOWORD(wParam) != WA_INACTIVE;
            auto& handler = active ? onActivate : onDeactivate;
            if (handler) handler();
            break;
        }
        case WM_MOUSEACTIVATE:
            // The click still reaches the form and its controls; only the activation is held back.
            if (noActivate_) return MA_NOACTIVATE;
            break;
        case WM_ACTIVATEAPP:
            Application::Get().NoteAppActivation(wParam != FALSE);
            break;
        default:
            if (msg == MenuBar::kRebuildMessage) {
                SyncMenu();
                return 0;
            }
            break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

}  // namespace ui
