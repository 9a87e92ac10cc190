// The plug-in choice: a label, a drop-down list of the tools and plug-ins
// that can open a file, "OK" and "CANCEL". "OK" and Enter confirm the
// selection; "CANCEL", Escape and the close button leave it unconfirmed.
#ifndef ORBELIN_EDITOR_SHELL_SELECT_PLUGIN_WIN_H
#define ORBELIN_EDITOR_SHELL_SELECT_PLUGIN_WIN_H

#include <windows.h>

#include <string_view>

#include "editor/shell/choice_dialogs.h"
#include "ui/win/button_win.h"
#include "ui/win/form_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/static_win.h"

namespace shell {

constexpr std::string_view kSelectPluginClass = "TSelectPluginForm";

class TSelectPluginForm {
public:
    TSelectPluginForm();

    // Shows the label, the items and the selection of choice; on return
    // choice holds the selection and whether the user confirmed it.
    void ShowModal(PluginChoice& choice);
    HWND Handle() const { return form_.Handle(); }

private:
    ui::Form form_;
    ui::Label* label1_ = nullptr;
    ui::ComboBox* comboBox1_ = nullptr;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SELECT_PLUGIN_WIN_H
