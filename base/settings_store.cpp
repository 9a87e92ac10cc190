// What every SettingsStore shares, and the one kept in an ini file.
#include "base/settings_store.h"

#include <algorithm>
#include <set>

#include "base/ascii.h"

namespace base {
namespace {

// Load parses the file and IniName checks names with this one dialect, so both follow the same
// rules. Trimming does not harm stored text: EncodeString puts quotes around it, and spaces at
// either end stay inside them.
constexpr IniDialect kDialect{
    .lineEnd = "\n",
    .commentMarks = ";",
    .trimValues = true,
    .headerEndsAtFirstBracket = false,
    .trailingReturnIsBlank = true,
};

// The registry's unnamed value, as .reg files write it.
constexpr std::string_view kDefaultValueName = "@";

constexpr char kHexDigits[] = "0123456789abcdef";

// Quotes the value and escapes whatever could end the quotes or the line, so any text fits on one
// ini line. The text a"b followed by a newline becomes "a\"b\n" in the file. Bytes from 0x20 up,
// including those above 0x7F, go through as they are, apart from the quote and the backslash.
// DecodeString undoes this.
std::string EncodeString(std::string_view value) {
    std::string encoded = "\"";
    for (const char c : value) {
        switch (c) {
            case '\\': encoded += "\\\\"; break;
            case '"': encoded += "\\\""; break;
            case '\n': encoded += "\\n"; break;
            case '\r': encoded += "\\r"; break;
            case '\t': encoded += "\\t"; break;
            default:
                // The cast matters where char is signed: a byte such as 0xE9 would be negative
                // there, pass as a control character, and give a negative index in the shift
                // below.
                if (static_cast<unsigned char>(c) < 0x20) {
                    encoded += "\\x";
                    encoded += kHexDigits[static_cast<unsigned char>(c) >> 4];
                    encoded += kHexDigits[c & 0xF];
                } else {
                    encoded += c;
                }
        }
    }
    encoded += '"';
    return encoded;
}

// Takes either case, so hex digits typed by hand as FF read like ff; gives -1 for anything that is
// not a hex digit.
int HexValue(char c) {
    if (AsciiIsDigit(c)) return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hex digits at text[at]; -1 when they are not there.
int HexByte(std::string_view text, size_t at) {
    // at may lie at or past the end, as when a text stops right after \x; this test comes before
    // either digit is touched.
    if (at + 2 > text.size()) return -1;
    const int high = HexValue(text[at]);
    const int low = HexValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The strict inverse of EncodeString: an unknown escape, a cut-off escape or missing outer quotes
// give nullopt, which Decoded reports as a damaged value. It takes \x for any byte, not just the
// control characters EncodeString writes that way.
std::optional<std::string> DecodeString(std::string_view encoded) {
    // The size test comes first because a lone quote is both front and back; without it size() - 2
    // would wrap around.
    if (encoded.size() < 2 || encoded.front() != '"' || encoded.back() != '"') return std::nullopt;
    encoded = encoded.substr(1, encoded.size() - 2);
    std::string value;
    for (size_t i = 0; i < encoded.size(); ++i) {
        // A quote inside must be escaped, so "a"b" is refused rather than read as a"b.
        if (encoded[i] == '"') return std::nullopt;
        if (encoded[i] != '\\') {
            value += encoded[i];
            continue;
        }
        // Steps onto the escaped character. In "a\" the closing quote has already been cut off, so
        // the backslash is last and nothing follows it.
        if (++i == encoded.size()) return std::nullopt;
        switch (encoded[i]) {
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case 'x': {
                const int byte = HexByte(encoded, i + 1);
                if (byte < 0) return std::nullopt;
                value += static_cast<char>(byte);
                // i stands on the x; this moves it to the second digit, and the loop's own step
                // goes on from there.
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return value;
}

// Writes the 32 bits as exactly eight hex digits, highest first: 42 gives dword:0000002a and -1
// gives dword:ffffffff.
std::string EncodeInteger(int32_t value) {
    std::string encoded = "dword:";
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 28; shift >= 0; shift -= 4) encoded += kHexDigits[(bits >> shift) & 0xF];
    return encoded;
}

std::optional<int32_t> DecodeInteger(std::string_view encoded) {
    constexpr std::string_view kPrefix = "dword:";
    // Exactly eight digits are required, so the shifts below fill the 32 bits without losing any;
    // dword:2a is refused.
    if (encoded.size() != kPrefix.size() + 8 || !encoded.starts_with(kPrefix)) return std::nullopt;
    uint32_t bits = 0;
    for (const char c : encoded.substr(kPrefix.size())) {
        const int digit = HexValue(c);
        if (digit < 0) return std::nullopt;
        bits = bits << 4 | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(bits);
}

// Two digits a byte with commas between them: the bytes 01 and FF give hex:01,ff. No bytes at all
// give hex: alone, which DecodeBinary reads back as an empty value.
std::string EncodeBinary(std::string_view bytes) {
    std::string encoded = "hex:";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) encoded += ',';
        encoded += kHexDigits[static_cast<unsigned char>(bytes[i]) >> 4];
        encoded += kHexDigits[bytes[i] & 0xF];
    }
    return encoded;
}

std::optional<std::string> DecodeBinary(std::string_view encoded) {
    constexpr std::string_view kPrefix = "hex:";
    if (!encoded.starts_with(kPrefix)) return std::nullopt;
    encoded.remove_prefix(kPrefix.size());
    std::string bytes;
    for (size_t at = 0; at < encoded.size(); at += 3) {
        const int byte = HexByte(encoded, at);
        // Each step covers two digits and a comma, and the last byte needs no comma. In 01,ff the
        // comma is found at 2, and the second byte at 3 ends the text. 01ff fails because an f
        // stands where the comma belongs.
        if (byte < 0 || (at + 2 < encoded.size() && encoded[at + 2] != ',')) return std::nullopt;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Goes by the prefix alone, and whatever has neither prefix counts as a string. An unquoted word
// in the file is thus damaged when read as a string but of another type when read as an integer.
SettingType TypeOf(std::string_view encoded) {
    if (encoded.starts_with("dword:")) return SettingType::kInteger;
    if (encoded.starts_with("hex:")) return SettingType::kBinary;
    return SettingType::kString;
}

// Whether section is key or a key under it.
bool IsWithin(std::string_view section, std::string_view key) {
    // The separator test keeps siblings apart: Software\App holds software\app\View but not
    // Software\Apple. The size test before it keeps the index in range.
    return AsciiEqualNoCase(section, key) ||
           (section.size() > key.size() && section[key.size()] == '\\' && AsciiStartsWithNoCase(section, key));
}

void SortNoCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), AsciiLessNoCase());
}

}  // namespace

Status CheckSettingsKey(std::string_view key) {
    // The empty test must come first, since front() and back() need at least one character.
    if (key.empty() || key.front() == '\\' || key.back() == '\\' || key.find("\\\\") != std::string_view::npos ||
        key.find('\0') != std::string_view::npos) {
        std::string message = "\"";
        message += key;
        message += "\": not a settings key";
        return Status::Error(std::move(message));
    }
    return {};
}

Status CheckSettingsName(std::string_view key, std::string_view name) {
    Status status = CheckSettingsKey(key);
    if (status && name.find('\0') != std::string_view::npos) {
        status = Status::Error(SettingsPlace(key, name) + ": a value name holds no NUL byte");
    }
    return status;
}

// Only text goes through this check. Binary values may hold NUL bytes, as they are kept as hex
// digits.
Status CheckSettingsString(std::string_view key, std::string_view name, std::string_view value) {
    Status status = CheckSettingsName(key, name);
    if (status && value.find('\0') != std::string_view::npos) {
        status = Status::Error(SettingsPlace(key, name) + ": a text value holds no NUL byte");
    }
    return status;
}

std::string SettingsPlace(std::string_view key, std::string_view name) {
    std::string place(key);
    place += '\\';
    place += name;
    return place;
}

// A missing value or one of another type stays an error here and does not read as false, so
// callers choose their own default.
Result<bool> SettingsStore::ReadBool(std::string_view key, std::string_view name) {
    Result<int32_t> value = ReadInteger(key, name);
    if (!value) return value.GetStatus();
    return *value != 0;
}

// ---- IniSettingsStore -------------------------------------------------------

namespace {

// The ini key of a value name; nullopt when the ini cannot hold the name.
std::optional<std::string> IniName(std::string_view name) {
    if (name.empty()) return std::string(kDefaultValueName);
    // A value really named @ is refused because the unnamed value already uses that ini key; the
    // two would overwrite each other.
    if (name == kDefaultValueName || !IniText::IsValidKey(kDialect, name)) return std::nullopt;
    return std::string(name);
}

}  // namespace

// A missing file counts as an empty one, so the first write creates it and reads find no value.
// Any other read failure must stay an error: taken as empty, it would let the next save replace
// settings that could not be read.
Result<IniText> IniSettingsStore::Load() const {
    Result<std::string> text = fs_.ReadAll(path_);
    if (text) return IniText(kDialect, *text);
    if (text.IsNotFound()) return IniText(kDialect);
    return text.GetStatus();
}

Status IniSettingsStore::Save(const IniText& text) {
    return SaveReplacing(fs_, path_, text.Text());
}

Result<std::string> IniSettingsStore::ReadEncoded(std::string_view key, std::string_view name) const {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    Result<IniText> text = Load();
    if (!text) return text.GetStatus();
    const std::optional<std::string> iniName = IniName(name);
    std::optional<std::string> value;
    // A name the ini cannot hold was never written, so reading it ends as not found; WriteEncoded
    // makes the same name an error, since the value would otherwise be lost silently.
    if (iniName) value = text->Value(key, *iniName);
    if (!value) return Status::NotFound(path_ + ": " + SettingsPlace(key, name) + ": no such value");
    return std::move(*value);
}

// Changes one value by loading the whole file, setting the line and saving it all. The names are
// checked before Load, so a refused name leaves the file untouched.
Status IniSettingsStore::WriteEncoded(std::string_view key, std::string_view name, const std::string& encoded) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    const std::optional<std::string> iniName = IniName(name);
    if (!IniText::IsValidSection(key) || !iniName) {
        return Status::Error(path_ + ": " + SettingsPlace(key, name) + ": the name cannot be kept in an ini file");
    }
    Result<IniText> text = Load();
    if (!text) return text.GetStatus();
    text->Set(key, *iniName, encoded);
    return Save(*text);
}

namespace {

// Shared end of the typed reads, with errors in a fixed order: a failed read is passed on with its
// kind, then another type, then damaged text. Strings and binary values are both std::string here,
// so type is what tells them apart. dword:12 read as an integer has the right type but is damaged;
// read as a string it is kWrongType.
template <typename T>
Result<T> Decoded(const Result<std::string>& encoded, SettingType type, std::optional<T> (*decode)(std::string_view),
                  const std::string& place) {
    if (!encoded) return encoded.GetStatus();
    if (TypeOf(*encoded) != type) return Status::Error(place + ": the value has another type", ErrorKind::kWrongType);
    std::optional<T> value = decode(*encoded);
    if (!value) return Status::Error(place + ": the value is damaged: " + *encoded);
    return std::move(*value);
}

}  // namespace

Result<std::string> IniSettingsStore::ReadString(std::string_view key, std::string_view name) {
    return Decoded<std::string>(ReadEncoded(key, name), SettingType::kString, DecodeString,
                                path_ + ": " + SettingsPlace(key, name));
}

Result<int32_t> IniSettingsStore::ReadInteger(std::string_view key, std::string_view name) {
    return Decoded<int32_t>(ReadEncoded(key, name), SettingType::kInteger, DecodeInteger,
                            path_ + ": " + SettingsPlace(key, name));
}

Result<std::string> IniSettingsStore::ReadBinary(std::string_view key, std::string_view name) {
    return Decoded<std::string>(ReadEncoded(key, name), SettingType::kBinary, DecodeBinary,
                                path_ + ": " + SettingsPlace(key, name));
}

Status IniSettingsStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
    // EncodeString could write a NUL byte as \x00, so this check is what makes the ini store
    // refuse it as the other stores do.
    if (Status status = CheckSettingsString(key, name, value); !status) return status;
    return WriteEncoded(key, name, EncodeString(value));
}

Status IniSettingsStore::WriteInteger(std::string_view key, std::string_view name, int32_t value) {
    return WriteEncoded(key, name, EncodeInteger(value));
}

Status IniSettingsStore::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
    return WriteEncoded(key, name, EncodeBinary(bytes));
}

Status IniSettingsStore::DeleteValue(std::string_view key, std::string_view name) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    const std::optional<std::string> iniName = IniName(name);
    if (!iniName) return {};  // never stored
    Result<IniText> text = Load();
    if (!text) return text.GetStatus();
    // FindKey answers LineCount() when there is no such line. Returning here spares a save that
    // changes nothing and would create a file where none was.
    if (text->FindKey(text->FindSection(key), *iniName) == text->LineCount()) return {};
    text->DeleteKey(key, *iniName);
    return Save(*text);
}

Status IniSettingsStore::DeleteKey(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    Result<IniText> text = Load();
    if (!text) return text.GetStatus();
    bool changed = false;
    for (const std::string& section : text->Sections()) {
        if (IsWithin(section, key)) {
            text->EraseSection(section);
            changed = true;
        }
    }
    // Deleting a key that is not there succeeds without writing the file.
    return changed ? Save(*text) : Status();
}

Result<std::vector<std::string>> IniSettingsStore::ValueNames(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    Result<IniText> text = Load();
    if (!text) return text.GetStatus();
    const std::vector<std::string> sections = text->Sections();
    // A key exists as soon as a key under it does. With only the section A\B in the file, asking
    // for A gives an empty list, not kNotFound.
    if (std::none_of(sections.begin(), sections.end(), [&](const std::string& s) { return IsWithin(s, key); })) {
        return Status::NotFound(path_ + ": " + std::string(key) + ": no such key");
    }
    std::vector<std::string> names;
    for (std::string& name : text->Keys(key)) {
        names.push_back(name == kDefaultValueName ? std::string() : std::move(name));
    }
    // Sorting comes after @ has become the empty name, so the default value takes its place by the
    // name callers see.
    SortNoCase(names);
    return names;
}

Result<std::vector<std::string>> IniSettingsStore::SubKeys(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    Result<IniText> text = Load();
    if (!text) return text.GetStatus();
    bool found = false;
    // Sections in the file can spell the same child in different cases; the set keeps one of them,
    // in the spelling met first, and holds them sorted.
    std::set<std::string, AsciiLessNoCase> children;
    for (const std::string& section : text->Sections()) {
        if (!IsWithin(section, key)) continue;
        found = true;
        if (section.size() == key.size()) continue;
        const std::string_view rest = std::string_view(section).substr(key.size() + 1);
        // Only the first part below key counts: for key A the section A\B\C gives B, even if A\B
        // has no section of its own.
        children.emplace(rest.substr(0, rest.find('\\')));
    }
    if (!found) return Status::NotFound(path_ + ": " + std::string(key) + ": no such key");
    return std::vector<std::string>(children.begin(), children.end());
}

}  // namespace base
