// Ini files kept as their lines.
#include "ui/model/ini_file.h"

#include <cctype>
#include <string>
#include <utility>

namespace ui {
namespace {

// As the Windows profile functions read: only ";" opens a comment, a header
// ends at its first "]", and a stray "\r" counts as a blank.
constexpr base::IniDialect kDialect{
    .lineEnd = "\r\n",
    .commentMarks = ";",
    .trimValues = true,
    .headerEndsAtFirstBracket = true,
    .trailingReturnIsBlank = true,
};

}  // namespace

IniFile::IniFile() : text_(kDialect) {}

// Uses the same dialect as the empty ini, and the one WriteString checks keys against, so the key
// check and the stored text follow the same rules.
IniFile::IniFile(std::string_view text) : text_(kDialect, text) {}

// Only a missing file becomes an empty ini. Other read errors must reach the caller: with an empty
// ini in their place, a later Save would replace the file's contents with almost nothing.
base::Result<IniFile> IniFile::Load(base::FileSystem& fs, std::string_view path) {
    base::Result<std::string> text = fs.ReadAll(path);
    if (text) return IniFile(*text);
    if (text.IsNotFound()) return IniFile();
    return text.GetStatus();
}

base::Status IniFile::Save(base::FileSystem& fs, std::string_view path) const {
    return base::SaveReplacing(fs, path, Text());
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    auto value = text_.Value(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

// Reads an optional sign and then digits up to the first other character: "-12px" gives -12, while
// "px" and a lone "-" give the fallback.
int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
    if (!ValueExists(section, key)) return fallback;
    const std::string text = ReadString(section, key);
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+')) i = 1;
    // The cast matters because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return fallback;
    // Unsigned, so that a long number wraps modulo 2^32 instead of overflowing a signed type:
    // "4294967295" comes out as -1. It also lets "-2147483648" be negated without overflow.
    uint32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// Any number but 0 is true. A word such as "true" holds no number and gives the fallback.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// An index equal to the line count stands for "not found". The section's index goes to FindKey
// unchecked, so a missing section ends up as a missing key.
bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return text_.FindKey(text_.FindSection(section), key) < text_.LineCount();
}

bool IniFile::SectionExists(std::string_view section) const {
    return text_.FindSection(section) < text_.LineCount();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    return text_.Keys(section);
}

std::vector<std::string> IniFile::ReadSections() const {
    return text_.Sections();
}

// The checks come before Set, so a refused write leaves the lines as they were. A line break in a
// value would otherwise start a line of its own in the saved file.
bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (!base::IniText::IsValidSection(section) || !base::IniText::IsValidKey(kDialect, key) ||
        !base::IniText::IsValidValue(value))
        return false;
    text_.Set(section, key, value);
    return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

// Written as digits because ReadBool goes through ReadInteger.
bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    text_.DeleteKey(section, key);
}

void IniFile::EraseSection(std::string_view section) {
    text_.EraseSection(section);
}

std::string IniFile::Text() const {
    return text_.Text();
}

}  // namespace ui
