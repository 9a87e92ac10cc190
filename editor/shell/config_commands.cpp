/*
 * Carries the editor's settings to and from a single exported configuration file. ExportConfig
 * first brings the ini file on disk up to date and then has SaveConfig gather preset, preferences,
 * templates and, if wanted, that ini text. The way back has two steps: ReadConfig decodes and
 * checks the file without writing anything, and ApplyConfigFiles then writes the ini file and the
 * custom preset. Preferences and templates stay in the ConfigImport for the caller to take over.
 * Failures come back as a Status.
 */
#include "editor/shell/config_commands.h"

#include "editor/shell/config_files.h"
#include "editor/shell/editor_ini.h"
#include "ui/model/ini_file.h"

namespace shell {
namespace {

// The name is simply appended, so editorFolder must end with its separator.
std::string IniPath(std::string_view editorFolder) {
    std::string path(editorFolder);
    path += kEditorIniName;
    return path;
}

// An older record is brought to this version as the first start would set
// it up: both panels shown, the Custom preset, the default colours.
void UpgradeRecord(Prefs& prefs, const Prefs& fresh) {
    // A record of the current version stays as it is. In an older one only the fields set below
    // change, and the rest keep their imported values.
    if (prefs.recordVersion == kPrefsVersion) return;
    prefs.outputVisible = true;
    prefs.browserVisible = true;
    prefs.browserRight = false;
    prefs.showAllChars = false;
    prefs.recordVersion = kPrefsVersion;
    prefs.outputColor = fresh.outputColor;
    prefs.outputFontColor = fresh.outputFontColor;
    prefs.markerColumn = -1;
    prefs.markerShown = false;
    prefs.preset = 4;
    prefs.commentStyle = false;
    prefs.trimLines = true;
    prefs.showFocusLine = false;
    prefs.unknownAsText = false;
}

}  // namespace

std::string ConfigFileName(std::string_view chosen) {
    std::string name(chosen);
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.rfind('.');
    // A dot counts as the start of an extension only after the last separator. "C:\my.dir\setup"
    // keeps its folder and becomes "C:\my.dir\setup.cfg", while "a.b.txt" becomes "a.b.cfg".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    name += ".cfg";
    return name;
}

base::Status SaveConfig(base::FileSystem& fs, std::string_view path, std::string_view editorFolder,
                        const ConfigExport& what) {
    ExportedConfig config;
    config.presetSettings = textedit::ToSettingsString(what.custom);
    config.prefs = EncodePrefs(what.prefs);
    config.templatesText = JoinLines(what.templates);
    if (what.includeIni) {
        base::Result<std::string> ini = fs.ReadAll(IniPath(editorFolder));
        // A missing ini file is no error and leaves iniText empty. Any other read failure ends the
        // export before the target is touched.
        if (ini)
            config.iniText = JoinLines(SplitLines(*ini));
        else if (!ini.GetStatus().IsNotFound())
            return ini.GetStatus();
    }
    base::Result<std::string> bytes = EncodeExportedConfig(config);
    if (!bytes) return bytes.GetStatus();
    return base::SaveReplacing(fs, path, *bytes);
}

base::Status WriteEditorIniFile(base::FileSystem& fs, std::string_view editorFolder, const IniToWrite& lists) {
    const std::string iniPath = IniPath(editorFolder);
    // The lists are written into the content already on disk, not into an empty file.
    base::Result<ui::IniFile> ini = ui::IniFile::Load(fs, iniPath);
    if (!ini) return ini.GetStatus();
    WriteEditorIni(*ini, lists);
    return ini->Save(fs, iniPath);
}

base::Status ExportConfig(base::FileSystem& fs, std::string_view path, std::string_view editorFolder,
                          ConfigExport what, const IniToWrite& lists, const std::function<bool()>& includeIni) {
    if (base::Status written = WriteEditorIniFile(fs, editorFolder, lists); !written) return written;
    // The question is asked only when the ini file exists, and an empty function counts as no. The
    // answer replaces whatever the caller had set in includeIni.
    what.includeIni = fs.IsFile(IniPath(editorFolder)) && includeIni && includeIni();
    return SaveConfig(fs, path, editorFolder, what);
}

base::Result<ConfigImport> ReadConfig(base::FileSystem& fs, std::string_view path,
                                      const textedit::ParserStyle& currentCustom, const Prefs& fresh) {
    base::Result<std::string> bytes = fs.ReadAll(path);
    if (!bytes) {
        if (bytes.GetStatus().IsNotFound()) return base::Status::NotFound(std::string(kConfigNotFound));
        return bytes.GetStatus();
    }
    base::Result<ExportedConfig> decoded = DecodeExportedConfig(*bytes);
    if (!decoded) return decoded.GetStatus();

    ConfigImport config;
    // The imported settings are applied over a copy of the current style, so a failure leaves the
    // caller's style alone.
    config.custom = currentCustom;
    std::string error;
    if (!textedit::ApplySettingsString(decoded->presetSettings, config.custom, error))
        return base::Status::Error(error);
    // Preferences are optional in the file. Without them config.prefs stays unset, but a record
    // that is there and cannot be decoded fails the whole import.
    if (decoded->prefs) {
        std::optional<Prefs> prefs = DecodePrefs(kPrefsVersion, *decoded->prefs, fresh);
        if (!prefs) return base::Status::Error("Unable to load configuration (the file is damaged)");
        UpgradeRecord(*prefs, fresh);
        config.prefs = std::move(*prefs);
    }
    config.templates = SplitLines(decoded->templatesText);
    // An empty text counts as no ini at all, so ApplyConfigFiles then leaves the existing file
    // alone.
    if (!decoded->iniText.empty()) config.iniText = JoinLines(SplitLines(decoded->iniText));
    return config;
}

base::Status ApplyConfigFiles(base::FileSystem& fs, base::SettingsStore& settings, std::string_view editorFolder,
                              const ConfigImport& config, const textedit::KeyAssignments& keys) {
    const std::string iniPath = IniPath(editorFolder);
    // Keeps the text needed to go back. Unset means there was no file, which differs from a file
    // that was empty.
    std::optional<std::string> formerIni;
    if (config.iniText) {
        base::Result<std::string> former = fs.ReadAll(iniPath);
        if (former)
            formerIni = std::move(*former);
        else if (!former.GetStatus().IsNotFound())
            return former.GetStatus();
        if (base::Status written = base::SaveReplacing(fs, iniPath, *config.iniText); !written) return written;
    }
    base::Status stored = textedit::SaveCustomPreset(settings, kEditorKey, {config.custom, keys});
    // If the preset cannot be stored, the ini file is put back, or removed if it was new, so that
    // the import does not stay half applied. The results of this are dropped on purpose: the
    // caller gets the error that started it.
    if (!stored && config.iniText) {
        if (formerIni)
            (void)base::SaveReplacing(fs, iniPath, *formerIni);
        else
            (void)fs.Remove(iniPath);
    }
    return stored;
}

}  // namespace shell
