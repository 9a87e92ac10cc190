// The main window's Configuration commands that change the preferences:
// the preferences dialog, the preset switch and "Get custom from".
#include <string>

#include "editor/shell/main_window_frame_win.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/preferences_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/syntax_presets.h"
#include "ui/dialogs/message_dialog_win.h"

namespace shell {

bool MainWindow::PrefsMenuCommand(std::string_view handler) {
    if (handler == "Global1Click") {
        Global1Click();
        return true;
    }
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

void MainWindow::Global1Click() {
    const bool allowMultiple = settings_.ReadBool(kEditorKey, "AMI").ValueOr(false);
    PrefsCallbacks callbacks;
    callbacks.getCustomFrom = [this](int entry) { return GetCustomFrom(entry + 1); };
    std::optional<PrefsConfirmed> done = EditPreferences(prefs_, allowMultiple, externalTools_, callbacks);
    if (!done) return;
    pages_->PrefsChanged();
    ApplyPrefs();
    externalTools_ = done->tools;
    frame_->UpdateExternalMenu(externalTools_);
    (void)settings_.WriteBool(kEditorKey, "AMI", done->allowMultipleInstances);
    if (done->newPreset) PresetSelect(*done->newPreset);
}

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

}  // namespace shell
