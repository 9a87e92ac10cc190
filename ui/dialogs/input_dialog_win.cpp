// The input box as a form of the ui layer. Its two buttons never take the
// focus, so the edit keeps it; the form previews every key, which makes
// Enter and Escape work wherever they are pressed.
#include "ui/dialogs/input_dialog_win.h"

#include "ui/dialogs/input_box.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace dialogs {
namespace {

ui::Rect ToRect(const InputBoxLayout::Box& box) {
    return {box.left, box.top, box.width, box.height};
}

}  // namespace

// Blocks in ShowModal until the box closes. The handlers capture the locals by reference, which
// holds because the form runs only within this call.
std::string CustomInputBox(std::string_view caption, std::string_view prompt, std::string_view defaultText) {
    ui::Form::CreateArgs args = ui::Form::DialogArgs(
        kInputFormClass, caption, {InputBoxLayout::kClientWidth, InputBoxLayout::kClientHeight},
        ui::Application::Get().MainForm(), ui::KeyPreview::On);
    args.font = ui::Font{"MS Sans Serif", InputBoxLayout::kFontHeight};
    ui::Form form(args);
    // Set only by OK and Enter; each other way of closing leaves it false and so counts as a
    // cancel.
    bool accepted = false;

    ui::Label::CreateArgs labelArgs;
    labelArgs.name = "Label1";
    labelArgs.text = std::string(prompt);
    labelArgs.bounds = ToRect(InputBoxLayout::kPrompt);
    form.Add<ui::Label>(labelArgs);

    ui::Edit::CreateArgs editArgs;
    editArgs.name = "Edit1";
    editArgs.text = std::string(defaultText);
    editArgs.bounds = ToRect(InputBoxLayout::kEdit);
    // Held at both left and right, the edit changes its width with the form.
    editArgs.anchors = {.left = true, .top = true, .right = true, .bottom = false};
    ui::Edit& edit = form.Add<ui::Edit>(editArgs);

    const auto addButton = [&form](const char* name, const char* text,
                                   const InputBoxLayout::Box& box) -> ui::Button& {
        ui::Button::CreateArgs buttonArgs;
        buttonArgs.name = name;
        buttonArgs.text = text;
        buttonArgs.bounds = ToRect(box);
        buttonArgs.takesFocus = false;
        return form.Add<ui::Button>(buttonArgs);
    };
    ui::Button& ok = addButton("SpeedButton1", "OK", InputBoxLayout::kOk);
    ui::Button& cancel = addButton("SpeedButton2", "Cancel", InputBoxLayout::kCancel);
    ok.onClick = [&] {
        accepted = true;
        form.Close();
    };
    cancel.onClick = [&form] { form.Close(); };

    form.onKeyDown = [&](uint16_t& key, ui::ShiftState) {
        switch (InputBoxKeyAction(key)) {
            case InputBoxKey::kAccept:
                accepted = true;
                break;
            case InputBoxKey::kCancel:
                break;
            case InputBoxKey::kNone:
                // Returns before the key is cleared, so ordinary typing still reaches the edit.
                return;
        }
        // A zero key counts as used up, so Enter or Escape does not go on to the edit.
        key = 0;
        form.Close();
    };
    // Also covers the window's close button, which passes through neither button handler; the
    // edited text is replaced by the default.
    form.onClose = [&](ui::CloseAction&) {
        if (!accepted) edit.SetText(defaultText);
    };

    form.ShowModal();
    // The form is still alive here, so the edit can be read after the modal loop. With "1" as
    // default and "42" typed, OK gives "42" and Cancel "1".
    return InputBoxResult(accepted, edit.Text(), defaultText);
}

}  // namespace dialogs
