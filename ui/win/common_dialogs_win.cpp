// Common dialogs through comdlg32 and the shell's folder browser.
#include "ui/win/common_dialogs_win.h"

#include <shlobj.h>

#include <cstring>

#include "ui/win/application_win.h"

namespace ui {

// Runs the system's dialogs: each function fills a system record from the layer's types, shows the
// dialog and turns the answer back. The modal ones block until the user is done and report a
// cancel as false or nullopt. FindReplaceDialog stays open instead: Show starts it, the system
// sends a registered message to the owner, AttachTo routes that to HandleMessage, and onRequest
// receives the user's choice.
std::string SystemFilter(std::string_view filter) {
    std::string out(filter);
    for (char& c : out) {
        if (c == '|') c = '\0';
    }
    // One NUL ends the last pattern and the next one ends the list: "A|*.a" becomes A, NUL, *.a,
    // NUL, NUL.
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

// Reads strings until the empty one. A single part is already a full path; with several, C:\dir,
// a.txt, b.txt gives C:\dir\a.txt and C:\dir\b.txt. An empty buffer gives an empty list.
std::vector<std::string> SplitSelection(const char* buffer) {
    std::vector<std::string> parts;
    for (const char* p = buffer; *p != '\0'; p += std::strlen(p) + 1) parts.emplace_back(p);
    if (parts.size() <= 1) return parts;
    std::vector<std::string> files;
    std::string folder = parts[0];
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    for (size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
    return files;
}

bool FileDialog::ExecuteOpen(HWND owner) {
    return Run(owner, false);
}
bool FileDialog::ExecuteSave(HWND owner) {
    return Run(owner, true);
}

// Shared by open and save. A cancel still clears files but leaves chosenFilterIndex at its former
// value.
bool FileDialog::Run(HWND owner, bool save) {
    // Room for many selected names.
    std::vector<char> buffer(64 * 1024, '\0');
    // Copying at most size - 1 characters leaves the last zero of the buffer as the terminator.
    std::strncpy(buffer.data(), options.fileName.c_str(), buffer.size() - 1);
    // The record keeps only pointers, so this string has to live until the dialog returns.
    const std::string filter = SystemFilter(options.filter);
    OPENFILENAMEA record{};
    record.lStructSize = sizeof(record);
    record.hwndOwner = owner;
    record.lpstrFilter = options.filter.empty() ? nullptr : filter.c_str();
    record.nFilterIndex = static_cast<DWORD>(options.filterIndex);
    record.lpstrFile = buffer.data();
    record.nMaxFile = static_cast<DWORD>(buffer.size());
    record.lpstrInitialDir = options.initialDir.empty() ? nullptr : options.initialDir.c_str();
    record.lpstrTitle = options.title.empty() ? nullptr : options.title.c_str();
    record.lpstrDefExt = options.defaultExt.empty() ? nullptr : options.defaultExt.c_str();
    record.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!options.oldStyle) record.Flags |= OFN_EXPLORER;
    if (options.hideReadOnly) record.Flags |= OFN_HIDEREADONLY;
    if (save && options.overwritePrompt) record.Flags |= OFN_OVERWRITEPROMPT;
    if (!save && options.fileMustExist) record.Flags |= OFN_FILEMUSTEXIST;
    if (!save && options.multiSelect) record.Flags |= OFN_ALLOWMULTISELECT;
    // Runs after the options are applied, so it can override them; the flags it leaves also decide
    // below how the result is read.
    if (customize) customize(record);
    const BOOL ok = save ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    files.clear();
    if (!ok) return false;
    chosenFilterIndex = static_cast<int>(record.nFilterIndex);
    if ((record.Flags & OFN_ALLOWMULTISELECT) != 0) {
        files = SplitSelection(buffer.data());
    } else {
        files.emplace_back(buffer.data());
    }
    return !files.empty();
}

std::optional<Color> ChooseColor(HWND owner, Color initial) {
    // Static, so the custom colours the user mixes stay available to later calls in this process.
    static COLORREF custom[16] = {};
    CHOOSECOLORA record{};
    record.lStructSize = sizeof(record);
    record.hwndOwner = owner;
    record.rgbResult = initial;
    record.lpCustColors = custom;
    record.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&record)) return std::nullopt;
    return record.rgbResult;
}

std::optional<Font> ChooseFont(HWND owner, const Font& initial, Color* color, bool existingOnly) {
    LOGFONTA lf{};
    // A negative lfHeight asks for the character height instead of the cell height. 13 goes in as
    // -13, and the sign is dropped again on the way out.
    lf.lfHeight = -initial.height;
    lf.lfWeight = initial.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = initial.italic ? TRUE : FALSE;
    lf.lfUnderline = initial.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, initial.name.c_str(), LF_FACESIZE);
    CHOOSEFONTA record{};
    record.lStructSize = sizeof(record);
    record.hwndOwner = owner;
    record.lpLogFont = &lf;
    // CF_EFFECTS brings the colour and underline choices, so they are offered only when the caller
    // passes a colour.
    record.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | (color != nullptr ? CF_EFFECTS : 0u) |
                   (existingOnly ? CF_FORCEFONTEXIST : 0u);
    if (color != nullptr) record.rgbColors = *color;
    if (!ChooseFontA(&record)) return std::nullopt;
    if (color != nullptr) *color = record.rgbColors;
    Font font;
    font.name = lf.lfFaceName;
    font.height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    font.bold = lf.lfWeight >= FW_BOLD;
    font.italic = lf.lfItalic != FALSE;
    font.underline = lf.lfUnderline != FALSE;
    return font;
}

bool PrinterSetup(HWND owner) {
    PRINTDLGA record{};
    record.lStructSize = sizeof(record);
    record.hwndOwner = owner;
    record.Flags = PD_PRINTSETUP;
    const BOOL ok = PrintDlgA(&record);
    // PrintDlgA allocates both blocks and leaves them to the caller. Only the confirmation is
    // passed on, so they are freed here.
    if (record.hDevMode != nullptr) GlobalFree(record.hDevMode);
    if (record.hDevNames != nullptr) GlobalFree(record.hDevNames);
    return ok != FALSE;
}

std::optional<std::string> ChooseFolder(HWND owner, std::string_view title) {
    const std::string t(title);
    char path[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.lpszTitle = t.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (chosen == nullptr) return std::nullopt;
    const BOOL ok = SHGetPathFromIDListA(chosen, path);
    // The item list belongs to the caller and is freed before either return.
    CoTaskMemFree(chosen);
    if (!ok) return std::nullopt;
    return std::string(path);
}

UINT FindReplaceDialog::Message() {
    // Registering the same string gives the same number throughout the session, so once is enough.
    static const UINT message = RegisterWindowMessageA(FINDMSGSTRINGA);
    return message;
}

FindReplaceDialog::~FindReplaceDialog() {
    Close();
}

// When the dialog is already up, only its find text is replaced and the window brought forward;
// replaceText and the options count only when it is created.
void FindReplaceDialog::Show(HWND owner, std::string_view findText, std::string_view replaceText) {
    if (dialog_ != nullptr && IsWindow(dialog_)) {
        SetWindowTextA(GetDlgItem(dialog_, 0x480), std::string(findText).c_str());  // edt1: the find text
        SetForegroundWindow(dialog_);
        return;
    }
    // Cuts the text to 255 characters plus the NUL.
    lstrcpynA(find_, std::string(findText).c_str(), sizeof(find_));
    lstrcpynA(replace_, std::string(replaceText).c_str(), sizeof(replace_));
    // The system uses this record and both buffers for as long as the dialog is open, which is why
    // they are members and the class cannot be copied.
    record_ = {};
    record_.lStructSize = sizeof(record_);
    record_.hwndOwner = owner;
    record_.lpstrFindWhat = find_;
    record_.wFindWhatLen = sizeof(find_);
    record_.lpstrReplaceWith = replace_;
    record_.wReplaceWithLen = sizeof(replace_);
    DWORD flags = 0;
    if (options_.down) flags |= FR_DOWN;
    if (options_.matchCase) flags |= FR_MATCHCASE;
    if (options_.wholeWord) flags |= FR_WHOLEWORD;
    if (options_.hideUpDown) flags |= FR_HIDEUPDOWN;
    if (options_.hideMatchCase) flags |= FR_HIDEMATCHCASE;
    if (options_.hideWholeWord) flags |= FR_HIDEWHOLEWORD;
    record_.Flags = flags;
    dialog_ = options_.replace ? ReplaceTextA(&record_) : FindTextA(&record_);
    if (dialog_ != nullptr) Application::Get().AddModelessDialog(dialog_);
}

void FindReplaceDialog::Close() {
    Application::Get().RemoveModelessDialog(dialog_);
    // The window may already be gone, for instance with its owner, so it is checked before being
    // destroyed.
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    dialog_ = nullptr;
}

bool FindReplaceDialog::HandleMessage(LPARAM lParam) {
    auto* record = reinterpret_cast<FINDREPLACEA*>(lParam);
    // All find dialogs share one message number; the record's address tells whether this one is
    // meant.
    if (record != &record_) return false;
    if ((record->Flags & FR_DIALOGTERM) != 0) {
        Application::Get().RemoveModelessDialog(dialog_);
        // The system is already closing the window, so the handle is only forgotten. Doing that
        // before onRequest lets the handler call Show for a new dialog.
        dialog_ = nullptr;
        if (onRequest) onRequest({Action::Close, find_, replace_, false, false, false});
        return true;
    }
    // FindNext stands unless one of the replace flags is set.
    Action action = Action::FindNext;
    if ((record->Flags & FR_REPLACE) != 0) action = Action::Replace;
    if ((record->Flags & FR_REPLACEALL) != 0) action = Action::ReplaceAll;
    if (onRequest)
        onRequest({action, find_, replace_, (record->Flags & FR_DOWN) != 0,
                   (record->Flags & FR_MATCHCASE) != 0, (record->Flags & FR_WHOLEWORD) != 0});
    return true;
}

void FindReplaceDialog::AttachTo(Control& owner) {
    auto previous = owner.onMessage;
    // Chains to the handler that was there before, so other messages still reach it. The lambda
    // holds this, so the dialog object must outlive the handler's use.
    owner.onMessage = [this, previous](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (msg == Message() && HandleMessage(lParam)) {
            result = 0;
            return true;
        }
        return previous && previous(msg, wParam, lParam, result);
    };
}

}  // namespace ui
