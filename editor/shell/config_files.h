// The editor's two settings files beside the registry record:
// "templates.cfg", the code templates as text lines, and the exported
// configuration, one binary file that carries the Custom preset, the
// preferences record, the code templates and optionally the editor ini
// from one installation to another:
//   "EX-2.00", then four blocks, each a 32-bit little-endian length and
//   that many bytes: the preset's settings string (at most 4096 bytes), the
//   1668-byte record, the template text and the ini text (each at most
//   16384 bytes; the ini block may be empty).
#ifndef ORBELIN_EDITOR_SHELL_CONFIG_FILES_H
#define ORBELIN_EDITOR_SHELL_CONFIG_FILES_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"

namespace shell {

constexpr std::string_view kTemplatesFileName = "templates.cfg";
constexpr std::string_view kExportSignature = "EX-2.00";
constexpr size_t kMaxPresetBlock = 4096;
constexpr size_t kMaxTextBlock = 16384;

// The file's lines, or nothing when "templates.cfg" is not in the folder
// (or cannot be read: the built-in templates then serve, as for a first
// start).
std::optional<std::vector<std::string>> LoadTemplates(base::FileSystem& fs, std::string_view editorFolder);
// Replaces the file whole, each line ended by CR LF.
[[nodiscard]] base::Status WriteTemplates(base::FileSystem& fs, std::string_view editorFolder,
                                          const std::vector<std::string>& lines);

// Lines split at CR, LF or CR LF; lines joined with CR LF after each.
std::vector<std::string> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines);

struct ExportedConfig {
    std::string presetSettings;        // the Custom preset's settings string
    std::optional<std::string> prefs;  // the 1668-byte record; nothing when the file's block had another size
    std::string templatesText;
    std::string iniText;               // empty: no ini in the file
    bool operator==(const ExportedConfig&) const = default;
};

// Refuses (and writes nothing) when a block is longer than the format's
// reader takes.
base::Result<std::string> EncodeExportedConfig(const ExportedConfig& config);
// "Unable to load configuration (different version)" for another
// signature; a file cut short or with an over-long block is refused whole.
base::Result<ExportedConfig> DecodeExportedConfig(std::string_view bytes);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CONFIG_FILES_H
