// The demo's sample form.
#include "ui/demo/demo_form_win.h"

#include "ui/win/bars_win.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/static_win.h"
#include "ui/win/views_win.h"

namespace ui::demo {
namespace {

// Runs in the initializer of the base class, before any member of DemoForm exists, so it must stay
// free of form state. The demo test finds the form's window by this class name.
Form::CreateArgs DemoArgs() {
    Form::CreateArgs args;
    args.className = "TOrbelinUiDemo";
    args.caption = "Orbelin UI demo";
    args.clientSize = {520, 400};
    args.position = FormPosition::ScreenCenter;
    args.keyPreview = true;
    return args;
}

// Args of any control type with only the bounds set, as left, top, width, height. The edit at
// {110, 10, 220, 21} so ends at x = 330, level with the group box's 12 + 318.
template <class Args>
Args At(Rect bounds) {
    Args args;
    args.bounds = bounds;
    return args;
}

}  // namespace

DemoForm::DemoForm() : Form(DemoArgs()) {
    MenuItem& file = menu_.Root().Add({.name = "File1", .caption = "&File"});
    // The parse result is dereferenced unchecked, so the text must be one that ParseShortcut
    // accepts.
    file.Add({.caption = "&Open", .shortcut = *ParseShortcut("Ctrl+O")});
    file.Add({.caption = "-"});
    file.Add(
        {.caption = "&Quit", .shortcut = *ParseShortcut("Alt+X"), .onClick = [this](MenuItem&) { Close(); }});
    MenuItem& view = menu_.Root().Add({.caption = "&View"});
    view.Add({.caption = "&Output", .checked = true});
    menu_.Root().Add({.caption = "&Help"}).Add({.caption = "&About"});
    // The form gets a pointer, which stays good because menu_ is a member and not a local of this
    // constructor.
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
    // Added to the group box, so these bounds count from its corner and not from the form's.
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
    // Shares the group box with the first radio button, which is the one that starts checked.
    auto radio2 = At<RadioButton::CreateArgs>({170, 44, 130, 20});
    radio2.text = "Right browser";
    options.Add<RadioButton>(radio2);

    auto memo = At<Memo::CreateArgs>({12, 150, 318, 150});
    memo.text = "Output\r\nReady";
    memo.scrollBars = ScrollBars::Vertical;
    memo.readOnly = true;
    Add<Memo>(memo);

    auto pagesArgs = At<PageControl::CreateArgs>({344, 10, 164, 290});
    pagesArgs.tabsAtBottom = true;
    pagesArgs.ownerDraw = true;
    pagesArgs.tabHeight = 19;
    PageControl& pages = Add<PageControl>(pagesArgs);
    TabSheet& browser = pages.AddPage("Browser");
    TreeView::CreateArgs treeArgs;
    // No bounds are given, as the tree fills its page.
    treeArgs.align = Align::Client;
    TreeView& tree = browser.Add<TreeView>(treeArgs);
    TreeNode root = tree.AddNode(nullptr, "BasicSamples");
    tree.AddNode(root, "hello.pq");
    tree.AddNode(root, "sprites.pq");
    // Expanding comes after the children are added; a tree view has nothing to open on a node
    // without any.
    tree.Expand(root);
    TabSheet& lists = pages.AddPage("Lists");
    auto comboArgs = At<ComboBox::CreateArgs>({6, 6, 148, 21});
    comboArgs.items = {"Left", "Right", "Hide"};
    comboArgs.text = "Left";
    lists.Add<ComboBox>(comboArgs);
    auto listArgs = At<ListBox::CreateArgs>({6, 34, 148, 80});
    listArgs.items = {"Preset 1", "Preset 2", "Custom"};
    lists.Add<ListBox>(listArgs).SetItemIndex(0);
    auto viewArgs = At<ListView::CreateArgs>({6, 120, 148, 100});
    viewArgs.columns = {{"File", 80}, {"Size", 50}};
    ListView& files = lists.Add<ListView>(viewArgs);
    files.AddItem({"logo.avo", "12"});
    files.AddItem({"intro.avo", "30"});
    auto trackArgs = At<TrackBar::CreateArgs>({6, 226, 148, 30});
    trackArgs.max = 10;
    trackArgs.position = 4;
    lists.Add<TrackBar>(trackArgs);
    pages.SetActivePage(0);

    StatusBar::CreateArgs statusArgs;
    // Widths and texts pair up by index, seven of each; the widths add up to 400 of the 520 client
    // pixels.
    statusArgs.panelWidths = {100, 60, 75, 35, 35, 35, 60};
    statusArgs.panelTexts = {"Ready", "", "", "CAP", "NUM", "REP", ""};
    Add<StatusBar>(statusArgs);

    auto ok = At<Button::CreateArgs>({344, 318, 75, 25});
    ok.text = "OK";
    ok.isDefault = true;
    ok.modalResult = ModalResult::Ok;
    // The order is left, top, right, bottom, so the button keeps its distance to the lower right
    // corner.
    ok.anchors = {false, false, true, true};
    // Replaces the 318 given to At, so it must come before Add; the button spans 340 to 365.
    ok.bounds.top = 340;
    Add<Button>(ok);
    // Ends at 433 + 75 = 508, the right edge of the page control (344 + 164).
    auto cancel = At<Button::CreateArgs>({433, 318, 75, 25});
    cancel.text = "Cancel";
    cancel.isCancel = true;
    cancel.modalResult = ModalResult::Cancel;
    cancel.anchors = {false, false, true, true};
    cancel.bounds.top = 340;
    Add<Button>(cancel);
}

}  // namespace ui::demo
