// The text of an ini file: "[section]" lines, "key=value" lines, comments
// (";" or "#") and blank lines. Sections and keys match without regard to
// the case of ASCII letters, as registry names do; a value is kept exactly
// as written after the "=". Editing keeps every other line as it was.
#ifndef ORBELIN_RUNTIME_SYSTEM_INI_FILE_H
#define ORBELIN_RUNTIME_SYSTEM_INI_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ini_text.h"

namespace pqsys {

class IniFile {
public:
    explicit IniFile(std::string_view text);

    // The value of the key in the first section of that name.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Replaces the key's value, adds the key to the end of its section, or
    // adds the section at the end of the file. The names and the value must
    // pass the checks below.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::string Text() const;  // lines ended by "\n"

    // Names and values that the file can hold and read back unchanged.
    static bool IsValidSection(std::string_view section);
    static bool IsValidKey(std::string_view key);
    static bool IsValidValue(std::string_view value);

private:
    base::IniText text_;
};

// A configuration value read as a 32-bit number: optional blanks, an
// optional sign and decimal digits; a number beyond 32 bits keeps its low
// 32 bits, as a registry double word would. 0 for anything else.
int32_t ParseConfigurationInt(std::string_view text);

}  // namespace pqsys

#endif
