// The script header dialog: the twelve header values of a script page in
// thirteen edits, nine of them editable; Enter is OK, Escape CANCEL.
#ifndef ORBELIN_EDITOR_SHELL_HEADER_DIALOG_WIN_H
#define ORBELIN_EDITOR_SHELL_HEADER_DIALOG_WIN_H

#include <windows.h>

#include <array>
#include <string_view>

#include "editor/shell/header_dialog.h"
#include "ui/locale/form_texts.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace shell {

constexpr std::string_view kScriptHeaderFormClass = "TScriptHeaderForm";

class TScriptHeaderForm {
public:
    // Texts in language, each the English one where it has no translation.
    explicit TScriptHeaderForm(std::string_view language = locale::kEnglish,
                               locale::Locale& locale = locale::ProcessLocale());

    void SetEdits(const HeaderEdits& edits);
    HeaderEdits Edits() const;
    // True after OK.
    bool Execute();
    HWND Handle() const { return form_.Handle(); }

private:
    locale::FormTexts texts_;
    ui::Form form_;
    std::array<ui::Edit*, kHeaderEditCount> edits_{};
};

// Shows the dialog in language on values; true when OK changed one of them
// (values then hold the new ones).
bool EditScriptHeader(HeaderValues& values, std::string_view language);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_HEADER_DIALOG_WIN_H
