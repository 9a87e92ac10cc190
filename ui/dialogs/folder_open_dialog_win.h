// The editor's "Open" dialog: the system's open dialog with a strip of
// folder buttons at its right ("Examples", "Projects", ...). A click on a
// folder button shows that folder in the dialog and keeps whatever the user
// has typed in the file-name box.
#ifndef ORBELIN_UI_DIALOGS_FOLDER_OPEN_DIALOG_WIN_H
#define ORBELIN_UI_DIALOGS_FOLDER_OPEN_DIALOG_WIN_H

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win/common_dialogs_win.h"

namespace ui {
class Button;
class Form;
class Panel;
}  // namespace ui

namespace dialogs {

class TOrEdOpenDialog {
public:
    // owner: the window the dialog is modal to; the main form when null.
    explicit TOrEdOpenDialog(ui::Form* owner = nullptr);
    ~TOrEdOpenDialog();
    TOrEdOpenDialog(const TOrEdOpenDialog&) = delete;
    TOrEdOpenDialog& operator=(const TOrEdOpenDialog&) = delete;

    // One more folder button; its tag is the number of folders added before.
    void AddFolder(std::string_view caption, std::string_view folderPath);

    // Runs the dialog; true when the user chose files (Files() then holds
    // their full paths), false when the dialog was cancelled or failed.
    [[nodiscard]] bool Execute();

    // Filter, initial folder, selection and the other choices of the
    // system's dialog; oldStyle runs it without the explorer view and
    // without folder buttons.
    ui::FileDialog::Options options;
    // The user may resize the dialog; the folder buttons keep to its right.
    bool enableSizing = false;

    // After a confirmed Execute: the chosen files' full paths and the filter
    // the user ended with.
    const std::vector<std::string>& Files() const { return files_; }
    int ChosenFilterIndex() const { return chosenFilterIndex_; }

    // The side panel with its label and buttons ("Panel", "Label").
    ui::Panel& FolderPanel() const { return *panel_; }
    // While the dialog shows: the system's dialog window; else null.
    HWND DialogHandle() const;

    // What a folder button does: the dialog goes to the button's folder.
    void FolderButtonClick(ui::Button& button);

private:
    static UINT_PTR CALLBACK HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void PlacePanel(HWND templateWindow);
    void TakePanelBack();

    ui::Form* owner_;
    std::unique_ptr<ui::Form> holder_;  // the panel's window while no dialog shows
    ui::Panel* panel_ = nullptr;
    std::vector<std::string> folders_;
    HWND templateWindow_ = nullptr;
    std::vector<std::string> files_;
    int chosenFilterIndex_ = 0;
};

}  // namespace dialogs

#endif
