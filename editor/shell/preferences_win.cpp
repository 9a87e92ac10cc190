// The preferences dialog's window. The check boxes come from the shared
// table, so a box added there shows here without a change.
#include "editor/shell/preferences_win.h"

#include <string>

#include "ui/dialogs/message_dialog_win.h"
#include "ui/win/application_win.h"
#include "ui/win/common_dialogs_win.h"

namespace shell {
namespace {

constexpr int kMargin = 10;
constexpr int kPageWidth = 460;
constexpr int kPageHeight = 380;
constexpr int kRow = 24;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;

std::string Text(int entry) { return std::string(PrefsText(entry)); }

ui::Form::CreateArgs FormArgs() {
    ui::Form::CreateArgs args;
    args.className = std::string(kPrefsFormClass);
    args.caption = Text(48);
    args.clientSize = {kPageWidth + 2 * kMargin, kPageHeight + 3 * kMargin + kButtonHeight};
    args.borderStyle = ui::BorderStyle::Dialog;
    args.position = ui::FormPosition::MainFormCenter;
    args.owner = ui::Application::Get().MainForm();
    args.keyPreview = true;
    args.minimizeBox = false;
    args.maximizeBox = false;
    return args;
}

template <class T>
typename T::CreateArgs At(int left, int top, int width, int height) {
    typename T::CreateArgs args;
    args.bounds = {left, top, width, height};
    return args;
}

}  // namespace

TPrefsWin::TPrefsWin() : form_(FormArgs()) {
    ui::PageControl::CreateArgs pageArgs;
    pageArgs.name = "PageControl1";
    pageArgs.bounds = {kMargin, kMargin, kPageWidth, kPageHeight};
    pages_ = &form_.Add<ui::PageControl>(pageArgs);
    ui::TabSheet& editing = pages_->AddPage(PrefsText(26));
    ui::TabSheet& assist = pages_->AddPage(PrefsText(46));
    ui::TabSheet& tools = pages_->AddPage(PrefsText(27));
    const int inner = kPageWidth - 2 * kMargin - 8;

    // The check boxes of the first two pages, in table order.
    int editingRow = 0;
    for (const PrefsCheckBox& box : PrefsCheckBoxes()) {
        auto args = At<ui::CheckBox>(kMargin, 0, inner, 20);
        args.text = box.captionEntry >= 0 ? Text(box.captionEntry) : std::string(box.caption);
        if (box.pageEntry == 26) {
            args.bounds.top = kMargin + editingRow++ * kRow;
            checks_.push_back(&editing.Add<ui::CheckBox>(args));
        } else {
            // "Show instructions list" heads the page; "Code templates enabled" ends it.
            args.bounds.top = box.field == &PrefsDialogState::memberListOn ? kMargin : kMargin + 9 * kRow;
            checks_.push_back(&assist.Add<ui::CheckBox>(args));
        }
    }

    auto label = [](ui::Control& parent, std::string text, int left, int top, int width) {
        auto args = At<ui::Label>(left, top + 3, width, 18);
        args.text = std::move(text);
        args.autoSize = false;
        return &parent.Add<ui::Label>(args);
    };
    auto track = [](ui::Control& parent, int top) {
        auto args = At<ui::TrackBar>(kMargin + 80, top, 300, 30);
        args.max = kTrackBarMax;
        args.frequency = kTrackBarStep;
        return &parent.Add<ui::TrackBar>(args);
    };
    label(assist, Text(44), kMargin, kMargin + kRow + 4, 80);
    memberDelay_ = track(assist, kMargin + kRow);
    label(assist, Text(40), kMargin, kMargin + 3 * kRow, inner);
    for (int i = 0; i < 3; ++i) {
        auto args = At<ui::RadioButton>(kMargin + 20 + i * 110, kMargin + 4 * kRow, 100, 20);
        args.text = Text(41 + i);
        hintRadios_[i] = &assist.Add<ui::RadioButton>(args);
    }
    label(assist, Text(44), kMargin, kMargin + 5 * kRow + 10, 80);
    hintDelay_ = track(assist, kMargin + 5 * kRow + 6);
    auto defaults = [&](int captionEntry, int top, void (*reset)(PrefsDialogState&)) {
        label(assist, Text(captionEntry), kMargin, top, 220);
        auto args = At<ui::Button>(kMargin + 230, top, kButtonWidth, kButtonHeight - 2);
        args.text = Text(51);
        ui::Button& button = assist.Add<ui::Button>(args);
        button.onClick = [this, reset] { reset(held_); };
    };
    auto templatesArgs = At<ui::Button>(kMargin + 230, kMargin + 9 * kRow - 2, 130, kButtonHeight - 2);
    templatesArgs.name = "ModifyTemplates";
    templatesArgs.text = Text(57);
    assist.Add<ui::Button>(templatesArgs).onClick = [this] {
        if (onModifyTemplates) onModifyTemplates();
    };
    defaults(49, kMargin + 11 * kRow, DefaultMemberListColours);
    defaults(50, kMargin + 12 * kRow + 6, DefaultParamHintColours);

    // "Tools and colors": the tool list and its edits, then the syntax choice.
    label(tools, Text(2), kMargin, kMargin, inner);
    auto listArgs = At<ui::ListBox>(kMargin, kMargin + kRow, 200, 140);
    listArgs.name = "ToolList";
    toolList_ = &tools.Add<ui::ListBox>(listArgs);
    toolList_->onChange = [this] {
        held_.selectedTool = toolList_->ItemIndex();
        ShowTools();
    };
    const int editLeft = kMargin + 210;
    const int editWidth = inner - 210;
    label(tools, Text(3), editLeft, kMargin + kRow - 4, editWidth);
    auto nameArgs = At<ui::Edit>(editLeft, kMargin + 2 * kRow - 6, editWidth, 21);
    nameArgs.name = "ToolName";
    toolName_ = &tools.Add<ui::Edit>(nameArgs);
    label(tools, Text(4), editLeft, kMargin + 3 * kRow - 4, editWidth);
    auto commandArgs = At<ui::Edit>(editLeft, kMargin + 4 * kRow - 6, editWidth - 28, 21);
    commandArgs.name = "ToolCommand";
    toolCommand_ = &tools.Add<ui::Edit>(commandArgs);
    auto browseArgs = At<ui::Button>(editLeft + editWidth - 24, kMargin + 4 * kRow - 6, 24, 21);
    browseArgs.name = "BrowseCommand";
    browseArgs.text = "...";
    tools.Add<ui::Button>(browseArgs).onClick = [this] {
        ui::FileDialog dialog({.filter = Text(0).append(" (*.exe)|*.exe")});
        if (dialog.ExecuteOpen(form_.Handle()) && !dialog.files.empty()) toolCommand_->SetText(dialog.files[0]);
    };
    struct ToolButton {
        const char* name;
        const char* text;
        std::function<void()> click;
    };
    const ToolButton toolButtons[] = {
        {"AddTool", "Add", [this] { ToolEdit(AddTool); }},
        {"UpdateTool", "Update", [this] { ToolEdit(UpdateTool); }},
        {"RemoveTool", "Remove", [this] { RemoveTool(held_); ShowTools(); }},
        {"ToolUp", "Up", [this] { MoveToolUp(held_); ShowTools(); }},
        {"ToolDown", "Down", [this] { MoveToolDown(held_); ShowTools(); }},
    };
    int buttonLeft = editLeft;
    for (const ToolButton& tb : toolButtons) {
        auto args = At<ui::Button>(buttonLeft, kMargin + 5 * kRow, 44, kButtonHeight - 2);
        args.name = tb.name;
        args.text = tb.text;
        tools.Add<ui::Button>(args).onClick = tb.click;
        buttonLeft += 47;
    }
    const int syntaxTop = kMargin + kRow + 150;
    label(tools, Text(24), kMargin, syntaxTop, 200);
    auto syntaxArgs = At<ui::ComboBox>(kMargin, syntaxTop + kRow, 200, 120);
    syntaxArgs.name = "SyntaxPreset";
    syntaxArgs.items = {"Default", "Soft", "Dark", "Custom"};
    syntax_ = &tools.Add<ui::ComboBox>(syntaxArgs);
    syntax_->onChange = [this] {
        held_.syntaxEntry = syntax_->ItemIndex();
        ShowCustomControls();
    };
    auto customArgs = At<ui::Button>(kMargin, syntaxTop + 2 * kRow + 4, 200, kButtonHeight - 2);
    customArgs.name = "CustomOptions";
    customArgs.text = Text(25);
    ui::Button& customOptions = tools.Add<ui::Button>(customArgs);
    customOptions.onClick = [this] {
        if (onCustomOptions) onCustomOptions();
    };
    customControls_.push_back(&customOptions);
    customControls_.push_back(label(tools, "Get custom from :", editLeft, syntaxTop, editWidth));
    auto fromArgs = At<ui::ComboBox>(editLeft, syntaxTop + kRow, editWidth - 50, 120);
    fromArgs.name = "CustomFrom";
    fromArgs.items = {"Default", "Soft", "Dark", "Old Custom"};
    customFrom_ = &tools.Add<ui::ComboBox>(fromArgs);
    customControls_.push_back(customFrom_);
    auto fromOkArgs = At<ui::Button>(editLeft + editWidth - 44, syntaxTop + kRow, 44, kButtonHeight - 2);
    fromOkArgs.name = "GetCustomFrom";
    fromOkArgs.text = Text(14);
    ui::Button& fromOk = tools.Add<ui::Button>(fromOkArgs);
    fromOk.onClick = [this] {
        const int entry = customFrom_->ItemIndex();
        if (entry < 0 || !onGetCustomFrom) return;
        if (dialogs::CustomMessageDlg(Text(32), dialogs::DialogType::kWarning, dialogs::kButtonsYesNo) !=
            dialogs::kResultYes)
            return;
        if (onGetCustomFrom(entry))
            dialogs::CustomMessageDlg(Text(33), dialogs::DialogType::kInformation, dialogs::kButtonsOk);
    };
    customControls_.push_back(&fromOk);

    const int buttonTop = kPageHeight + 2 * kMargin;
    auto ok = At<ui::Button>(kPageWidth + kMargin - 2 * kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight);
    ok.name = "OK";
    ok.text = Text(14);
    ok.modalResult = ui::ModalResult::Ok;
    ok.isDefault = true;
    form_.Add<ui::Button>(ok);
    auto cancel = At<ui::Button>(kPageWidth + kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    cancel.name = "CANCEL";
    cancel.text = Text(15);
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    form_.Add<ui::Button>(cancel);
    pages_->SetActivePage(0);
}

void TPrefsWin::SetState(const PrefsDialogState& state) {
    held_ = state;
    const auto& boxes = PrefsCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) checks_[i]->SetChecked(state.*boxes[i].field);
    memberDelay_->SetPosition(state.memberListDelay);
    hintDelay_->SetPosition(state.paramHintDelay);
    hintRadios_[static_cast<int>(state.paramHint)]->SetChecked(true);
    syntax_->SetItemIndex(state.syntaxEntry);
    customFrom_->SetItemIndex(state.getCustomFromEntry);
    ShowTools();
    ShowCustomControls();
}

PrefsDialogState TPrefsWin::State() const {
    PrefsDialogState state = held_;
    const auto& boxes = PrefsCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) state.*boxes[i].field = checks_[i]->Checked();
    state.memberListDelay = memberDelay_->Position();
    state.paramHintDelay = hintDelay_->Position();
    for (int i = 0; i < 3; ++i)
        if (hintRadios_[i]->Checked()) state.paramHint = static_cast<ParamHintMode>(i);
    state.syntaxEntry = syntax_->ItemIndex() < 0 ? held_.syntaxEntry : syntax_->ItemIndex();
    state.getCustomFromEntry = customFrom_->ItemIndex() < 0 ? held_.getCustomFromEntry : customFrom_->ItemIndex();
    return state;
}

void TPrefsWin::ShowTools() {
    toolList_->Clear();
    for (const ExternalTool& tool : held_.tools) toolList_->Add(tool.name);
    toolList_->SetItemIndex(held_.selectedTool);
    if (held_.selectedTool >= 0 && held_.selectedTool < static_cast<int>(held_.tools.size())) {
        toolName_->SetText(held_.tools[static_cast<size_t>(held_.selectedTool)].name);
        toolCommand_->SetText(held_.tools[static_cast<size_t>(held_.selectedTool)].command);
    }
}

void TPrefsWin::ShowCustomControls() {
    const bool show = ShowsCustomControls(held_);
    for (ui::Control* control : customControls_) control->SetVisible(show);
}

ExternalTool TPrefsWin::TypedTool() const { return {toolName_->Text(), toolCommand_->Text()}; }

void TPrefsWin::ToolEdit(bool (*edit)(PrefsDialogState&, const ExternalTool&)) {
    if (!edit(held_, TypedTool())) {
        dialogs::CustomMessageDlg(Text(1), dialogs::DialogType::kError, dialogs::kButtonsOk);
        toolName_->SetFocus();
        return;
    }
    ShowTools();
}

bool TPrefsWin::Execute() { return form_.ShowModal() == ui::ModalResult::Ok; }

std::optional<PrefsConfirmed> EditPreferences(Prefs& prefs, bool allowMultipleInstances,
                                              const std::vector<ExternalTool>& tools,
                                              const PrefsCallbacks& callbacks) {
    TPrefsWin form;
    form.onCustomOptions = callbacks.customOptions;
    form.onModifyTemplates = callbacks.modifyTemplates;
    form.onGetCustomFrom = callbacks.getCustomFrom;
    form.SetState(FillPrefsDialog(prefs, allowMultipleInstances, tools));
    if (!form.Execute()) return std::nullopt;
    return ConfirmPrefsDialog(form.State(), prefs);
}

}  // namespace shell
