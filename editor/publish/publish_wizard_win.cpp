// The wizard's window: a header, three stacked pages (the type and its
// options above the script or the general options; the file list with the
// folder tree; the summary with the output folder) and the buttons below.
// Every event goes to the model, then Sync shows the model's state again.
#include "editor/publish/publish_wizard_win.h"

#include <windows.h>

#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "editor/publish/publish_list_win.h"
#include "editor/publish/publish_texts.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/locale.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/canvas_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace publish {
namespace {

// Creates the dialog's controls up front, with the pages hidden and stacked, and later changes
// their visibility, text and enabled state from what PublishWizard reports. A control's handler
// passes its event to the model and then usually calls Sync, which copies the model's state back
// to the controls. In the other direction the model calls WindowDialogs to ask questions, pump
// messages and raise the notice. Writing to a control can raise its change event, so the edit and
// list handlers ignore events while syncing_ is set. The controls must exist before ApplyTexts
// fills in the fixed texts, and the first Sync comes after that.
constexpr int kClientWidth = 712;
constexpr int kClientHeight = 477;
// The pages end at 40 + 390 = 430, and the button row starts at 477 - 37 = 440, which leaves a gap
// of 10 pixels.
constexpr int kPageTop = 40;
constexpr int kPageHeight = 390;
// The lower panels start 4 pixels below this height, at 266, and are 116 high, so they end at 382,
// inside the page's 390.
constexpr int kUpperHeight = 262;
// Boxes that name an output give their own text a width of 580 - 56 = 524 from x 46. It ends at
// 570, 10 pixels before the file name.
constexpr int kNameLabelLeft = 580;
// These are coordinates of the form, not of a page: the notice overlaps the bottom of the page and
// reaches into the button row.
constexpr int kNoticeRight = 689;
constexpr int kNoticeTop = 398;
constexpr int kNoticeBorder = 4;

const ui::Color kRed = ui::Rgb(193, 6, 6);
const ui::Color kBlue = ui::Rgb(21, 6, 164);
const ui::Color kYellow = ui::Rgb(255, 255, 0);
const ui::Color kWhite = ui::Rgb(255, 255, 255);
const ui::Color kBlack = ui::Rgb(0, 0, 0);

ui::Font BoldFont() {
    ui::Font font;
    font.bold = true;
    return font;
}

// Turns the wizard's questions into the editor's message box and the
// system's dialogs.
class WindowDialogs : public WizardDialogs {
public:
    // showNotice is stored here and first runs when the model calls ShowGenerating, so it may
    // refer to controls that do not exist yet at this point.
    explicit WindowDialogs(std::function<void(bool)> showNotice) : showNotice_(std::move(showNotice)) {}
    // The owner is null until the form has been created. It applies to the file and folder
    // dialogs; the message boxes are called without it.
    void SetOwner(HWND owner) { owner_ = owner; }

    void ShowError(const std::string& message) override {
        dialogs::CustomMessageDlg(message, dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
    void ShowWarning(const std::string& message) override {
        dialogs::CustomMessageDlg(message, dialogs::DialogType::kWarning, dialogs::kButtonsOk);
    }
    void ShowInformation(const std::string& message) override {
        dialogs::CustomMessageDlg(message, dialogs::DialogType::kInformation, dialogs::kButtonsOk);
    }
    // Every result other than Yes counts as a refusal.
    bool Confirm(const std::string& question) override {
        return dialogs::CustomMessageDlg(question, dialogs::DialogType::kConfirmation, dialogs::kButtonsYesNo) ==
               dialogs::kResultYes;
    }
    bool ConfirmWarning(const std::string& warning) override {
        return dialogs::CustomMessageDlg(warning, dialogs::DialogType::kWarning, dialogs::kButtonsOkCancel) ==
               dialogs::kResultOk;
    }
    // Any result that is neither Yes nor No becomes kCancel, so an unexpected way of leaving the
    // box never counts as a decision.
    Answer AskYesNoCancel(const std::string& question) override {
        const int result =
            dialogs::CustomMessageDlg(question, dialogs::DialogType::kWarning, dialogs::kButtonsYesNoCancel);
        if (result == dialogs::kResultYes) return Answer::kYes;
        return result == dialogs::kResultNo ? Answer::kNo : Answer::kCancel;
    }
    // Returns nothing both when the dialog is cancelled and when it reports no file, so front() is
    // never called on an empty list.
    std::optional<std::string> ChooseOpenFile(const std::string& folder, const std::string& filter,
                                              const std::string& fileName) override {
        ui::FileDialog dialog({.filter = filter, .initialDir = folder, .fileName = fileName});
        if (!dialog.ExecuteOpen(owner_) || dialog.files.empty()) return std::nullopt;
        return dialog.files.front();
    }
    std::optional<std::string> ChooseSaveFile(const std::string& folder, const std::string& filter) override {
        ui::FileDialog dialog({.filter = filter, .initialDir = folder, .defaultExt = "pup"});
        if (!dialog.ExecuteSave(owner_) || dialog.files.empty()) return std::nullopt;
        return dialog.files.front();
    }
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        return ui::ChooseFolder(owner_, title);
    }
    // Handles the waiting messages in the middle of a model call. Handlers of this window can
    // therefore run before that call returns, and the enabled state set by the last Sync decides
    // which controls the user can still operate.
    void Idle() override { ui::Application::Get().ProcessMessages(); }
    void ShowGenerating(bool shown) override { showNotice_(shown); }

private:
    HWND owner_ = nullptr;
    std::function<void(bool)> showNotice_;
};

}  // namespace

// The handlers capture this, so the object must keep its address for as long as the form lives.
// TNewPublishForm holds it through a unique_ptr for that reason among others.
class TNewPublishForm::Impl {
public:
    // The model is built before the form because the Build methods already read texts from it. It
    // receives dialogs_ by reference, and the notice lambda touches form_ and notice_, so the
    // model must not show the notice before BuildNotice has run.
    Impl(PublishServices& services, GenerationSeams& seams, base::FileSystem& files)
        : dialogs_([this](bool shown) { ShowNotice(shown); }),
          model_(files, seams, services, dialogs_, CurrentFolder()) {
        form_ = std::make_unique<ui::Form>(
            ui::Form::DialogArgs(kPublishFormClass, "", {kClientWidth, kClientHeight},
                                 ui::Application::Get().MainForm(), ui::KeyPreview::On));
        dialogs_.SetOwner(form_->Handle());
        // The model can veto closing the window; this is asked afresh at each attempt.
        form_->onCloseQuery = [this](bool& canClose) { canClose = model_.CanClose(); };

        header_ = &AddLabel(*form_, {16, 10, 600, 22}, kTextHeader, BoldFont());
        // The three pages share one rectangle, and AddPanel creates them hidden. Sync then shows
        // the one whose index equals MainPage().
        for (int i = 0; i < 3; ++i) pages_[static_cast<size_t>(i)] = &AddPanel(*form_, {0, kPageTop, kClientWidth, kPageHeight});
        BuildTypePages(*pages_[0]);
        BuildAvoPage(*pages_[1]);
        BuildSummaryPage(*pages_[2]);
        BuildButtons();
        BuildNotice();
        // ApplyTexts reaches into controls of all the Build methods, such as legendButton_,
        // summaryGroups_, dataLabel_ and notice_, so it has to follow the last of them.
        ApplyTexts();
        Sync();
    }

    // The legend was created with form_ as its parent, so it goes first. Both windows are gone
    // before the model and the dialogs, which their handlers use.
    ~Impl() {
        legend_.reset();
        form_.reset();
    }

    // The model must switch language first, since ApplyTexts reads the new texts from it. The Sync
    // afterwards renews the texts that are not in labels_ or buttons_, such as the window caption
    // and the output names.
    void Localize(const std::string& language) {
        model_.Localize(locale::ProcessLocale(), language);
        ApplyTexts();
        Sync();
    }

    void SetScriptFile(const std::string& path) {
        model_.SetScriptFile(path);
        Sync();
    }

    void ShowModal() { form_->ShowModal(); }
    PublishWizard& Model() { return model_; }
    ui::Form& Window() { return *form_; }

private:
    // Static because it runs in the constructor's initializer list, before the members after
    // model_ exist. The result ends in a backslash or is empty.
    static std::string CurrentFolder() {
        char buffer[MAX_PATH] = {};
        const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
        // GetCurrentDirectoryA returns 0 on failure, the length without the terminator on success,
        // and the size it needs when the buffer is too small. A length of MAX_PATH or more
        // therefore means the buffer holds no usable path, and the folder stays empty.
        std::string folder = length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
        // "C:\Work" becomes "C:\Work\", while a root such as "C:\" already ends in the backslash.
        // An empty folder stays empty instead of turning into "\", which would mean the root of
        // the current drive.
        if (!folder.empty() && folder.back() != '\\') folder += '\\';
        return folder;
    }

    // ---- building ----

    ui::Panel& AddPanel(ui::Control& parent, const ui::Rect& bounds) {
        ui::Panel::CreateArgs args;
        args.bounds = bounds;
        args.outerBevel = ui::Bevel::None;
        args.visible = false;
        return parent.Add<ui::Panel>(args);
    }

    // A label showing an entry of the table; entry -1 for one whose text
    // Sync sets.
    ui::Label& AddLabel(ui::Control& parent, const ui::Rect& bounds, int entry,
                        std::optional<ui::Font> font = std::nullopt) {
        ui::Label::CreateArgs args;
        args.bounds = bounds;
        args.autoSize = false;
        args.wordWrap = true;
        args.font = font;
        ui::Label& label = parent.Add<ui::Label>(args);
        // A label registered here gets its text from ApplyTexts, again after each change of
        // language. Entry -1 keeps it out of the table, so the caption that Sync sets is not
        // overwritten.
        if (entry >= 0) labels_.emplace_back(&label, entry);
        return label;
    }

    // Entry -1 makes a "..." button that ApplyTexts leaves alone. Handlers passed in need no Sync
    // of their own, because the wrapper runs one after the action.
    ui::Button& AddButton(ui::Control& parent, const ui::Rect& bounds, int entry, std::function<void()> onClick,
                          std::string name = {}) {
        ui::Button::CreateArgs args;
        args.bounds = bounds;
        args.name = std::move(name);
        args.text = entry >= 0 ? model_.Text(entry) : "...";
        ui::Button& button = parent.Add<ui::Button>(args);
        // The action comes first so that Sync shows its result. OK depends on this order too: its
        // action just sets closeRequested_, and the Sync that follows closes the window.
        button.onClick = [this, action = std::move(onClick)] {
            action();
            Sync();
        };
        if (entry >= 0) buttons_.emplace_back(&button, entry);
        return button;
    }

    // Box n with its label (entry) and, for the boxes that name an output,
    // the label of that output's file name.
    void AddBox(ui::Control& parent, int box, int top, int entry, int lines = 1, bool nameLabel = false) {
        ui::CheckBox::CreateArgs args;
        args.name = "CheckBox" + std::to_string(box);
        args.bounds = {24, top, 16, 16};
        args.tag = box;
        ui::CheckBox& check = parent.Add<ui::CheckBox>(args);
        // The model gets the state the box has after the click. The Sync then sets the boxes from
        // the options again, so a tick the model did not accept disappears and dependent boxes
        // follow.
        check.onClick = [this, box, &check] {
            model_.ClickBox(box, check.Checked());
            Sync();
        };
        boxes_[static_cast<size_t>(box)] = &check;
        AddLabel(parent, {46, top + 1, nameLabel ? kNameLabelLeft - 56 : 620, 14 * lines}, entry);
        if (nameLabel) nameLabels_.emplace_back(&AddLabel(parent, {kNameLabelLeft, top + 1, 110, 14}, -1), box);
    }

    // Upper panel 0 offers the four types and panels 1 to 4 hold the options of one type each.
    // Lower panel 0 has the script's file name and panel 1 the general options. Sync picks one
    // from each stack by index, so the order in the arrays must match UpperPage() and LowerPage().
    void BuildTypePages(ui::Panel& page) {
        for (size_t i = 0; i < upper_.size(); ++i) upper_[i] = &AddPanel(page, {8, 0, 696, kUpperHeight});
        for (size_t i = 0; i < lower_.size(); ++i) lower_[i] = &AddPanel(page, {8, kUpperHeight + 4, 696, 116});

        ui::Panel& choice = *upper_[0];
        const int typeEntries[] = {5, 19, 27, 35};
        // The boxes for types 1 to 4 stand at 20, 70, 120 and 170. Their text entries, 5, 19, 27
        // and 35, serve again as the headings of panels 1 to 4.
        for (int type = 1; type <= 4; ++type) AddBox(choice, type, 20 + (type - 1) * 50, typeEntries[type - 1]);

        ui::Panel& one = *upper_[1];
        AddLabel(one, {16, 4, 660, 16}, 5, BoldFont());
        AddLabel(one, {16, 24, 660, 14}, 6, BoldFont());
        AddBox(one, 5, 42, 7, 1, true);
        AddLabel(one, {16, 64, 660, 14}, 52);
        AddBox(one, 6, 82, 9, 1, true);
        AddBox(one, 7, 102, 11, 1, true);
        AddLabel(one, {16, 128, 660, 14}, 13, BoldFont());
        AddLabel(one, {16, 146, 660, 14}, 14);
        AddBox(one, 8, 166, 15, 2, true);
        AddBox(one, 9, 202, 17, 2, true);

        ui::Panel& two = *upper_[2];
        AddLabel(two, {16, 4, 660, 16}, 19, BoldFont());
        AddBox(two, 11, 34, 20, 1, true);
        AddBox(two, 12, 56, 22, 1, true);
        AddBox(two, 13, 78, 24);
        AddLabel(two, {16, 106, 660, 14}, 25, BoldFont());
        AddBox(two, 14, 126, 26, 6);

        ui::Panel& three = *upper_[3];
        AddLabel(three, {16, 4, 660, 16}, 27, BoldFont());
        AddBox(three, 15, 30, 28, 1, true);
        AddBox(three, 16, 50, 30, 1, true);
        AddBox(three, 17, 70, 32);
        AddLabel(three, {16, 92, 660, 14}, 33, BoldFont());
        AddBox(three, 18, 110, 34, 6);
        AddBox(three, 20, 196, 53, 3);
        ui::Edit::CreateArgs picture;
        picture.name = "PictureBox";
        picture.bounds = {46, 238, 500, 21};
        pictureBox_ = &three.Add<ui::Edit>(picture);
        // The model is told of the text without a Sync, so typing here refreshes nothing else in
        // the window.
        pictureBox_->onChange = [this] {
            if (!syncing_) model_.PictureChanged(pictureBox_->Text());
        };
        // Browse takes a number for the field to fill: 1 for the script, 2 for the picture and 3
        // for the output folder.
        pictureButton_ = &AddButton(three, {550, 238, 24, 21}, -1, [this] { model_.Browse(2); }, "PictureButton");

        ui::Panel& four = *upper_[4];
        AddLabel(four, {16, 4, 660, 16}, 35, BoldFont());
        AddBox(four, 19, 34, 36, 1, true);
        AddLabel(four, {16, 70, 660, 14}, 38, BoldFont());
        AddLabel(four, {16, 88, 660, 14}, 39);

        ui::Panel& script = *lower_[0];
        AddLabel(script, {16, 10, 400, 14}, kTextScriptFileName, BoldFont());
        ui::Edit::CreateArgs box;
        box.name = "ScriptBox";
        box.bounds = {16, 30, 600, 21};
        scriptBox_ = &script.Add<ui::Edit>(box);
        scriptBox_->onChange = [this] {
            if (syncing_) return;
            model_.ScriptBoxChanged(scriptBox_->Text());
            Sync();
        };
        scriptButton_ = &AddButton(script, {620, 30, 24, 21}, -1, [this] { model_.Browse(1); }, "ScriptButton");

        ui::Panel& general = *lower_[1];
        AddLabel(general, {16, 6, 400, 16}, 40, BoldFont());
        AddLabel(general, {16, 26, 400, 14}, 41);
        AddBox(general, 10, 46, 42);
    }

    void BuildAvoPage(ui::Panel& page) {
        AddLabel(page, {8, 0, 330, 14}, 55, BoldFont());
        fileList_ = std::make_unique<PublishListBox>(page, ui::Rect{8, 18, 330, 250});
        ui::ListBox& list = fileList_->Box();
        list.onChange = [this] {
            if (syncing_) return;
            const int index = fileList_->Box().ItemIndex();
            // A negative index means that no row is selected, and it must become an empty optional
            // before the cast, which would otherwise turn -1 into a huge size_t.
            model_.SelectItem(index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index)));
            Sync();
        };
        list.onItemDblClick = [this] {
            model_.Remove();
            Sync();
        };
        // Delete removes the selected item and Ctrl with Up or Down moves it, with true meaning
        // up. Handled keys are cleared so that the list does not act on them as well; for other
        // keys the handler returns early and leaves them unchanged.
        list.onKeyDown = [this](uint16_t& key, ui::ShiftState shift) {
            if (key == VK_DELETE) {
                model_.Remove();
            } else if (shift.ctrl && (key == VK_UP || key == VK_DOWN)) {
                model_.SwapSelected(key == VK_UP);
            } else {
                return;
            }
            key = 0;
            Sync();
        };
        AddLabel(page, {8, 274, 90, 14}, 58);
        totalLabel_ = &AddLabel(page, {100, 274, 200, 14}, -1);
        AddLabel(page, {8, 292, 90, 14}, 59);
        selectedLabel_ = &AddLabel(page, {100, 292, 200, 14}, -1);
        AddLabel(page, {8, 314, 200, 14}, 64, BoldFont());
        ui::Edit::CreateArgs name;
        name.name = "OutputName";
        name.bounds = {8, 332, 200, 21};
        outputName_ = &page.Add<ui::Edit>(name);
        outputName_->onChange = [this] {
            if (!syncing_) model_.OutputNameChanged(outputName_->Text());
        };
        commentLabel_ = &AddLabel(page, {214, 335, 240, 14}, -1);

        AddButton(page, {346, 40, 100, 25}, 60, [this] { model_.Add(); });
        AddButton(page, {346, 72, 100, 25}, 61, [this] { model_.Remove(); });
        // A successful Locate ends the dialog with OK straight from the action. Otherwise the
        // focus returns to the list, so the user can go on with the keyboard.
        AddButton(page, {346, 104, 100, 25}, 62, [this] {
            if (model_.Locate() == WizardAction::kClose) form_->SetModalResult(ui::ModalResult::Ok);
            else fileList_->Box().SetFocus();
        });
        AddButton(page, {346, 136, 100, 25}, 63, [this] { model_.LoadList(); });
        ui::CheckBox::CreateArgs legend;
        legend.name = "LegendButton";
        legend.bounds = {346, 200, 100, 25};
        legendButton_ = &page.Add<ui::CheckBox>(legend);
        // BS_PUSHLIKE makes the check box look like a push button that stays down while it is
        // checked, which shows whether the legend is open.
        SetWindowLongPtrA(legendButton_->Handle(), GWL_STYLE,
                          GetWindowLongPtrA(legendButton_->Handle(), GWL_STYLE) | BS_PUSHLIKE);
        legendButton_->onClick = [this] {
            model_.ToggleLegend();
            Sync();
        };

        AddLabel(page, {454, 0, 250, 14}, 57, BoldFont());
        ui::TreeView::CreateArgs tree;
        tree.name = "FolderTree";
        tree.bounds = {454, 18, 250, 335};
        tree_ = &page.Add<PublishTreeView>(tree);
        tree_->onChange = [this] {
            if (syncing_) return;
            const ui::TreeNode node = tree_->Selected();
            // The node's data is the index that SyncAvoPage later passes to SelectIndex, so the
            // selection survives a refill of the tree. No Sync follows a mere change of selection.
            model_.SelectNode(node ? std::optional<int>(static_cast<int>(tree_->NodeData(node))) : std::nullopt);
        };
        tree_->onNodeDblClick = [this](ui::TreeNode) {
            model_.Add();
            Sync();
        };
        // Return does the same as a double click or the Add button. Delete calls RemoveNodeItem
        // here, not Remove as in the file list, because it starts from the selected node.
        tree_->onKeyDown = [this](uint16_t& key, ui::ShiftState) {
            if (key == VK_RETURN) {
                model_.Add();
            } else if (key == VK_DELETE) {
                model_.RemoveNodeItem();
            } else if (key == VK_F5) {
                model_.RefreshFolder();
            } else {
                return;
            }
            key = 0;
            Sync();
        };
    }

    void BuildSummaryPage(ui::Panel& page) {
        ui::GroupBox::CreateArgs files;
        files.bounds = {8, 0, 696, 148};
        summaryGroups_[0] = &page.Add<ui::GroupBox>(files);
        ui::GroupBox::CreateArgs player;
        player.bounds = {8, 156, 696, 136};
        summaryGroups_[1] = &page.Add<ui::GroupBox>(player);

        // Places one line of the summary; value is its index in summary_ and must match the order
        // of texts in SyncSummary. With entry -1 the left label is made separately, because its
        // text is not a single entry of the table. The labels belong to the page, not to the group
        // boxes, so top counts from the page's edge.
        const auto row = [&](int top, int entry, size_t value) {
            if (entry >= 0) AddLabel(page, {24, top, 220, 14}, entry);
            summary_[value] = &AddLabel(page, {260, top, 420, 14}, -1, BoldFont());
        };
        row(20, 70, 0);
        fileLabel_ = &AddLabel(page, {24, 44, 220, 14}, -1);
        row(44, -1, 1);
        row(64, 78, 2);
        dataLabel_ = &AddLabel(page, {24, 88, 220, 14}, -1);
        row(88, -1, 3);
        row(108, 78, 4);
        row(176, 79, 5);
        row(196, 81, 6);
        skinButton_ = &AddButton(page, {320, 194, 20, 18}, -1, [this] { model_.ShowMissingSkinFiles(); }, "SkinButton");
        // AddButton gave it "...". Since entry -1 is not registered, this text also survives a
        // change of language.
        skinButton_->SetText("?");
        row(216, 82, 7);
        row(236, 83, 8);
        row(256, 84, 9);

        AddLabel(page, {8, 304, 300, 14}, 75, BoldFont());
        ui::Edit::CreateArgs output;
        output.name = "OutputFolder";
        output.bounds = {8, 322, 600, 21};
        outputFolder_ = &page.Add<ui::Edit>(output);
        outputFolder_->onChange = [this] {
            if (syncing_) return;
            model_.OutputFolderChanged(outputFolder_->Text());
            Sync();
        };
        outputButton_ = &AddButton(page, {612, 322, 24, 21}, -1, [this] { model_.Browse(3); }, "OutputButton");
    }

    void BuildButtons() {
        const int top = kClientHeight - 37;
        loadProfile_ = &AddButton(*form_, {8, top, 90, 25}, 68, [this] { model_.LoadProfileClicked(); });
        saveProfile_ = &AddButton(*form_, {104, top, 90, 25}, 69, [this] { model_.SaveProfileClicked(); });
        prev_ = &AddButton(*form_, {380, top, 75, 25}, kTextPrev, [this] { model_.Prev(); });
        next_ = &AddButton(*form_, {460, top, 75, 25}, kTextNext, [this] {
            // When the model answers kFocusScriptButton, the focus moves to the button that
            // browses for the script.
            if (model_.Next() == WizardAction::kFocusScriptButton) scriptButton_->SetFocus();
        });
        ok_ = &AddButton(*form_, {548, top, 75, 25}, kTextOk, [this] {
            // The close is only noted here and carried out at the end of the Sync that AddButton
            // runs after this action.
            if (model_.Ok() == WizardAction::kClose) closeRequested_ = true;
        });
        // Cancel has no model action, so it does not go through AddButton: its modal result ends
        // the dialog. It is therefore entered in buttons_ by hand, or its text would not follow
        // the language.
        ui::Button::CreateArgs cancel;
        cancel.bounds = {628, top, 75, 25};
        cancel.text = model_.Text(kTextCancel);
        cancel.isCancel = true;
        cancel.modalResult = ui::ModalResult::Cancel;
        cancel_ = &form_->Add<ui::Button>(cancel);
        buttons_.emplace_back(cancel_, kTextCancel);
    }

    // No bounds are given because the size depends on the text; PlaceNotice sets them from
    // ApplyTexts.
    void BuildNotice() {
        ui::Panel::CreateArgs args;
        args.name = "GeneratingNotice";
        args.outerBevel = ui::Bevel::None;
        args.visible = false;
        args.color = kYellow;
        notice_ = &form_->Add<ui::Panel>(args);
        notice_->onPaint = [this](HDC dc, const ui::Rect& client) {
            ui::Canvas canvas(dc);
            // Red fills the whole panel, then yellow covers all but 4 pixels at each edge, which
            // leaves a red frame. A panel 190 wide gets a yellow area 182 wide.
            canvas.FillRect(client, kRed);
            canvas.FillRect({kNoticeBorder, kNoticeBorder, client.width - 2 * kNoticeBorder,
                             client.height - 2 * kNoticeBorder},
                            kYellow);
            canvas.SetTransparentText(true);
            canvas.SetTextColor(kBlack);
            canvas.DrawText(client, model_.Text(kTextGenerating), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        };
    }

    // The notice's box: the text and 20 pixels each way, its right edge fixed.
    void PlaceNotice() {
        HDC dc = GetDC(form_->Handle());
        HGDIOBJ old = SelectObject(dc, ui::FontHandle(form_->GetFont()));
        const std::string& text = model_.Text(kTextGenerating);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(form_->Handle(), dc);
        const int width = size.cx + 40;
        notice_->SetBounds({kNoticeRight - width, kNoticeTop, width, size.cy + 40});
    }

    void ShowNotice(bool shown) {
        notice_->SetVisible(shown);
        if (shown) {
            // The notice overlaps pages and buttons that are its siblings, so it has to be raised
            // above them without being moved or resized.
            SetWindowPos(notice_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // Shows the model's current state, including which buttons are enabled, before the
            // work goes on.
            Sync();
        }
        // RDW_UPDATENOW paints before the call returns. Without it the notice would wait for the
        // next paint message, which may not be handled while the model is busy.
        RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

    void ApplyTexts() {
        for (auto& [label, entry] : labels_) label->SetCaption(model_.Text(entry));
        for (auto& [button, entry] : buttons_) button->SetText(model_.Text(entry));
        legendButton_->SetText(model_.Text(67));
        summaryGroups_[0]->SetText(model_.Text(77));
        summaryGroups_[1]->SetText(model_.Text(80));
        // This is a copy, so appending to it leaves the model's text as it was.
        std::string data = model_.Text(kTextKindDat);
        data += ' ';
        data += model_.Text(kTextFile);
        dataLabel_->SetCaption(data);
        PlaceNotice();
    }

    // ---- showing the model ----

    void SetEditText(ui::Edit& edit, const std::string& text) {
        // Typing in a box can lead through its onChange to a Sync and back here. Skipping an equal
        // text keeps the caret and the selection where the user has them.
        if (edit.Text() != text) edit.SetText(text);
    }

    void Sync() {
        // A Sync started from within another one returns at once; the outer call finishes the
        // work.
        if (syncing_) return;
        syncing_ = true;
        form_->SetCaption(model_.Caption());
        const int mainPage = model_.MainPage();
        // Comparing with the index leaves one panel of a stack visible, or none if the model
        // reports a number outside the stack.
        for (int i = 0; i < 3; ++i) pages_[static_cast<size_t>(i)]->SetVisible(i == mainPage);
        for (int i = 0; i < 5; ++i) upper_[static_cast<size_t>(i)]->SetVisible(i == model_.UpperPage());
        for (int i = 0; i < 2; ++i) lower_[static_cast<size_t>(i)]->SetVisible(i == model_.LowerPage());

        const WizardOptions& options = model_.Options();
        for (int box = 1; box < kBoxCount; ++box) {
            ui::CheckBox* check = boxes_[static_cast<size_t>(box)];
            // Box 0 does not exist and the loop starts at 1; a number without a control is
            // skipped.
            if (check == nullptr) continue;
            check->SetChecked(options.Ticked(box));
            check->SetEnabled(options.Enabled(box));
        }
        pictureBox_->SetEnabled(options.PictureEnabled());
        pictureButton_->SetEnabled(options.PictureEnabled());
        for (auto& [label, box] : nameLabels_) label->SetCaption(model_.NameLabel(box));
        SetEditText(*scriptBox_, model_.ScriptBox());
        SetEditText(*pictureBox_, model_.PictureBox());
        SetEditText(*outputFolder_, model_.OutputFolderBox());

        const WizardButtons& b = model_.Buttons();
        loadProfile_->SetEnabled(b.loadProfile);
        saveProfile_->SetEnabled(b.saveProfile);
        prev_->SetEnabled(b.prev);
        next_->SetEnabled(b.next);
        ok_->SetEnabled(b.ok);
        cancel_->SetEnabled(b.cancel);
        outputFolder_->SetEnabled(b.outputFolder);
        outputButton_->SetEnabled(b.outputFolder);

        // The lists and the summary are refreshed just while their page is visible. Moving to a
        // page ends in a Sync, so it is filled when it appears.
        if (mainPage == 1) SyncAvoPage();
        if (mainPage == 2) SyncSummary();
        SyncLegend();
        syncing_ = false;
        // Comes last, after syncing_ is cleared, so the controls are up to date and their events
        // are heard again when the dialog ends.
        if (closeRequested_) form_->SetModalResult(ui::ModalResult::Ok);
    }

    void SyncAvoPage() {
        const PublishFileList& files = model_.Files();
        // The rows must be there before a selection is set, as the index refers to the list just
        // shown. The same order holds for the tree below.
        fileList_->Show(files);
        if (const std::optional<size_t> item = model_.SelectedItem())
            fileList_->Box().SetItemIndex(static_cast<int>(*item));
        tree_->Show(files);
        if (const std::optional<int> node = model_.SelectedNode()) tree_->SelectIndex(*node);
        totalLabel_->SetCaption(files.TotalText());
        selectedLabel_->SetCaption(model_.SelectedSizeText());
        SetEditText(*outputName_, model_.OutputName());
        commentLabel_->SetCaption(model_.OutputNameComment());
    }

    void SyncSummary() {
        const SummaryValues values = model_.Summary();
        // The order must match the indexes given to row in BuildSummaryPage, from 0 for the
        // production type to 9 for the introduction. A new line needs a row there, a pointer here
        // and a larger summary_.
        const std::string* texts[] = {&values.productionType, &values.fileName,       &values.fileSize,
                                      &values.dataFileName,   &values.dataFileSize,   &values.mpegCompatible,
                                      &values.customSkin,     &values.viewSource,     &values.contextMenu,
                                      &values.introduction};
        for (size_t i = 0; i < summary_.size(); ++i) summary_[i]->SetCaption(*texts[i]);
        fileLabel_->SetCaption(values.fileLabel);
        skinButton_->SetVisible(values.skinQuestionShown);
    }

    // ---- the legend ----

    void SyncLegend() {
        legendButton_->SetChecked(model_.LegendShown());
        if (model_.LegendShown() && legend_ == nullptr) BuildLegend();
        if (legend_ == nullptr) return;
        if (model_.LegendShown() && !IsWindowVisible(legend_->Handle())) legend_->Show();
        if (!model_.LegendShown() && IsWindowVisible(legend_->Handle())) legend_->Hide();
    }

    void BuildLegend() {
        legend_ = std::make_unique<ui::Form>(
            ui::Form::DialogArgs(kLegendFormClass, model_.Text(kTextLegendCaption), {310, 205}, form_.get()));
        // Closing it in any way only hides it; the wizard forgets it shown.
        legend_->onClose = [this](ui::CloseAction& action) {
            action = ui::CloseAction::Hide;
            // The model is told and the button released directly, as no Sync follows a close made
            // in the legend itself.
            model_.CloseLegend();
            legendButton_->SetChecked(false);
        };
        struct Entry {
            int left, top, entry;
            ui::Color background, text;
            bool italic;
        };
        const ui::Color face = GetSysColor(COLOR_BTNFACE);
        // Each row gives left, top, text entry, background, text colour and italic. Two columns of
        // 120 pixels start at 20 and 170 and so end at 140 and 290, inside the width of 310.
        const Entry entries[] = {
            {20, 20, 93, face, kBlack, false},    {20, 60, 94, kWhite, kBlack, false},
            {20, 80, 95, kWhite, kRed, false},    {20, 100, 96, kWhite, kBlue, false},
            {170, 20, 97, face, kBlack, false},   {170, 60, 98, kWhite, kBlack, false},
            {170, 80, 99, kWhite, kRed, false},   {170, 100, 100, kWhite, kBlack, true},
            {170, 120, 101, kWhite, kRed, true},
        };
        // The samples are painted, so each shows its colours whatever the
        // labels of the toolkit do with them.
        ui::Panel::CreateArgs samples;
        samples.bounds = {0, 0, 310, 160};
        samples.outerBevel = ui::Bevel::None;
        ui::Panel& panel = legend_->Add<ui::Panel>(samples);
        // The paint handler outlives this method, so it captures a vector of its own and not the
        // local array.
        std::vector<Entry> painted(std::begin(entries), std::end(entries));
        panel.onPaint = [this, painted](HDC dc, const ui::Rect&) {
            ui::Canvas canvas(dc);
            for (const Entry& e : painted) {
                const ui::Rect box{e.left, e.top, 120, 16};
                canvas.FillRect(box, e.background);
                ui::Font font = legend_->GetFont();
                font.italic = e.italic;
                canvas.SetFont(font);
                canvas.SetTransparentText(true);
                canvas.SetTextColor(e.text);
                canvas.DrawText(box, model_.Text(e.entry), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        };
        ui::Button::CreateArgs close;
        close.bounds = {118, 170, 73, 25};
        close.text = model_.Text(102);
        ui::Button& button = legend_->Add<ui::Button>(close);
        // Goes through onClose like any other way of closing, so the window is hidden and the
        // model informed.
        button.onClick = [this] { legend_->Close(); };
    }

    // Must stay declared before model_: members are created in this order and destroyed in
    // reverse, and the model holds a reference to it.
    WindowDialogs dialogs_;
    PublishWizard model_;
    std::unique_ptr<ui::Form> form_;
    // Null until the legend is first shown; SyncLegend tests for this.
    std::unique_ptr<ui::Form> legend_;
    bool syncing_ = false;
    // Set once the model has accepted OK, and not cleared again.
    bool closeRequested_ = false;

    ui::Label* header_ = nullptr;
    std::array<ui::Panel*, 3> pages_{};
    std::array<ui::Panel*, 5> upper_{};
    std::array<ui::Panel*, 2> lower_{};
    std::array<ui::CheckBox*, kBoxCount> boxes_{};
    std::vector<std::pair<ui::Label*, int>> labels_;
    std::vector<std::pair<ui::Button*, int>> buttons_;
    // Here the number is a box, passed to NameLabel, whereas in the two vectors above it is an
    // entry of the text table.
    std::vector<std::pair<ui::Label*, int>> nameLabels_;
    ui::Edit* scriptBox_ = nullptr;
    ui::Button* scriptButton_ = nullptr;
    ui::Edit* pictureBox_ = nullptr;
    ui::Button* pictureButton_ = nullptr;

    std::unique_ptr<PublishListBox> fileList_;
    PublishTreeView* tree_ = nullptr;
    ui::Label* totalLabel_ = nullptr;
    ui::Label* selectedLabel_ = nullptr;
    ui::Edit* outputName_ = nullptr;
    ui::Label* commentLabel_ = nullptr;
    ui::CheckBox* legendButton_ = nullptr;

    std::array<ui::GroupBox*, 2> summaryGroups_{};
    std::array<ui::Label*, 10> summary_{};
    ui::Label* fileLabel_ = nullptr;
    ui::Label* dataLabel_ = nullptr;
    ui::Button* skinButton_ = nullptr;
    ui::Edit* outputFolder_ = nullptr;
    ui::Button* outputButton_ = nullptr;

    ui::Button* loadProfile_ = nullptr;
    ui::Button* saveProfile_ = nullptr;
    ui::Button* prev_ = nullptr;
    ui::Button* next_ = nullptr;
    ui::Button* ok_ = nullptr;
    ui::Button* cancel_ = nullptr;
    ui::Panel* notice_ = nullptr;
};

TNewPublishForm::TNewPublishForm(PublishServices& services, GenerationSeams& seams, base::FileSystem& files)
    : impl_(std::make_unique<Impl>(services, seams, files)) {}
// Defined here and not in the header because unique_ptr needs the complete Impl to delete it.
TNewPublishForm::~TNewPublishForm() = default;
void TNewPublishForm::Localize(const std::string& language) { impl_->Localize(language); }
void TNewPublishForm::SetScriptFile(const std::string& path) { impl_->SetScriptFile(path); }
void TNewPublishForm::ShowModal() { impl_->ShowModal(); }
PublishWizard& TNewPublishForm::Model() { return impl_->Model(); }
ui::Form& TNewPublishForm::Window() { return impl_->Window(); }

}  // namespace publish
