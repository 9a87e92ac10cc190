// The launcher's window: two columns of four buttons, the box and "CLOSE"
// below them.
#include "editor/shell/launcher_win.h"

#include <string>

#include "ui/win/application_win.h"

namespace shell {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 170;
constexpr int kButtonHeight = 32;
constexpr int kGap = 8;
// Two margins, two buttons and the gap between them: 24 + 340 + 8 = 372.
constexpr int kClientWidth = kMargin * 2 + kButtonWidth * 2 + kGap;
// Margins above, between and below the two blocks, four rows with three gaps, and 25 for the
// bottom line: 36 + 128 + 24 + 25 = 213.
constexpr int kClientHeight = kMargin * 3 + 4 * kButtonHeight + 3 * kGap + 25;

// The buttons by result, with the entry of their text in kLauncherTexts.
struct LauncherButton {
    uint8_t result;
    int textEntry;
};
// The order here is the order on screen, filled left to right and then down; it follows neither
// the result numbers nor the text entries.
constexpr LauncherButton kButtons[] = {
    {kLauncherNewScript, 1},   {kLauncherNewProject, 2},         {kLauncherProductionAssistant, 3},
    {kLauncherAvoEditor, 4},   {kLauncherOpenExample, 9},        {kLauncherConfiguration, 10},
    {kLauncherScriptHelp, 5},  {kLauncherEditorHelp, 6},
};

}  // namespace

// texts_ must stay declared before form_ in the class, since members are built in that order and
// the form's title is read from texts_.
TNewPanelForm::TNewPanelForm(std::string_view language, locale::Locale& locale)
    : texts_(kLauncherSection, kLauncherTexts, locale, language),
      form_(ui::Form::DialogArgs(kLauncherFormClass, texts_.Text(0), {kClientWidth, kClientHeight},
                                 ui::Application::Get().MainForm())) {
    int index = 0;
    for (const LauncherButton& entry : kButtons) {
        // The sixth button, index 5, lands in column 1 of row 2: x = 12 + 178 = 190, y = 12 + 2 *
        // 40 = 92.
        ui::Button::CreateArgs args;
        args.name = std::string("Button").append(std::to_string(entry.result));
        args.text = texts_.Text(entry.textEntry);
        args.tag = entry.result;
        args.bounds = {kMargin + (index % 2) * (kButtonWidth + kGap), kMargin + (index / 2) * (kButtonHeight + kGap),
                       kButtonWidth, kButtonHeight};
        // All eight buttons end the dialog with the same Ok, so the click handler has to record
        // which one it was.
        args.modalResult = ui::ModalResult::Ok;
        ui::Button& button = form_.Add<ui::Button>(args);
        const uint8_t result = entry.result;
        // The handler holds this, so the object must stay at its address while the form's buttons
        // can be clicked.
        button.onClick = [this, result] { result_ = result; };
        ++index;
    }
    // 213 - 12 - 25 = 176, one margin below the last button row, which ends at 164.
    const int bottom = kClientHeight - kMargin - 25;
    ui::CheckBox::CreateArgs check;
    check.name = "OpenOnStartup";
    check.text = texts_.Text(8);
    // The box is 17 high beside a 25 high button, so 4 more pixels centre it on that line.
    check.bounds = {kMargin, bottom + 4, kButtonWidth, 17};
    check_ = &form_.Add<ui::CheckBox>(check);
    ui::Button::CreateArgs close;
    close.name = "Close";
    close.text = texts_.Text(7);
    close.bounds = {kClientWidth - kMargin - 90, bottom, 90, 25};
    close.modalResult = ui::ModalResult::Cancel;
    close.isCancel = true;
    form_.Add<ui::Button>(close);
}

uint8_t TNewPanelForm::Execute() {
    // Clears the choice of an earlier run, so a form shown twice cannot report the old button.
    result_ = kLauncherNone;
    if (form_.ShowModal() != ui::ModalResult::Ok) return kLauncherNone;
    return result_;
}

}  // namespace shell
