// Buttons over the system BUTTON class.
#include "ui/win/button_win.h"

namespace ui {

// Push buttons, check boxes and radio buttons are all system BUTTON windows whose BN_CLICKED
// arrives in OnCommand and ends in onClick. A push button also registers with its form as the
// default or cancel button and can hand the form a modal result. One that must not take the focus
// bypasses the system's mouse handling: WndProc follows the press itself and calls Click directly.
Button::Button(Control& parent, const CreateArgs& args)
    : Control(&parent, args), modalResult_(args.modalResult), takesFocus_(args.takesFocus) {
    DWORD style = WS_CHILD | (args.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (takesFocus_) style |= WS_TABSTOP;
    CreateHandle("BUTTON", args.text, style, 0);
    if (Form* form = ParentForm()) {
        if (args.isDefault) form->SetDefaultButton(this);
        if (args.isCancel) form->SetCancelButton(this);
    }
}

Button::~Button() {
    // The form keeps plain pointers to these buttons, so they are cleared here before they dangle.
    if (Form* form = ParentForm()) {
        if (form->DefaultButton() == this) form->SetDefaultButton(nullptr);
        if (form->CancelButton() == this) form->SetCancelButton(nullptr);
    }
}

void Button::Click() {
    if (!Enabled()) return;
    if (modalResult_ != ModalResult::None) {
        if (Form* form = ParentForm()) form->SetModalResult(modalResult_);
    }
    if (onClick) onClick();
}

bool Button::OnCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    Click();
    return true;
}

LRESULT Button::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (takesFocus_) return Control::WndProc(msg, wParam, lParam);
    // A button that keeps the focus where it is tracks the mouse itself:
    // the system button would take the focus on the press.
    switch (msg) {
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double-click message; without this case
        // that click would be lost.
        case WM_LBUTTONDBLCLK:
            pressed_ = true;
            SetCapture(Handle());
            SendMessageA(Handle(), BM_SETSTATE, TRUE, 0);
            return 0;
        case WM_MOUSEMOVE:
            if (pressed_) {
                RECT r{};
                GetClientRect(Handle(), &r);
                // With the mouse captured, coordinates can be negative, so the words are read as
                // signed: 0xFFFB is -5, left of the button, and not 65531.
                const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                SendMessageA(Handle(), BM_SETSTATE, PtInRect(&r, p) ? TRUE : FALSE, 0);
            }
            return 0;
        case WM_LBUTTONUP:
            if (pressed_) {
                // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case
                // then finds nothing to cancel. Click comes last, when the capture and the pressed
                // look are gone.
                pressed_ = false;
                ReleaseCapture();
                SendMessageA(Handle(), BM_SETSTATE, FALSE, 0);
                RECT r{};
                GetClientRect(Handle(), &r);
                const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                if (PtInRect(&r, p)) Click();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // The capture went elsewhere in the middle of a press, so the press is dropped without
            // a click.
            if (pressed_) {
                pressed_ = false;
                SendMessageA(Handle(), BM_SETSTATE, FALSE, 0);
            }
            break;
        default:
            break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

CheckBox::CheckBox(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    // The automatic style flips the tick before BN_CLICKED is sent, so onClick already reads the
    // new state from Checked.
    CreateHandle("BUTTON", args.text, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    SetChecked(args.checked);
}

bool CheckBox::Checked() const {
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckBox::OnCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (onClick) onClick();
    return true;
}

RadioButton::RadioButton(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    CreateHandle("BUTTON", args.text, WS_CHILD | WS_TABSTOP | BS_RADIOBUTTON, 0);
    if (args.checked) SetChecked(true);
}

bool RadioButton::Checked() const {
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::SetChecked(bool checked) {
    if (checked && Parent() != nullptr) {
        for (size_t i = 0; i < Parent()->ChildCount(); ++i) {
            // Children of other kinds are skipped. The siblings are unticked by message, so their
            // onClick does not run.
            auto* sibling = dynamic_cast<RadioButton*>(&Parent()->Child(i));
            if (sibling != nullptr && sibling != this)
                SendMessageA(sibling->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool RadioButton::OnCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    // BS_RADIOBUTTON does not tick itself, so it is done here, before onClick. A click on a button
    // already ticked changes nothing and runs no onClick.
    if (!Checked()) {
        SetChecked(true);
        if (onClick) onClick();
    }
    return true;
}

}  // namespace ui
