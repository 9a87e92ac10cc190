// The start-up launcher TNewPanelForm: eight buttons that each name what to
// start, "CLOSE", and the "Open on startup" box. Execute gives the chosen
// button's number, 0 for none.
#ifndef ORBELIN_EDITOR_SHELL_LAUNCHER_WIN_H
#define ORBELIN_EDITOR_SHELL_LAUNCHER_WIN_H

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "editor/shell/launcher.h"
#include "ui/locale/form_texts.h"
#include "ui/win/button_win.h"
#include "ui/win/form_win.h"

namespace shell {

constexpr std::string_view kLauncherFormClass = "TNewPanelForm";

class TNewPanelForm {
public:
    // Texts in language, each the English one where it has no translation.
    explicit TNewPanelForm(std::string_view language = locale::kEnglish,
                           locale::Locale& locale = locale::ProcessLocale());

    void SetOpenOnStartup(bool open) { check_->SetChecked(open); }
    bool OpenOnStartup() const { return check_->Checked(); }
    uint8_t Execute();
    HWND Handle() const { return form_.Handle(); }

private:
    locale::FormTexts texts_;
    ui::Form form_;
    ui::CheckBox* check_ = nullptr;
    uint8_t result_ = kLauncherNone;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_LAUNCHER_WIN_H
