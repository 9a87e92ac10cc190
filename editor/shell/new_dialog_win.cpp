// The New dialog's window: the list on top, the two fields below it, the
// buttons at the bottom right.
#include "editor/shell/new_dialog_win.h"

#include <string>

#include "ui/dialogs/message_dialog_win.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/static_win.h"

namespace shell {
namespace {

constexpr int kMargin = 10;
constexpr int kWidth = 440;
constexpr int kListHeight = 190;
constexpr int kLabelWidth = 90;
constexpr int kRowHeight = 28;
constexpr int kEditHeight = 21;
constexpr int kBrowseWidth = 28;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;
constexpr std::string_view kOkText = "OK";
constexpr std::string_view kCancelText = "Cancel";
constexpr std::string_view kBrowseText = "...";

}  // namespace

TNewForm::TNewForm(NewDialogModel& model)
    : model_(model),
      form_(ui::Form::DialogArgs(
          kNewFormClass, model.Caption(),
          {kMargin * 2 + kWidth, kMargin * 4 + kListHeight + 2 * kRowHeight + kButtonHeight},
          ui::Application::Get().MainForm(), ui::KeyPreview::On)) {
    // The change handlers below keep a copy of this flag, so the model's kind has to stay the same
    // while the form exists.
    const bool project = model_.Kind() == kNewProjectKind;

    ui::ListBox::CreateArgs list;
    list.name = project ? "ProjectList" : "FileList";
    list.bounds = {kMargin, kMargin, kWidth, kListHeight};
    list_ = &form_.Add<ui::ListBox>(list);
    // Rows are added in the order of ListedEntries, so a row's index can go to Select unchanged.
    for (const NewListEntry* entry : model_.ListedEntries()) list_->Add(entry->caption);

    const int editLeft = kMargin * 2 + kLabelWidth;
    // Leaves room for the browse button: 440 - 90 - 10 - 28 - 4 = 308. The edit starts at 110 and
    // ends at 418, and the button runs from 422 to 450, level with the list's right edge.
    const int editWidth = kWidth - kLabelWidth - kMargin - kBrowseWidth - 4;
    // Adds a label and its edit and returns the edit. Row 0 starts at 20 + 190 = 210 and row 1 at
    // 238; the label sits 3 lower than the edit beside it.
    auto addRow = [&](int row, std::string_view label, std::string_view name) {
        const int top = kMargin * 2 + kListHeight + row * kRowHeight;
        ui::Label::CreateArgs text;
        text.text = std::string(label);
        text.bounds = {kMargin, top + 3, kLabelWidth, kEditHeight};
        text.autoSize = false;
        form_.Add<ui::Label>(text);
        ui::Edit::CreateArgs edit;
        edit.name = std::string(name);
        edit.bounds = {editLeft, top, editWidth, kEditHeight};
        return &form_.Add<ui::Edit>(edit);
    };
    name_ = addRow(0, project ? "Project name:" : "Name:", project ? "ProjectName" : "FileName");
    folder_ = addRow(1, project ? "Project folder:" : "Folder:", project ? "ProjectFolder" : "FileFolder");

    ui::Button::CreateArgs browse;
    browse.name = "Browse";
    browse.text = std::string(kBrowseText);
    browse.bounds = {editLeft + editWidth + 4, kMargin * 2 + kListHeight + kRowHeight, kBrowseWidth, kEditHeight};
    ui::Button& browseButton = form_.Add<ui::Button>(browse);

    const int buttonTop = kMargin * 3 + kListHeight + 2 * kRowHeight;
    const int right = kMargin + kWidth;
    ui::Button::CreateArgs ok;
    ok.name = "OK";
    ok.text = std::string(kOkText);
    // Placed from the right edge at 450: OK takes 270 to 355 and Cancel 365 to 450, with one
    // margin between them.
    ok.bounds = {right - 2 * kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight};
    ok.modalResult = ui::ModalResult::Ok;
    ok.isDefault = true;
    ok_ = &form_.Add<ui::Button>(ok);
    ui::Button::CreateArgs cancel;
    cancel.name = "Cancel";
    cancel.text = std::string(kCancelText);
    cancel.bounds = {right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight};
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    form_.Add<ui::Button>(cancel);

    // The selection replaces name, folder and OK state in the model, so the fields are shown again
    // at once.
    list_->onChange = [this] {
        model_.Select(list_->ItemIndex());
        ShowModel();
    };
    name_->onChange = [this, project] {
        // A change that arrives while ShowModel writes the fields comes from the model and must
        // not be fed back as if the user had typed it.
        if (showing_) return;
        if (project) {
            model_.EditProjectName(name_->Text());
        } else {
            model_.EditName(name_->Text());
        }
        // A project name also changes the folder, and any name can switch OK, so the whole state
        // is shown again. The folder handler below needs no such step, since its edit affects
        // neither the name nor OK.
        ShowModel();
    };
    folder_->onChange = [this, project] {
        if (showing_) return;
        if (project) {
            model_.EditProjectFolder(folder_->Text());
        } else {
            model_.EditFolder(folder_->Text());
        }
    };
    browseButton.onClick = [this] {
        if (std::optional<std::string> chosen = ui::ChooseFolder(form_.Handle(), "Select directory")) {
            model_.ChooseFolder(*chosen);
            ShowModel();
        }
    };
    // Shows the starting state: OK is off until an entry is picked, and a project already has its
    // proposed name and folder.
    ShowModel();
}

// Copies the model into the controls, with showing_ set so that the change handlers stay quiet
// meanwhile.
void TNewForm::ShowModel() {
    showing_ = true;
    const bool project = model_.Kind() == kNewProjectKind;
    const std::string& name = project ? model_.ProjectName() : model_.Name();
    const std::string& folder = project ? model_.ProjectFolder() : model_.Folder();
    // Writes the text only when it differs, so the field the user is typing in is not set again at
    // each keystroke.
    if (name_->Text() != name) name_->SetText(name);
    if (folder_->Text() != folder) folder_->SetText(folder);
    ok_->SetEnabled(model_.OkEnabled());
    showing_ = false;
}

std::optional<NewResult> TNewForm::Run() {
    // Closing with OK is not enough: the model must still allow it, otherwise the caller gets no
    // result, just as after Cancel.
    if (form_.ShowModal() != ui::ModalResult::Ok || !model_.OkEnabled()) return std::nullopt;
    return model_.Result();
}

// Takes setup by value because it fills in missing steps in its own copy. Just askReplace and
// reportFailure have a fallback here; the steps that make pages, projects and template runs must
// come from the caller.
void NewCommand(int kind, NewCommandSetup setup) {
    NewDialogModel model(setup.currentFolder);
    FillNewDialog(model, kind, *setup.fs, setup.editorFolder, setup.toolCaptions, setup.pluginCommands);
    std::optional<NewResult> result;
    {
        // The inner block destroys the form before the plan is carried out, so questions, messages
        // and new pages appear with the dialog gone.
        TNewForm form(model);
        result = form.Run();
    }
    if (!result) return;
    if (!setup.steps.askReplace) {
        setup.steps.askReplace = [](const std::string& path) {
            std::string question = path;
            question.append(" already exists. Replace it?");
            // An answer other than Yes counts as a refusal, and CarryOutNew then leaves the
            // existing file alone.
            return dialogs::CustomMessageDlg(question, dialogs::DialogType::kConfirmation,
                                             dialogs::kButtonsYesNo) == dialogs::kResultYes;
        };
    }
    if (!setup.steps.reportFailure) {
        setup.steps.reportFailure = [](const std::string& message) {
            dialogs::CustomMessageDlg(message, dialogs::DialogType::kError, dialogs::kButtonsOk);
        };
    }
    CarryOutNew(*setup.fs, PlanNew(*result), setup.steps);
}

}  // namespace shell
