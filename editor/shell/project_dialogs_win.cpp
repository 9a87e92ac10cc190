// The project dialogs' windows: fixed layouts, the decisions in
// project_commands.
#include "editor/shell/project_dialogs_win.h"

#include <shlobj.h>

#include "editor/shell/project_commands.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/locale.h"
#include "ui/win/application_win.h"

namespace shell {
namespace {

// With autoSize off the label keeps the given bounds, so a longer translated text cannot shift the
// fixed layout.
ui::Label& AddLabel(ui::Form& form, std::string_view text, ui::Rect bounds) {
    ui::Label::CreateArgs args;
    args.text = std::string(text);
    args.bounds = bounds;
    args.autoSize = false;
    return form.Add<ui::Label>(args);
}

ui::Edit& AddEdit(ui::Form& form, std::string_view name, ui::Rect bounds, bool readOnly) {
    ui::Edit::CreateArgs args;
    args.name = std::string(name);
    args.bounds = bounds;
    args.readOnly = readOnly;
    return form.Add<ui::Edit>(args);
}

// The caption doubles as the control's name, ampersand included. Buttons made with
// ModalResult::None leave closing the form to their onClick handler; the others carry the result
// themselves.
ui::Button& AddButton(ui::Form& form, std::string_view text, ui::Rect bounds, ui::ModalResult result,
                      bool isCancel = false) {
    ui::Button::CreateArgs args;
    args.name = std::string(text);
    args.text = std::string(text);
    args.bounds = bounds;
    args.modalResult = result;
    args.isCancel = isCancel;
    return form.Add<ui::Button>(args);
}

}  // namespace

// The file system is held by reference and must outlive the dialog. The click handlers capture
// this, so the object must stay at its address while the form can be used.
TProjectFileDialogForm::TProjectFileDialogForm(base::FileSystem& fs)
    : fs_(fs),
      form_(ui::Form::DialogArgs(kProjectFileDialogClass, "Project manager", {440, 150},
                                 ui::Application::Get().MainForm())) {
    AddLabel(form_, "Selected File", {12, 10, 416, 16});
    source_ = &AddEdit(form_, "SourceEdit", {12, 28, 416, 22}, true);
    AddLabel(form_, "Destination Folder", {12, 60, 416, 16});
    destination_ = &AddEdit(form_, "DestinationEdit", {12, 78, 416, 22}, false);
    AddButton(form_, "&Copy", {12, 114, 96, 25}, ui::ModalResult::None).onClick = [this] { Place(false); };
    AddButton(form_, "&Move", {118, 114, 96, 25}, ui::ModalResult::None).onClick = [this] { Place(true); };
    // Keep touches no file: the source's own path becomes the result, and the project refers to
    // the file where it lies.
    AddButton(form_, "&Keep", {224, 114, 96, 25}, ui::ModalResult::None).onClick = [this] {
        result_ = source_->Text();
        form_.SetModalResult(ui::ModalResult::Ok);
    };
    AddButton(form_, "&Cancel", {332, 114, 96, 25}, ui::ModalResult::Cancel, true);
}

// Runs the copy or move with the folder as the user last edited it. PlaceFile decides when to ask,
// and the callback turns its question into a Yes/No box; anything but Yes counts as No.
void TProjectFileDialogForm::Place(bool move) {
    const PlaceOutcome outcome = PlaceFile(
        fs_, move ? PlaceAction::kMove : PlaceAction::kCopy, source_->Text(), destination_->Text(),
        [](const std::string& question) {
            return dialogs::CustomMessageDlg(question, dialogs::DialogType::kWarning, dialogs::kButtonsYesNo) ==
                   dialogs::kResultYes;
        });
    // Shown before the kind is looked at, because kDone can carry an error too: after a failed
    // overwrite the path is the source's and the dialog still closes with Ok.
    if (!outcome.error.empty()) {
        dialogs::CustomMessageDlg(outcome.error, dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
    if (outcome.kind == PlaceOutcome::Kind::kBadDestination) return;  // the user corrects the folder
    result_ = outcome.path;
    form_.SetModalResult(ui::ModalResult::Ok);
}

std::string TProjectFileDialogForm::Execute(const std::string& source, const std::string& destination) {
    source_->SetText(source);
    destination_->SetText(destination);
    // Cleared so that a path from an earlier run of the same dialog cannot be returned again.
    result_.clear();
    if (form_.ShowModal() != ui::ModalResult::Ok) return {};
    return result_;
}

// Starts from the English defaults and overlays the entries the language has, so a partly
// translated section gives a mix and never a blank label.
NewProjectTexts LocalizedNewProjectTexts(const std::string& language) {
    NewProjectTexts texts;
    if (language.empty() || language == "English") return texts;
    // The position in this array is the entry number in the section: 0 is the caption, 3 the
    // location, 6 the cancel text. Reordering it would put translations on the wrong controls.
    std::string* entries[] = {&texts.caption, &texts.name,  &texts.defaultName, &texts.location,
                              &texts.createFolder, &texts.ok, &texts.cancel};
    for (int index = 0; index < 7; ++index) {
        std::string translated = locale::GetLocaleString(language, "Newproject", index);
        if (!translated.empty()) *entries[index] = std::move(translated);
    }
    return texts;
}

// The location box is read-only, so the user can change it only through the browse button. The
// texts set here stand until Localize replaces them.
TNewProjectWin::TNewProjectWin()
    : form_(ui::Form::DialogArgs(kNewProjectClass, "New Project", {400, 170},
                                 ui::Application::Get().MainForm())) {
    nameLabel_ = &AddLabel(form_, "Project Name", {12, 10, 376, 16});
    pname_ = &AddEdit(form_, "pname", {12, 28, 376, 22}, false);
    pname_->SetText("Project");
    locationLabel_ = &AddLabel(form_, "Project Location", {12, 60, 376, 16});
    ploc_ = &AddEdit(form_, "ploc", {12, 78, 340, 22}, true);
    ui::Button& browse = AddButton(form_, "...", {358, 78, 30, 22}, ui::ModalResult::None);
    browse.onClick = [this] {
        BROWSEINFOA info{};
        info.hwndOwner = form_.Handle();
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
        // Null means that no folder was chosen; the location shown so far stays.
        if (chosen == nullptr) return;
        char path[MAX_PATH] = {};
        if (SHGetPathFromIDListA(chosen, path)) ploc_->SetText(std::string(path) + "\\");
        // The shell allocates the item list and leaves it to the caller to free, also when no path
        // could be made from it.
        CoTaskMemFree(chosen);
    };
    ui::CheckBox::CreateArgs check;
    check.name = "pdir";
    check.text = "Create project directory";
    check.checked = true;
    check.bounds = {12, 108, 376, 20};
    pdir_ = &form_.Add<ui::CheckBox>(check);
    // The button has no modal result of its own, because its handler must be able to refuse to
    // close the form.
    ok_ = &AddButton(form_, "OK", {206, 136, 88, 25}, ui::ModalResult::None);
    ok_->onClick = [this] {
        // Both a name and a place, or the dialog stays.
        if (!pname_->Text().empty() && !ploc_->Text().empty()) form_.SetModalResult(ui::ModalResult::Ok);
    };
    cancel_ = &AddButton(form_, "CANCEL", {300, 136, 88, 25}, ui::ModalResult::Cancel, true);
}

// This also overwrites the project name box with the language's default name, so call it before
// Execute, which then puts a given name on top.
void TNewProjectWin::Localize(const NewProjectTexts& texts) {
    form_.SetCaption(texts.caption);
    nameLabel_->SetText(texts.name);
    pname_->SetText(texts.defaultName);
    locationLabel_->SetText(texts.location);
    pdir_->SetText(texts.createFolder);
    ok_->SetText(texts.ok);
    cancel_->SetText(texts.cancel);
}

// An empty name leaves the box as it is, so the default name survives. The location is always
// overwritten; if it is empty, OK does nothing until a folder is chosen. After true, read the
// choices through the accessors.
bool TNewProjectWin::Execute(const std::string& name, const std::string& location, bool createFolder) {
    if (!name.empty()) pname_->SetText(name);
    ploc_->SetText(location);
    pdir_->SetChecked(createFolder);
    return form_.ShowModal() == ui::ModalResult::Ok;
}

}  // namespace shell
