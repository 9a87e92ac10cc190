/*
 * Gives the options and margin of a preset switch and moves looks into and out of Custom.
 * CopyCustom passes looks on as settings strings in both directions: out of the backup for tag 4,
 * out of the source preset for tags 1 to 3. Each string is applied to a copy that replaces custom
 * only on success.
 */
#include "editor/shell/syntax_presets.h"

#include "editor/shell/prefs_record.h"

namespace shell {

uint32_t PresetSwitchOptions(bool showAllChars) {
    uint32_t options = textedit::kOptSyntaxHighlight | textedit::kOptPrintWrap | textedit::kOptPrintLineNumbers |
                       textedit::kOptPrintFileName | textedit::kOptPrintDate | textedit::kOptPrintPageNumbers |
                       textedit::kOptAutoIndent | textedit::kOptTabToColumn | textedit::kOptWrapOverride |
                       textedit::kOptWordSelect | textedit::kOptShowRightMargin | textedit::kOptShowGutter |
                       textedit::kOptBlockOverwriteCursor | textedit::kOptCaretAfterLineEnd |
                       textedit::kOptLineNumbers;
    if (showAllChars) options |= textedit::kOptShowAllCharacters;
    return options;
}

int PresetSwitchMargin(bool markerChecked, int markerColumn) { return markerChecked ? markerColumn : 0; }

CopyCustomResult CopyCustom(base::SettingsStore& settings, int tag, const textedit::ParserStyle& source,
                            textedit::ParserStyle& custom) {
    std::string error;
    if (tag == kPresetCustom) {
        const base::Result<std::string> saved = settings.ReadString(kEditorKey, kHighlightBackupValue);
        if (!saved) return {false, std::string(kOldCustomUnavailable)};
        // Applied to a copy so that a string refused halfway cannot leave custom partly changed.
        textedit::ParserStyle restored = custom;
        if (!textedit::ApplySettingsString(*saved, restored, error)) return {false, error};
        custom = restored;
        return {true, {}};
    }
    // Checked before the write, so an unknown tag does not replace an existing backup.
    if (tag < kPresetDefault || tag > kPresetDark) return {false, std::string(kOldCustomUnavailable)};
    // Without its backup the old Custom would be lost for good: refuse.
    if (!settings.WriteString(kEditorKey, kHighlightBackupValue, textedit::ToSettingsString(custom)))
        return {false, std::string(kBackupNotWritten)};
    // Starting from custom means that only what the settings string carries is taken from the
    // source.
    textedit::ParserStyle copied = custom;
    if (!textedit::ApplySettingsString(textedit::ToSettingsString(source), copied, error)) return {false, error};
    custom = copied;
    return {true, {}};
}

}  // namespace shell
