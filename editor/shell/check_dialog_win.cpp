// The check dialog's window: measures its message with the form's font and
// places its parts as LayOutCheckDialog says.
#include "editor/shell/check_dialog_win.h"

#include <algorithm>
#include <string>

#include "editor/shell/choice_dialogs.h"
#include "ui/win/application_win.h"

namespace shell {
namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kCheckHeight = 17;
constexpr int kMargin = 8;
// Only a starting size: the constructor's SetMessage call sets the outer size at once. The width
// that results acts as a floor, since the layout never makes the form narrower than it is.
constexpr int kInitialClientWidth = 300;
constexpr int kInitialClientHeight = 90;

// The height of text drawn with the font, as many lines as it holds.
int TextHeight(HDC dc, const char* text) {
    // DT_CALCRECT measures without drawing. With no DT_WORDBREAK the 1000 wraps nothing, so only
    // the text's own line breaks add height.
    RECT r{0, 0, 1000, 0};
    DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX);
    return r.bottom - r.top;
}

// Gives the width of the widest line. The -1 length needs a terminated string, which is why
// callers pass a std::string and not a view. DT_NOPREFIX measures "&" as a character of its own.
int TextWidth(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    return r.right - r.left;
}

}  // namespace

TCheckDialogForm::TCheckDialogForm()
    : form_(ui::Form::DialogArgs(kCheckDialogClass, kCheckDialogCaption,
                                 {kInitialClientWidth, kInitialClientHeight},
                                 ui::Application::Get().MainForm())) {
    const ui::Size client = form_.ClientSize();
    ui::Label::CreateArgs messageArgs;
    messageArgs.name = std::string("Message");
    messageArgs.bounds = {kMargin, kMargin, client.width - 2 * kMargin, 20};
    messageArgs.alignment = ui::TextAlign::Center;
    // With autoSize off the label keeps the bounds SetMessage gives it.
    messageArgs.autoSize = false;
    messageArgs.wordWrap = true;
    message_ = &form_.Add<ui::Label>(messageArgs);

    ui::CheckBox::CreateArgs checkArgs;
    checkArgs.name = std::string("CheckBox");
    checkArgs.text = std::string("Don't show this message again");
    check_ = &form_.Add<ui::CheckBox>(checkArgs);

    ui::Button::CreateArgs okArgs;
    okArgs.name = std::string("OK");
    okArgs.text = std::string("OK");
    okArgs.modalResult = ui::ModalResult::Ok;
    // Enter and Escape press the same button and both return Ok, so the tick is the only answer a
    // caller can tell apart.
    okArgs.isDefault = true;
    okArgs.isCancel = true;
    ok_ = &form_.Add<ui::Button>(okArgs);
    // Must come after all three parts are added, because it places each of them. The empty text
    // counts as one line.
    SetMessage("");
}

void TCheckDialogForm::SetCaption(std::string_view text) { form_.SetCaption(text); }

void TCheckDialogForm::SetCheckCaption(std::string_view text) { check_->SetText(text); }

void TCheckDialogForm::SetMessage(std::string_view text) {
    CheckDialogMeasures measures;
    HDC dc = GetDC(form_.Handle());
    // A DC from GetDC starts with the system font, so the form's font has to be selected before
    // measuring. The old one goes back before the release.
    HGDIOBJ old = SelectObject(dc, ui::FontHandle(form_.GetFont()));
    measures.oneLineHeight = TextHeight(dc, "1");
    measures.twoLinesHeight = TextHeight(dc, "1\r\n2");
    measures.messageWidth = TextWidth(dc, std::string(text));
    SelectObject(dc, old);
    ReleaseDC(form_.Handle(), dc);
    const ui::Rect bounds = form_.Bounds();
    measures.formWidth = bounds.width;
    measures.buttonWidth = kButtonWidth;

    const CheckDialogLayout layout = LayOutCheckDialog(text, measures);
    // The layout gives outer sizes; the client size is read only after they are applied, since the
    // parts are placed inside it.
    form_.SetBounds({bounds.left, bounds.top, layout.formWidth, layout.formHeight});
    const ui::Size client = form_.ClientSize();
    const int lineHeight = measures.twoLinesHeight - measures.oneLineHeight;
    // Stacks upwards from the bottom edge: with a client height of 90 the button starts at 57, the
    // check box at 32, and the message has 16 pixels.
    const int buttonTop = client.height - kButtonHeight - kMargin;
    const int checkTop = buttonTop - kCheckHeight - kMargin;
    // Takes the larger of the text's own height and the room above the check box.
    message_->SetBounds({kMargin, kMargin, client.width - 2 * kMargin,
                         std::max(lineHeight * MessageLineCount(text), checkTop - 2 * kMargin)});
    message_->SetText(text);
    check_->SetBounds({layout.checkLeft, checkTop, client.width - layout.checkLeft - kMargin, kCheckHeight});
    ok_->SetBounds({layout.buttonLeft, buttonTop, kButtonWidth, kButtonHeight});
    form_.ApplyPosition();
}

}  // namespace shell
