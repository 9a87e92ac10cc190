// The header dialog's window: a column of labels and edits, the resolution
// as two edits with an "X" between them, OK and CANCEL below.
#include "editor/shell/header_dialog_win.h"

#include <string>

#include "ui/win/application_win.h"

namespace shell {
namespace {

constexpr int kMargin = 10;
constexpr int kLabelWidth = 140;
constexpr int kEditWidth = 260;
constexpr int kRowHeight = 26;
constexpr int kEditHeight = 21;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;
// Rows: values 1 to 10, the resolution, the short comment.
constexpr int kRows = 12;

// 30 + 140 + 260 is 430: a margin at the left, between label and edit, and at the right.
constexpr int kClientWidth = kMargin * 3 + kLabelWidth + kEditWidth;
// 30 + 12 * 26 + 25 is 367: margins above the rows, between rows and buttons, and below the
// buttons.
constexpr int kClientHeight = kMargin * 3 + kRows * kRowHeight + kButtonHeight;

}  // namespace

// texts_ is declared before form_, so it is already built when the form takes its title from it.
// Changing the order of the members would break that.
TScriptHeaderForm::TScriptHeaderForm(std::string_view language, locale::Locale& locale)
    : texts_(kScriptHeaderSection, kScriptHeaderTexts, locale, language),
      form_(ui::Form::DialogArgs(kScriptHeaderFormClass, texts_.Text(0), {kClientWidth, kClientHeight},
                                 ui::Application::Get().MainForm(), ui::KeyPreview::On)) {
    const int editLeft = kMargin * 2 + kLabelWidth;
    auto addLabel = [&](std::string_view text, int row) {
        ui::Label::CreateArgs label;
        label.text = std::string(text);
        // The label sits three pixels lower than its edit, to bring the text nearer to the edit's
        // text line.
        label.bounds = {kMargin, kMargin + row * kRowHeight + 3, kLabelWidth, kEditHeight};
        label.autoSize = false;
        form_.Add<ui::Label>(label);
    };
    auto addEdit = [&](int editNo, int left, int top, int width) {
        ui::Edit::CreateArgs edit;
        edit.name = std::string("Edit").append(std::to_string(editNo));
        edit.bounds = {left, top, width, kEditHeight};
        edit.readOnly = !HeaderEditEditable(editNo);
        edit.maxLength = static_cast<int>(kMaxHeaderValueLength);
        // edits_ only points at the controls added to form_, filed under n - 1 to match
        // HeaderEdits. Each of the thirteen slots must be filled here, since SetEdits and Edits
        // use them without a check.
        edits_[static_cast<size_t>(editNo - 1)] = &form_.Add<ui::Edit>(edit);
    };
    for (int row = 0; row < 10; ++row) {
        // Text 0 is the title, so row 0 takes text 1. Label and edit number are the same for these
        // ten rows.
        addLabel(texts_.Text(row + 1), row);
        addEdit(row + 1, editLeft, kMargin + row * kRowHeight, kEditWidth);
    }
    const int resolutionTop = kMargin + 10 * kRowHeight;
    addLabel(texts_.Text(11), 10);
    // (260 - 20) / 2 is 120 for each half. The 20 pixels between hold the "X", so both halves
    // together end flush with the other edits.
    const int half = (kEditWidth - 20) / 2;
    addEdit(11, editLeft, resolutionTop, half);
    ui::Label::CreateArgs x;
    x.text = "X";
    x.bounds = {editLeft + half + 6, resolutionTop + 3, 10, kEditHeight};
    x.autoSize = false;
    form_.Add<ui::Label>(x);
    addEdit(12, editLeft + half + 20, resolutionTop, half);
    addLabel(texts_.Text(12), 11);
    // From here edit and row numbers differ, because the resolution used two edits: the twelfth
    // row holds edit 13.
    addEdit(13, editLeft, kMargin + 11 * kRowHeight, kEditWidth);

    const int buttonTop = kMargin * 2 + kRows * kRowHeight;
    const int right = kMargin * 2 + kLabelWidth + kEditWidth;
    ui::Button::CreateArgs ok;
    ok.name = "OK";
    ok.text = texts_.Text(13);
    // The buttons line up with the edits' right edge at 420: CANCEL starts at 335 and OK at 240,
    // leaving a margin of 10 between them.
    ok.bounds = {right - 2 * kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight};
    ok.modalResult = ui::ModalResult::Ok;
    ok.isDefault = true;
    form_.Add<ui::Button>(ok);
    ui::Button::CreateArgs cancel;
    cancel.name = "CANCEL";
    cancel.text = texts_.Text(14);
    cancel.bounds = {right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight};
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    form_.Add<ui::Button>(cancel);
}

void TScriptHeaderForm::SetEdits(const HeaderEdits& edits) {
    for (size_t i = 0; i < edits.size(); ++i) edits_[i]->SetText(edits[i]);
}

HeaderEdits TScriptHeaderForm::Edits() const {
    HeaderEdits edits;
    for (size_t i = 0; i < edits.size(); ++i) edits[i] = edits_[i]->Text();
    return edits;
}

bool TScriptHeaderForm::Execute() { return form_.ShowModal() == ui::ModalResult::Ok; }

bool EditScriptHeader(HeaderValues& values, std::string_view language) {
    TScriptHeaderForm form(language);
    // The edits are filled before the modal loop starts and read after it has ended, while the
    // form still exists.
    form.SetEdits(SplitHeaderValues(values));
    if (!form.Execute()) return false;
    const HeaderValues changed = JoinHeaderValues(values, form.Edits());
    // An OK that changes nothing reports false like a cancel, so the caller has no reason to mark
    // the page as modified.
    if (changed == values) return false;
    values = changed;
    return true;
}

}  // namespace shell
