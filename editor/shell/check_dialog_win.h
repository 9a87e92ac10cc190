// The check dialog: a message with a "Don't show this message again" box
// and an OK button that Enter and Escape press too. The caller sets the
// texts, unticks the box, shows the dialog modally and reads the box.
#ifndef ORBELIN_EDITOR_SHELL_CHECK_DIALOG_WIN_H
#define ORBELIN_EDITOR_SHELL_CHECK_DIALOG_WIN_H

#include <windows.h>

#include <string_view>

#include "ui/win/button_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace shell {

constexpr std::string_view kCheckDialogClass = "TCheckDialogForm";

class TCheckDialogForm {
public:
    TCheckDialogForm();

    void SetCaption(std::string_view text);
    void SetCheckCaption(std::string_view text);
    // Lays the form out for the text and shows it.
    void SetMessage(std::string_view text);

    bool Checked() const { return check_->Checked(); }
    void SetChecked(bool checked) { check_->SetChecked(checked); }
    ui::ModalResult ShowModal() { return form_.ShowModal(); }
    HWND Handle() const { return form_.Handle(); }

private:
    ui::Form form_;
    ui::Label* message_ = nullptr;
    ui::CheckBox* check_ = nullptr;
    ui::Button* ok_ = nullptr;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CHECK_DIALOG_WIN_H
