// The main window's Configuration commands that change the preferences:
// the preferences dialog, the preset switch, "Get custom from", the syntax
// appearance dialog over the Custom preset and the code template editor.
#include <algorithm>
#include <string>

#include "editor/shell/main_window_frame_win.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/preferences_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/syntax_presets.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/textedit/editor_options_win.h"
#include "ui/textedit/key_assignments.h"

namespace shell {

// True means the name was one of these commands and has been carried out. False leaves it to the
// caller, with nothing changed.
bool MainWindow::PrefsMenuCommand(std::string_view handler) {
    if (handler == "Global1Click") {
        Global1Click();
        return true;
    }
    if (handler == "Preferences1Click") {
        Preferences1Click();
        return true;
    }
    // A name's place in its list, plus one, is the preset's tag: "Preset21Click" is entry 1 and
    // selects preset 2, and "preset22Click" copies from preset 2. The comparison is exact, so the
    // small first letter of the copy commands matters.
    constexpr std::string_view kPresetHandlers[] = {"Preset11Click", "Preset21Click", "Preset31Click", "Custom1Click"};
    constexpr std::string_view kCopyHandlers[] = {"preset12Click", "preset22Click", "preset32Click", "oldcustom1Click"};
    for (int tag = 1; tag <= 4; ++tag) {
        if (handler == kPresetHandlers[tag - 1]) {
            PresetSelect(tag);
            return true;
        }
        if (handler == kCopyHandlers[tag - 1]) {
            GetCustomFrom(tag);
            return true;
        }
    }
    return false;
}

// The callbacks act at once, while the dialog is still open. The other changes to the window wait
// until it has been confirmed.
void MainWindow::Global1Click() {
    const bool allowMultiple = settings_.ReadBool(kEditorKey, "AMI").ValueOr(false);
    PrefsCallbacks callbacks;
    callbacks.customOptions = [this] { Preferences1Click(); };
    callbacks.modifyTemplates = [this] { ModifyTemplates(); };
    // The dialog counts its entries from 0 and the presets count from 1, so entry 0 copies from
    // preset 1.
    callbacks.getCustomFrom = [this](int entry) { return GetCustomFrom(entry + 1); };
    // The error sample shows the current preset's editor font.
    const textedit::ParserStyle& look = pages_->PresetParser(std::clamp(prefs_.preset, 1, 4)).Style();
    ui::Font errorFont;
    errorFont.name = look.fontName;
    // Points become pixels at 72 points to the inch: 10 points at 96 dpi give 13. A size of zero
    // or less counts as 1.
    errorFont.height = MulDiv(std::max(1, look.fontSize), ui::ScreenDpi(), 72);
    std::optional<PrefsConfirmed> done =
        EditPreferences(prefs_, allowMultiple, externalTools_, callbacks, errorFont, language_.CurrentLanguage());
    if (!done) return;
    pages_->PrefsChanged();
    if (prefs_.templatesEnabled) pages_->LoadTemplates();
    ApplyPrefs();
    externalTools_ = done->tools;
    frame_->UpdateExternalMenu(externalTools_);
    (void)settings_.WriteBool(kEditorKey, "AMI", done->allowMultipleInstances);
    // Comes last, so the pages already have the new preferences when the preset is switched.
    if (done->newPreset) PresetSelect(*done->newPreset);
}

// A number outside the presets changes neither the check marks nor the pages. Otherwise one of the
// four entries ends up checked, and an entry the menu lacks is passed over.
void MainWindow::PresetSelect(int preset) {
    if (preset < kPresetDefault || preset > kPresetCustom) return;
    constexpr const char* kPresetItems[] = {"Preset11", "Preset21", "Preset31", "Custom1"};
    for (int i = 0; i < 4; ++i) {
        if (ui::MenuItem* item = menu_.Find(kPresetItems[i])) item->SetChecked(preset == i + 1);
    }
    pages_->PresetSelect(preset);
}

bool MainWindow::GetCustomFrom(int tag) {
    textedit::Parser& custom = pages_->PresetParser(kPresetCustom);
    // The copy is made into this local style, so a failure leaves the Custom preset as it was. Tag
    // 4 has no built-in preset to copy from, so an empty source goes along and CopyCustom works
    // from the tag and the settings.
    textedit::ParserStyle style = custom.Style();
    const textedit::ParserStyle source =
        tag < kPresetCustom ? pages_->PresetParser(tag).Style() : textedit::ParserStyle{};
    const CopyCustomResult result = CopyCustom(settings_, tag, source, style);
    if (!result.ok) {
        dialogs::CustomMessageDlg(result.error, dialogs::DialogType::kError, dialogs::kButtonsOk);
        return false;
    }
    custom.SetStyle(style);
    return true;
}

void MainWindow::LoadParserSettings() {
    textedit::Parser& custom = pages_->PresetParser(kPresetCustom);
    // Values that cannot be read leave the built-in Custom look in place;
    // they are replaced the next time the Custom look is stored.
    base::Result<textedit::CustomPreset> stored =
        textedit::LoadCustomPreset(settings_, kEditorKey, textedit::BuiltInPreset(kPresetCustom));
    if (!stored) return;
    // Style and keys are set together from one successful read, so the preset never mixes stored
    // values with built-in ones.
    custom.SetStyle(stored->style);
    custom.SetKeys(stored->keys);
}

void MainWindow::Preferences1Click() {
    textedit::Parser& custom = pages_->PresetParser(kPresetCustom);
    textedit::PageOptions preview;
    preview.options = PresetSwitchOptions(prefs_.showAllChars);
    preview.rightMargin = custom.Style().rightMargin;
    preview.showFocusLine = prefs_.showFocusLine;
    textedit::EditorOptionsDialog dialog(textedit::EditorOptionsPage::kHighlighting, custom, preview);
    if (!dialog.Execute()) return;
    custom.SetStyle(dialog.Style());
    // The new style is already in use at this point. If storing fails, the user is told and the
    // look stays for this session.
    const base::Status stored =
        textedit::SaveCustomPreset(settings_, kEditorKey, {custom.Style(), custom.Keys()});
    if (!stored) {
        std::string text = "The custom values could not be stored: ";
        text.append(stored.Message());
        dialogs::CustomMessageDlg(text, dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
}

// The template lines pass through the Custom preset's parser: loaded from templates_, edited in
// the dialog and written back. After a cancel the lines just loaded are written back, so the
// user's edits are dropped.
void MainWindow::ModifyTemplates() {
    textedit::Parser& custom = pages_->PresetParser(kPresetCustom);
    custom.Templates().Load(templates_);
    textedit::EditorOptionsDialog dialog(textedit::EditorOptionsPage::kTemplates, custom);
    if (dialog.Execute()) custom.Templates() = dialog.Templates();
    templates_ = custom.Templates().SaveLines();
}

}  // namespace shell
