/*
 * Reads and changes configuration text held as sections, keys and values, and turns a value into a
 * whole number. The IniFile members pass their work to base::IniText, set up with kDialect. That
 * dialect leaves blanks around values in place, so ParseConfigurationInt trims them itself.
 */
#include "system/ini_file.h"

#include <charconv>

namespace pqsys {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Comments open with ";" or "#", and a header is a whole line.
constexpr base::IniDialect kDialect{
    .lineEnd = "\n",
    .commentMarks = ";#",
    .trimValues = false,
    .headerEndsAtFirstBracket = false,
    .trailingReturnIsBlank = false,
};

}  // namespace

IniFile::IniFile(std::string_view text) : text_(kDialect, text) {}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    return text_.Value(section, key);
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    text_.Set(section, key, value);
}

std::string IniFile::Text() const {
    return text_.Text();
}

bool IniFile::IsValidSection(std::string_view section) {
    return base::IniText::IsValidSection(section);
}

bool IniFile::IsValidKey(std::string_view key) {
    return base::IniText::IsValidKey(kDialect, key);
}

bool IniFile::IsValidValue(std::string_view value) {
    return base::IniText::IsValidValue(value);
}

// Gives 0 for empty text, for anything after the digits ("12x") and for a number beyond 64 bits.
// Larger numbers than 32 bits hold keep their low 32 bits, so "4294967295" and "-1" both give -1.
int32_t ParseConfigurationInt(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    const uint32_t low = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
    return static_cast<int32_t>(low);
}

}  // namespace pqsys
