// "Save config to file" and "Load config from file" without their dialogs:
// what the exported file holds, and an import that reads and checks the
// whole file before it changes anything, so a damaged, over-long or foreign
// file leaves the preferences, the templates, the ini and the Custom preset
// as they were.
#ifndef ORBELIN_EDITOR_SHELL_CONFIG_COMMANDS_H
#define ORBELIN_EDITOR_SHELL_CONFIG_COMMANDS_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/settings_store.h"
#include "base/status.h"
#include "editor/shell/editor_ini.h"
#include "editor/shell/prefs_record.h"
#include "ui/textedit/key_assignments.h"
#include "ui/textedit/parser_style.h"

namespace shell {

constexpr std::string_view kConfigNotFound = "Configuration file not found";
constexpr std::string_view kConfigExported = "configuration exported successfully";

// The chosen name with its extension replaced by ".cfg".
std::string ConfigFileName(std::string_view chosen);

struct ConfigExport {
    textedit::ParserStyle custom;
    Prefs prefs;
    std::vector<std::string> templates;
    bool includeIni = false;  // the user's answer to "Include .ini file ?"
};
// Builds the file's bytes (the ini read from editorFolder when asked for and
// there) and writes them whole or not at all.
[[nodiscard]] base::Status SaveConfig(base::FileSystem& fs, std::string_view path, std::string_view editorFolder,
                                      const ConfigExport& what);

// Writes the editor's six sections of "orbelin-ed.ini" in editorFolder from
// the lists, keeping every other section there; a missing file is made.
// Shutdown and the export both write the ini through this.
[[nodiscard]] base::Status WriteEditorIniFile(base::FileSystem& fs, std::string_view editorFolder,
                                              const IniToWrite& lists);

// "Save config to file" once the file is chosen: the ini is written from the
// lists first, so the export carries them as they stand now; includeIni is
// asked only when the ini is there afterwards (what.includeIni is its
// answer). When the ini cannot be written nothing is exported.
[[nodiscard]] base::Status ExportConfig(base::FileSystem& fs, std::string_view path, std::string_view editorFolder,
                                        ConfigExport what, const IniToWrite& lists,
                                        const std::function<bool()>& includeIni);

// What an import takes over, all checked.
struct ConfigImport {
    textedit::ParserStyle custom;  // the Custom preset after the file's settings string
    std::optional<Prefs> prefs;    // nothing: the file's record had another size, the record stays
    std::vector<std::string> templates;
    std::optional<std::string> iniText;  // the ini to write, lines ended by CR LF
};
// Reads the file and checks every part: the signature, the block lengths
// against the format's limits, the settings string. Any fault refuses the
// whole file.
base::Result<ConfigImport> ReadConfig(base::FileSystem& fs, std::string_view path,
                                      const textedit::ParserStyle& currentCustom, const Prefs& fresh);

// Writes what an import changes on disk and in the registry: the ini file
// and the Custom preset's registry values. When the registry cannot be
// written the former ini is put back, so the two stay together.
[[nodiscard]] base::Status ApplyConfigFiles(base::FileSystem& fs, base::SettingsStore& settings,
                                            std::string_view editorFolder, const ConfigImport& config,
                                            const textedit::KeyAssignments& keys);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CONFIG_COMMANDS_H
