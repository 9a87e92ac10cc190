// A top-level window: the main window, a dialog or a tool window. Its
// window class name is given by the program, since other programs find our
// windows by class ("TForm_RXRA_2KY" for the editor's main window). A form
// shows modally (ShowModal returns its modal result once a button or the
// code sets one) or modelessly, may preview the keys of its controls, asks
// onCloseQuery and onClose before it closes, and shows a menu model as its
// menu bar.
#ifndef ORBELIN_UI_WIN_FORM_WIN_H
#define ORBELIN_UI_WIN_FORM_WIN_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/model/menu_model.h"
#include "ui/model/skin.h"
#include "ui/win/control_win.h"

namespace ui {

class Button;
class MenuBar;

enum class BorderStyle { Sizeable, Dialog, Single, None, ToolWindow, SizeToolWindow };
enum class FormPosition { Designed, Default, ScreenCenter, MainFormCenter, OwnerFormCenter };
enum class CloseAction { None, Hide, Free, Minimize };
// Whether a form sees the keys of its controls before they do.
enum class KeyPreview { Off, On };

// The value a modal form ends with; the numbers are those of the Windows
// dialog ids (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7, ...).
enum class ModalResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10,
};

class Form : public Control {
public:
    struct CreateArgs : ControlArgs {
        CreateArgs() {
            visible = false;
            bounds = {0, 0, 0, 0};
        }
        std::string className = "TForm";
        std::string caption;
        // The client area's size; bounds.left and top place the form for
        // FormPosition::Designed.
        Size clientSize{400, 300};
        BorderStyle borderStyle = BorderStyle::Sizeable;
        FormPosition position = FormPosition::Designed;
        bool keyPreview = false;
        Form* owner = nullptr;  // stays above its owner; centred on it for OwnerFormCenter
        bool minimizeBox = true;
        bool maximizeBox = true;
        // Above every window that does not stay on top itself.
        bool stayOnTop = false;
        // Shown without taking the activation or the focus, and not
        // activated by a click: for pop-ups that follow the caret of another
        // window.
        bool noActivate = false;
    };

    // The arguments of a dialog: a dialog border without minimise or
    // maximise box, owned by the owner form (it stays above it), centred on
    // the program's main form.
    static CreateArgs DialogArgs(std::string_view className, std::string_view caption, Size clientSize,
                                 Form* owner, KeyPreview keyPreview = KeyPreview::Off);

    explicit Form(const CreateArgs& args);
    ~Form() override;

    void Show();
    void Hide();
    // Asks onCloseQuery and onClose, then does what the close action says.
    // In a modal form it ends ShowModal with ModalResult::Cancel unless a
    // result is already set.
    void Close();
    // Shows the form, disables the other forms of the program and runs the
    // message loop until a modal result is set; hides the form again and
    // gives back the result.
    ModalResult ShowModal();
    bool IsModal() const { return modal_; }
    ModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(ModalResult result);

    std::string Caption() const { return Text(); }
    void SetCaption(std::string_view caption) { SetText(caption); }
    void SetClientSize(Size size);
    // Places the form as the position rule says (called by Show for the
    // first showing).
    void ApplyPosition();
    const std::string& ClassName() const { return className_; }
    bool StaysOnTop() const;
    void SetStayOnTop(bool stayOnTop);
    Form* Owner() const { return owner_; }

    // Shows the model as the form's menu bar; nullptr removes it. The model
    // must outlive the form or be unset first.
    void SetMenu(MenuModel* menu);
    MenuModel* Menu() const { return menu_; }
    // Rebuilds the menu bar now if the model changed since the last build.
    void SyncMenu();

    // The skin hook: the form takes the skin's colour (the system's for -1)
    // and keeps its accent for the controls that draw with it.
    void ApplySkin(const SkinColors& colors);
    const SkinColors& Skin() const { return skin_; }

    // The buttons Enter and Escape press (set by Button's isDefault and
    // isCancel).
    void SetDefaultButton(Button* button) { defaultButton_ = button; }
    void SetCancelButton(Button* button) { cancelButton_ = button; }
    Button* DefaultButton() const { return defaultButton_; }
    Button* CancelButton() const { return cancelButton_; }

    // The layer's key handling before the focused control gets the key:
    // key preview, then the dialog keys. True when the key was taken.
    bool PreviewKeyDown(MSG& msg);
    bool PreviewChar(MSG& msg);
    // Moves the focus to the next (or previous) control that takes it.
    void SelectNext(bool forward);

    bool keyPreview;
    std::function<void(bool& canClose)> onCloseQuery;
    std::function<void(CloseAction& action)> onClose;
    std::function<void()> onShow;
    std::function<void()> onHide;
    std::function<void()> onActivate;
    std::function<void()> onDeactivate;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool RunDialogKey(MSG& msg);
    bool CloseModal();

    std::string className_;
    Form* owner_;
    FormPosition position_;
    bool noActivate_;
    bool positioned_ = false;
    bool modal_ = false;
    ModalResult modalResult_ = ModalResult::None;
    MenuModel* menu_ = nullptr;
    std::unique_ptr<MenuBar> menuBar_;
    Button* defaultButton_ = nullptr;
    Button* cancelButton_ = nullptr;
    SkinColors skin_;
};

}  // namespace ui

#endif
