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

namespace ui {
class Button;
class Form;
class Label;
class Panel;
}  // namespace ui

namespace dialogs {

class TOrEdOpenDialog {
public:
    struct Options {
        bool hideReadOnly = false;
        bool allowMultiSelect = false;
        bool pathMustExist = false;
        bool fileMustExist = false;
        bool enableSizing = false;
        // The old dialog without the explorer view; it shows no folder buttons.
        bool oldStyleDialog = false;
    };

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

    // "description|patterns|description|patterns..."
    std::string filter;
    int filterIndex = 1;  // 1-based, the filter shown; the one chosen after Execute
    std::string initialDir;
    std::string title;
    std::string fileName;  // the name shown first; the first file chosen after Execute
    Options options;

    const std::vector<std::string>& Files() const { return files_; }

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
    ui::Label* label_ = nullptr;
    std::vector<std::string> folders_;
    HWND templateWindow_ = nullptr;
    std::vector<std::string> files_;
};

}  // namespace dialogs

#endif
