// The plug-in choice's window: fixed parts, the answer kept in PluginChoice.
#include "editor/shell/select_plugin_win.h"

#include <string>

#include "ui/win/application_win.h"

namespace shell {

// The controls are built once here with fixed bounds; ShowModal fills in what changes with each
// choice. The form holds the controls, and label1_ and comboBox1_ point at the two that ShowModal
// needs again.
TSelectPluginForm::TSelectPluginForm()
    : form_(ui::Form::DialogArgs(kSelectPluginClass, kSelectPluginCaption, {300, 100},
                                 ui::Application::Get().MainForm())) {
    ui::Label::CreateArgs labelArgs;
    labelArgs.name = std::string("Label1");
    labelArgs.bounds = {12, 10, 276, 16};
    labelArgs.autoSize = false;
    label1_ = &form_.Add<ui::Label>(labelArgs);

    ui::ComboBox::CreateArgs listArgs;
    listArgs.name = std::string("ComboBox1");
    // In Win32 the height of a drop-down list takes in its opened part, so 200 may reach past the
    // buttons at y 64.
    listArgs.bounds = {12, 30, 276, 200};
    listArgs.style = ui::ComboBox::Style::DropDownList;
    comboBox1_ = &form_.Add<ui::ComboBox>(listArgs);

    ui::Button::CreateArgs okArgs;
    okArgs.name = std::string("OK");
    okArgs.text = std::string("OK");
    // The two buttons sit centred in the width of 300: 66 + 75 + a gap of 18 + 75 leaves 66 on the
    // right.
    okArgs.bounds = {66, 64, 75, 25};
    okArgs.modalResult = ui::ModalResult::Ok;
    okArgs.isDefault = true;
    form_.Add<ui::Button>(okArgs);

    ui::Button::CreateArgs cancelArgs;
    cancelArgs.name = std::string("CANCEL");
    cancelArgs.text = std::string("CANCEL");
    cancelArgs.bounds = {159, 64, 75, 25};
    cancelArgs.modalResult = ui::ModalResult::Cancel;
    cancelArgs.isCancel = true;
    form_.Add<ui::Button>(cancelArgs);
}

void TSelectPluginForm::ShowModal(PluginChoice& choice) {
    label1_->SetText(choice.label);
    // Without this a second call would add its items after those of the first. The index is set
    // last because it refers to the new list.
    comboBox1_->Clear();
    for (const std::string& item : choice.items) comboBox1_->Add(item);
    comboBox1_->SetItemIndex(choice.selectedIndex);
    form_.onShow = [this] { comboBox1_->SetFocus(); };
    if (form_.ShowModal() == ui::ModalResult::Ok) {
        ConfirmPluginChoice(choice, comboBox1_->ItemIndex());
    } else {
        CancelPluginChoice(choice);
    }
}

}  // namespace shell
