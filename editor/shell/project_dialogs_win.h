// The two project dialogs: the copy / move / keep choice for a file added
// from outside the project folder (`TProjectFileDialogForm`, whose file
// effects are project_commands' PlaceFile) and the new-project dialog
// (`TNewProjectWin`).
#ifndef ORBELIN_EDITOR_SHELL_PROJECT_DIALOGS_WIN_H
#define ORBELIN_EDITOR_SHELL_PROJECT_DIALOGS_WIN_H

#include <windows.h>

#include <string>
#include <string_view>

#include "base/file_system.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace shell {

constexpr std::string_view kProjectFileDialogClass = "TProjectFileDialogForm";
constexpr std::string_view kNewProjectClass = "TNewProjectWin";

class TProjectFileDialogForm {
public:
    explicit TProjectFileDialogForm(base::FileSystem& fs);
    // The path the file is to be added under: the copy, or the source when
    // it stays where it is; empty when it is not to be added.
    std::string Execute(const std::string& source, const std::string& destination);
    HWND Handle() const { return form_.Handle(); }

private:
    void Place(bool move);

    base::FileSystem& fs_;
    ui::Form form_;
    ui::Edit* source_ = nullptr;
    ui::Edit* destination_ = nullptr;
    std::string result_;
};

// The English texts, then the language's section "Newproject".
struct NewProjectTexts {
    std::string caption = "New project";
    std::string name = "project name";
    std::string defaultName = "Project";
    std::string location = "project location";
    std::string createFolder = "create project directory";
    std::string ok = "OK";
    std::string cancel = "CANCEL";
};

// The texts in the language: each entry of the section "Newproject" (0 to
// 6) that the language fills replaces the English one.
NewProjectTexts LocalizedNewProjectTexts(const std::string& language);

class TNewProjectWin {
public:
    TNewProjectWin();
    void Localize(const NewProjectTexts& texts);
    // Shows the dialog; true for OK with a name and a location.
    bool Execute(const std::string& name, const std::string& location, bool createFolder);
    std::string ProjectName() const { return pname_->Text(); }
    std::string Location() const { return ploc_->Text(); }
    bool CreateFolder() const { return pdir_->Checked(); }
    HWND Handle() const { return form_.Handle(); }

private:
    ui::Form form_;
    ui::Label* nameLabel_ = nullptr;
    ui::Label* locationLabel_ = nullptr;
    ui::Edit* pname_ = nullptr;
    ui::Edit* ploc_ = nullptr;
    ui::CheckBox* pdir_ = nullptr;
    ui::Button* ok_ = nullptr;
    ui::Button* cancel_ = nullptr;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PROJECT_DIALOGS_WIN_H
