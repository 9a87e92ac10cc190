// The four highlighting presets of the script pages as the main window
// switches them: the option set a switch gives every script page, and the
// copying of a preset into Custom with the backup of the Custom it replaces.
// The presets' looks and their settings string live with the script editor.
#ifndef ORBELIN_EDITOR_SHELL_SYNTAX_PRESETS_H
#define ORBELIN_EDITOR_SHELL_SYNTAX_PRESETS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "base/settings_store.h"
#include "ui/textedit/parser_style.h"

namespace shell {

constexpr int kPresetDefault = 1;
constexpr int kPresetSoft = 2;
constexpr int kPresetDark = 3;
constexpr int kPresetCustom = 4;
// The preferences dialog's syntax list, entry n being preset n + 1.
constexpr std::string_view kPresetNames[] = {"Default", "Soft", "Dark", "Custom"};

// The Custom settings a "Get custom from" saved before a preset overwrote them.
constexpr std::string_view kHighlightBackupValue = "highlight-bak";
constexpr std::string_view kOldCustomUnavailable = "Old custom unavailable";
constexpr std::string_view kBackupNotWritten =
    "The current custom values could not be saved; they were left as they are";

// Every script page gets these options when the preset changes, whatever
// "Smart tab" says; show-all-characters follows the preference.
uint32_t PresetSwitchOptions(bool showAllChars);
// The right margin a preset switch gives a page: the marker column while
// "Column marker" is checked, none otherwise.
int PresetSwitchMargin(bool markerChecked, int markerColumn);

// "Get custom from": tag 1 to 3 copies that preset (source) into Custom
// after saving Custom's settings string as "highlight-bak"; tag 4 takes
// the saved string back. The copy is not stored as the Custom preset's own
// registry values. On failure, the error box text; custom is unchanged.
struct CopyCustomResult {
    bool ok = false;
    std::string error;
};
CopyCustomResult CopyCustom(base::SettingsStore& settings, int tag, const textedit::ParserStyle& source,
                            textedit::ParserStyle& custom);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SYNTAX_PRESETS_H
