// Ini files in the Windows profile format, as the editor keeps its lists
// and tool pages keep their settings: "[section]" lines and "key=value"
// lines. Sections and keys match without regard to ASCII case; a value is
// the text after the first "=", blanks around it dropped. Editing keeps
// every other line as it was; saving replaces the file whole or not at all.
#ifndef ORBELIN_UI_MODEL_INI_FILE_H
#define ORBELIN_UI_MODEL_INI_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/ini_text.h"
#include "base/status.h"

namespace ui {

class IniFile {
public:
    IniFile();
    explicit IniFile(std::string_view text);

    // Reads the file; a missing file is an empty ini (as the system's
    // profile functions see it), an unreadable one an error.
    static base::Result<IniFile> Load(base::FileSystem& fs, std::string_view path);
    // Replaces the file whole through base::SaveReplacing; on failure the
    // old file is untouched.
    base::Status Save(base::FileSystem& fs, std::string_view path) const;

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // Leading digits with an optional sign, as the profile functions read
    // numbers; fallback when the key is missing or holds no number.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback = 0) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback = false) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    // Keys of the section in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;

    // Names may not hold line breaks, "]" (sections) or "=" (keys), and a
    // value no line break; such a write is refused with false.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    std::string Text() const;  // lines ended by "\r\n"

private:
    base::IniText text_;
};

}  // namespace ui

#endif
