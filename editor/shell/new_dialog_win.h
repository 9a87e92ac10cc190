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

// What the File menu's "New..." needs of the main window.
struct NewFileCommandSetup {
    base::FileSystem* fs = nullptr;
    std::string editorFolder;   // ends with a backslash
    std::string currentFolder;  // the current directory
    std::vector<std::string> toolCaptions;
    std::vector<PluginNewCommand> pluginCommands;
    // A new page of the kind (script, text or template page) saved at once
    // as path; false when it could not be saved.
    std::function<bool(NewAction::Kind kind, const std::string& path)> newSavedPage;
    // Clicks the main menu's item of that name (a tool or a plug-in's new
    // document).
    std::function<void(const std::string& menuItemName)> clickMenuItem;
    std::function<bool(const std::string& path)> validFileHeader;
    // Runs a template into destination and opens what it produced.
    std::function<void(const std::string& path, int headerLines, const std::string& destination)> doTemplate;
};
// Shows the New dialog for files and does what was chosen: asks before an
// existing file is replaced, makes the folder, and reports what failed.
void NewFileCommand(const NewFileCommandSetup& setup);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_NEW_DIALOG_WIN_H
