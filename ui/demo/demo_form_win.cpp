// The demo's sample form.
#include "ui/demo/demo_form_win.h"

#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/static_win.h"

namespace ui::demo {
namespace {

Form::CreateArgs DemoArgs() {
    Form::CreateArgs args;
    args.className = "TOrbelinUiDemo";
    args.caption = "Orbelin UI demo";
    args.clientSize = {520, 360};
    args.position = FormPosition::ScreenCenter;
    args.keyPreview = true;
    return args;
}

template <class Args>
Args At(Rect bounds) {
    Args args;
    args.bounds = bounds;
    return args;
}

}  // namespace

DemoForm::DemoForm() : Form(DemoArgs()) {
    MenuItem& file = menu_.Root().Add({.name = "File1", .caption = "&File"});
    file.Add({.caption = "&Open", .shortcut = *ParseShortcut("Ctrl+O")});
    file.Add({.caption = "-"});
    file.Add(
        {.caption = "&Quit", .shortcut = *ParseShortcut("Alt+X"), .onClick = [this](MenuItem&) { Close(); }});
    MenuItem& view = menu_.Root().Add({.caption = "&View"});
    view.Add({.caption = "&Output", .checked = true});
    menu_.Root().Add({.caption = "&Help"}).Add({.caption = "&About"});
    SetMenu(&menu_);

    auto label = At<Label::CreateArgs>({12, 14, 0, 0});
    label.text = "Project name:";
    Add<Label>(label);
    auto edit = At<Edit::CreateArgs>({110, 10, 220, 21});
    edit.text = "hello.pq";
    Add<Edit>(edit);

    auto group = At<GroupBox::CreateArgs>({12, 44, 318, 96});
    group.text = "Options";
    GroupBox& options = Add<GroupBox>(group);
    auto check = At<CheckBox::CreateArgs>({12, 20, 140, 20});
    check.text = "Save before run";
    check.checked = true;
    options.Add<CheckBox>(check);
    auto check2 = At<CheckBox::CreateArgs>({12, 44, 140, 20});
    check2.text = "Show the wizard";
    options.Add<CheckBox>(check2);
    auto radio = At<RadioButton::CreateArgs>({170, 20, 130, 20});
    radio.text = "Left browser";
    radio.checked = true;
    options.Add<RadioButton>(radio);
    auto radio2 = At<RadioButton::CreateArgs>({170, 44, 130, 20});
    radio2.text = "Right browser";
    options.Add<RadioButton>(radio2);

    auto memo = At<Memo::CreateArgs>({12, 150, 318, 150});
    memo.text = "Output\r\nReady";
    memo.scrollBars = ScrollBars::Vertical;
    memo.readOnly = true;
    Add<Memo>(memo);

    auto panel = At<Panel::CreateArgs>({344, 10, 164, 290});
    panel.caption = "Panel";
    panel.outerBevel = Bevel::Lowered;
    Add<Panel>(panel);

    auto ok = At<Button::CreateArgs>({344, 318, 75, 25});
    ok.text = "OK";
    ok.isDefault = true;
    ok.modalResult = ModalResult::Ok;
    ok.anchors = {false, false, true, true};
    Add<Button>(ok);
    auto cancel = At<Button::CreateArgs>({433, 318, 75, 25});
    cancel.text = "Cancel";
    cancel.isCancel = true;
    cancel.modalResult = ModalResult::Cancel;
    cancel.anchors = {false, false, true, true};
    Add<Button>(cancel);
}

}  // namespace ui::demo
