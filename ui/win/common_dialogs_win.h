// The system's common dialogs with the layer's types: open and save with
// filters and multiple selection, colour, font, printer set-up, find and
// replace (modeless), and folder choice. Each Execute is modal and returns
// true when the user confirmed.
#ifndef ORBELIN_UI_WIN_COMMON_DIALOGS_WIN_H
#define ORBELIN_UI_WIN_COMMON_DIALOGS_WIN_H

#include <windows.h>
// Not part of windows.h with WIN32_LEAN_AND_MEAN.
#include <commdlg.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/win/control_win.h"

namespace ui {

// A filter text in the toolkit's form: "Scripts|*.pq;*.pqi|All files|*.*".
// Gives the NUL-separated list the system wants.
std::string SystemFilter(std::string_view filter);
// Splits what a multi-select open dialog returns: a folder followed by
// names, or one full path, each NUL-terminated, ending in an empty string.
std::vector<std::string> SplitSelection(const char* buffer);

class FileDialog {
public:
    struct Options {
        std::string title{};
        std::string filter{};  // "Text|*.txt|All|*.*"
        int filterIndex = 1;   // 1-based, as the system counts
        std::string initialDir{};
        std::string fileName{};
        std::string defaultExt{};  // without the dot
        bool multiSelect = false;
        bool fileMustExist = true;    // open
        bool overwritePrompt = true;  // save
        bool oldStyle = false;        // the dialog without the explorer look
        bool hideReadOnly = true;
    };

    explicit FileDialog(Options dialogOptions) : options(std::move(dialogOptions)) {}

    bool ExecuteOpen(HWND owner);
    bool ExecuteSave(HWND owner);

    Options options;
    // After a confirmed Execute: the chosen files (one for save), the
    // filter index the user ended with.
    std::vector<std::string> files;
    int chosenFilterIndex = 0;

    // For dialogs that extend the system's (a template, a hook): called
    // with the filled record before the dialog runs.
    std::function<void(OPENFILENAMEA& record)> customize;

private:
    bool Run(HWND owner, bool save);
};

std::optional<Color> ChooseColor(HWND owner, Color initial);
// existingOnly: the dialog takes only the names of installed fonts.
std::optional<Font> ChooseFont(HWND owner, const Font& initial, Color* color = nullptr,
                               bool existingOnly = false);
// The printer set-up dialog; true when the user confirmed.
bool PrinterSetup(HWND owner);
// Asks for a folder; nullopt when cancelled.
std::optional<std::string> ChooseFolder(HWND owner, std::string_view title);

// The modeless find or replace dialog. Its events arrive through the
// owner's message loop as the user presses its buttons.
class FindReplaceDialog {
public:
    struct Options {
        bool replace = false;
        bool down = true;
        bool matchCase = false;
        bool wholeWord = false;
        bool hideUpDown = false;
        bool hideMatchCase = false;
        bool hideWholeWord = false;
    };
    enum class Action { FindNext, Replace, ReplaceAll, Close };

    explicit FindReplaceDialog(Options options) : options_(options) {}
    FindReplaceDialog(const FindReplaceDialog&) = delete;
    FindReplaceDialog& operator=(const FindReplaceDialog&) = delete;
    ~FindReplaceDialog();

    // Shows the dialog (or brings it forward) for the owner window.
    void Show(HWND owner, std::string_view findText, std::string_view replaceText = {});
    void Close();
    HWND Handle() const { return dialog_; }

    // What the user asked for, with the dialog's texts and choices.
    struct Request {
        Action action;
        std::string findText;
        std::string replaceText;
        bool down;
        bool matchCase;
        bool wholeWord;
    };
    std::function<void(const Request&)> onRequest;

    // The message the system sends to the owner; the owner passes it here
    // (Control::onMessage of the owning form does it through Attach).
    static UINT Message();
    bool HandleMessage(LPARAM lParam);
    // Routes the dialog's messages from the owner form's onMessage.
    void AttachTo(Control& owner);

private:
    Options options_;
    HWND dialog_ = nullptr;
    FINDREPLACEA record_{};
    char find_[256] = {};
    char replace_[256] = {};
};

}  // namespace ui

#endif
