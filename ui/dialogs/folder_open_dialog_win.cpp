// The open dialog with folder buttons. The system's explorer-style dialog is
// run with a child template of our own, built in memory: 316 x 76 dialog
// units whose left 204 hold the standard controls (the "stc32" area) and
// whose free strip on the right takes the panel of folder buttons.
#include "ui/dialogs/folder_open_dialog_win.h"

#include <commdlg.h>
#include <dlgs.h>

#include <cstddef>

#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace dialogs {
namespace {

// Sizes in dialog units, not pixels; 316 - 204 leaves 112 units for the folder strip.
constexpr short kTemplateWidthDu = 316;
constexpr short kTemplateHeightDu = 76;
constexpr short kStandardAreaWidthDu = 204;

// A dialog template in memory: the header with no menu, class or title,
// then the one control stc32, which the system wants on a DWORD boundary.
struct alignas(4) ChildTemplate {
    DLGTEMPLATE dialog;
    WORD menu, windowClass, title;
    DLGITEMTEMPLATE item;
    WORD classMarker, classAtom, itemTitle, creationData;
};
// DLGTEMPLATE takes 18 bytes and the three words 6, which makes 24, a multiple of 4. The item
// header adds 18 more, hence 42 below; padding in either place would make the system misread the
// template.
static_assert(offsetof(ChildTemplate, item) == 24, "the item starts on a DWORD boundary");
static_assert(offsetof(ChildTemplate, classMarker) == 42, "the item's class follows its header");

// The caller owns the block and frees it with GlobalFree once the dialog has ended; null when the
// allocation fails. Zeroed memory already says no menu, default class, no title and no creation
// data.
HGLOBAL MakeChildTemplate() {
    // With GMEM_FIXED the handle is the address itself, so it can be cast without GlobalLock.
    const HGLOBAL memory = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(ChildTemplate));
    if (memory == nullptr) return nullptr;
    auto* t = static_cast<ChildTemplate*>(memory);
    t->dialog.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL;
    // Must equal the number of items that follow the header.
    t->dialog.cdit = 1;
    t->dialog.cx = kTemplateWidthDu;
    t->dialog.cy = kTemplateHeightDu;
    t->item.style = WS_CHILD | SS_LEFT;
    t->item.cx = kStandardAreaWidthDu;
    t->item.cy = kTemplateHeightDu;
    t->item.id = stc32;
    // 0xFFFF says that a predefined class atom follows instead of a class name.
    t->classMarker = 0xFFFF;
    t->classAtom = 0x0082;  // STATIC
    return memory;
}

// The file-name box: the edit edt1, or the combo box cmb13 that newer
// dialogs show in its place.
HWND FileNameBox(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    return GetDlgItem(dialog, cmb13);
}

// The buffer has one character more for the terminator, then shrinks to what was really copied,
// since the length asked for first may be too large. For "half" that is 5, then 4.
std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return text;
}

}  // namespace

// Builds the panel once, on a borderless holder form that this class never shows. Its window moves
// into the dialog for each run and back again, so buttons added between runs are kept.
TOrEdOpenDialog::TOrEdOpenDialog(ui::Form* owner) : owner_(owner) {
    ui::Form::CreateArgs holderArgs;
    holderArgs.className = "TOrEdOpenDialogPanels";
    holderArgs.borderStyle = ui::BorderStyle::None;
    holder_ = std::make_unique<ui::Form>(holderArgs);

    ui::Panel::CreateArgs panelArgs;
    panelArgs.name = "Panel";
    // Only starting bounds; PlacePanel sets the real place and size.
    panelArgs.bounds = {204, 5, 169, 200};
    panelArgs.outerBevel = ui::Bevel::None;
    panelArgs.borderWidth = 6;
    panel_ = &holder_->Add<ui::Panel>(panelArgs);

    ui::Label::CreateArgs labelArgs;
    labelArgs.name = "Label";
    labelArgs.text = "Orbelin Folders :";
    labelArgs.bounds = {8, 34, 157, 23};
    labelArgs.alignment = ui::TextAlign::Center;
    labelArgs.autoSize = false;
    panel_->Add<ui::Label>(labelArgs);
}

TOrEdOpenDialog::~TOrEdOpenDialog() = default;

// The count before the insertion serves as tag, as index into folders_ and as row, so the three
// must grow together. The third button has tag 2 and top 70 + 30 * 2 = 130.
void TOrEdOpenDialog::AddFolder(std::string_view caption, std::string_view folderPath) {
    const int n = static_cast<int>(folders_.size());
    ui::Button::CreateArgs args;
    args.text = std::string(caption);
    args.bounds = {40, 70 + 30 * n, 100, 23};
    args.tag = n;
    ui::Button& button = panel_->Add<ui::Button>(args);
    button.onClick = [this, &button] { FolderButtonClick(button); };
    folders_.emplace_back(folderPath);
}

HWND TOrEdOpenDialog::DialogHandle() const {
    // The hook's window is a child of the system's dialog, so its parent is the dialog.
    return templateWindow_ != nullptr ? GetParent(templateWindow_) : nullptr;
}

// Blocks until the dialog ends. A cancelled run leaves Files() empty but keeps the filter index of
// the last successful one.
bool TOrEdOpenDialog::Execute() {
    files_.clear();
    ui::FileDialog dialog(options);
    HGLOBAL childTemplate = nullptr;
    if (!options.oldStyle) {
        childTemplate = MakeChildTemplate();
        dialog.customize = [this, childTemplate](OPENFILENAMEA& record) {
            record.Flags |= OFN_ENABLEHOOK;
            record.lpfnHook = &TOrEdOpenDialog::HookProc;
            // Carries this object to HookProc, which is static and picks it up at WM_INITDIALOG.
            record.lCustData = reinterpret_cast<LPARAM>(this);
            if (enableSizing) record.Flags |= OFN_ENABLESIZING;
            if (childTemplate != nullptr) {
                // With this flag hInstance is read as the template's memory handle, not as a
                // module.
                record.Flags |= OFN_ENABLETEMPLATEHANDLE;
                record.hInstance = static_cast<HINSTANCE>(childTemplate);
            }
        };
    } else if (enableSizing) {
        dialog.customize = [](OPENFILENAMEA& record) { record.Flags |= OFN_ENABLESIZING; };
    }
    ui::Form* owner = owner_ != nullptr ? owner_ : ui::Application::Get().MainForm();
    const bool chosen = dialog.ExecuteOpen(owner != nullptr ? owner->Handle() : nullptr);
    // Does nothing when WM_DESTROY has already returned the panel.
    TakePanelBack();
    if (childTemplate != nullptr) GlobalFree(childTemplate);
    if (!chosen) return false;
    files_ = dialog.files;
    chosenFilterIndex_ = dialog.chosenFilterIndex;
    return !files_.empty();
}

void TOrEdOpenDialog::FolderButtonClick(ui::Button& button) {
    const HWND dialog = DialogHandle();
    const auto n = static_cast<size_t>(button.Tag());
    // Outside a run there is no dialog to steer, and a tag without a folder is ignored.
    if (dialog == nullptr || n >= folders_.size()) return;
    const HWND nameBox = FileNameBox(dialog);
    const HWND okButton = GetDlgItem(dialog, IDOK);
    if (nameBox == nullptr || okButton == nullptr) return;

    // The dialog goes to a folder typed as the file name when OK is pressed;
    // the user's half-typed name is put back afterwards.
    const std::string typed = WindowText(nameBox);
    SetWindowTextA(nameBox, folders_[n].c_str());
    // SendMessage returns only after the button has handled the click, so the typed name is not
    // put back too early.
    SendMessageA(okButton, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(okButton, WM_LBUTTONUP, 0, 0);
    SetWindowTextA(nameBox, typed.c_str());
}

// Fills the template window to the right of stc32. Without that control the left edge stays 0 and
// the panel takes the full width.
void TOrEdOpenDialog::PlacePanel(HWND templateWindow) {
    RECT bounds{};
    GetClientRect(templateWindow, &bounds);
    RECT standard{};
    if (HWND area = GetDlgItem(templateWindow, stc32)) {
        GetWindowRect(area, &standard);
        // A RECT is passed as two points, turned from screen into template coordinates.
        MapWindowPoints(HWND_DESKTOP, templateWindow, reinterpret_cast<POINT*>(&standard), 2);
        bounds.left = standard.right;
    }
    bounds.top += 4;
    const HWND panel = panel_->Handle();
    SetParent(panel, templateWindow);
    SetWindowPos(panel, HWND_TOP, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_SHOWWINDOW);
}

// Must run before the template window is gone: destroying a window destroys its children, and the
// panel's window is needed for the next run. A null templateWindow_ means the panel is already
// home, so a second call is harmless.
void TOrEdOpenDialog::TakePanelBack() {
    if (templateWindow_ == nullptr) return;
    const HWND panel = panel_->Handle();
    ShowWindow(panel, SW_HIDE);
    SetParent(panel, holder_->Handle());
    templateWindow_ = nullptr;
}

UINT_PTR CALLBACK TOrEdOpenDialog::HookProc(HWND window, UINT msg, WPARAM, LPARAM lParam) {
    try {
        if (msg == WM_INITDIALOG) {
            auto* self =
                reinterpret_cast<TOrEdOpenDialog*>(reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData);
            // Later messages find the object here; those that come before WM_INITDIALOG find null
            // and are passed over.
            SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
            self->templateWindow_ = window;
            return TRUE;
        }
        auto* self = reinterpret_cast<TOrEdOpenDialog*>(GetWindowLongPtrA(window, DWLP_USER));
        if (self == nullptr) return 0;
        // By CDN_INITDONE the system has finished arranging its controls, so stc32 has its final
        // size.
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CDN_INITDONE) {
            self->PlacePanel(window);
        } else if (msg == WM_SIZE && self->templateWindow_ != nullptr &&
                   IsWindowVisible(self->panel_->Handle())) {
            // Sizes are followed only once the panel is visible, that is, after the first placing.
            self->PlacePanel(window);
        } else if (msg == WM_DESTROY) {
            self->TakePanelBack();
        }
    } catch (...) {
        // An exception must not travel through the system's code that called the hook.
        ui::Application::Get().ReportException();
    }
    // Zero leaves the message to the dialog's default handling.
    return 0;
}

}  // namespace dialogs
