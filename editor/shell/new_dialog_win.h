// The New dialog TNewForm: the list of what can be made for the current
// kind, the name and folder fields (a project's name and folder in project
// mode), "..." to choose a folder, OK and Cancel. Its state and rules live
// in NewDialogModel; this window shows them and forwards what is typed.
#ifndef ORBELIN_EDITOR_SHELL_NEW_DIALOG_WIN_H
#define ORBELIN_EDITOR_SHELL_NEW_DIALOG_WIN_H

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/new_dialog.h"
#include "ui/win/form_win.h"

namespace ui {
class Button;
class Edit;
class ListBox;
}  // namespace ui

namespace shell {

constexpr std::string_view kNewFormClass = "TNewForm";

class TNewForm {
public:
    // The model holds its kind, entry types and entries already.
    explicit TNewForm(NewDialogModel& model);

    // Shows the dialog modally: the result of OK, nothing for Cancel,
    // Escape or the close box.
    std::optional<NewResult> Run();
    HWND Handle() const { return form_.Handle(); }

private:
    // The fields and OK as the model has them, without echoing back.
    void ShowModel();

    NewDialogModel& model_;
    ui::Form form_;
    ui::ListBox* list_ = nullptr;
    ui::Edit* name_ = nullptr;
    ui::Edit* folder_ = nullptr;
    ui::Button* ok_ = nullptr;
    bool showing_ = false;
};

// What the "New..." commands need of the main window.
struct NewCommandSetup {
    base::FileSystem* fs = nullptr;
    std::string editorFolder;   // ends with a backslash
    std::string currentFolder;  // the current directory
    std::vector<std::string> toolCaptions;
    std::vector<PluginNewCommand> pluginCommands;
    // askReplace and reportFailure, when left empty, are message boxes.
    NewSteps steps;
};
// Shows the New dialog of kind (kNewFileKind or kNewProjectKind) and does
// what was chosen.
void NewCommand(int kind, NewCommandSetup setup);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_NEW_DIALOG_WIN_H
