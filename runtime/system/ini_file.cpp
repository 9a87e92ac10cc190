#include "system/ini_file.h"

#include <algorithm>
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

bool SameName(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The section named by a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return TrimBlanks(line.substr(1, line.size() - 2));
}

// The key of a "key=value" line; nothing for comments and other lines.
std::optional<std::string_view> KeyOf(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' || trimmed.front() == '[') {
        return std::nullopt;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(0, equals));
}

}  // namespace

IniFile::IniFile(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

IniFile::Place IniFile::Find(std::string_view section, std::string_view key) const {
    Place place{lines_.size(), lines_.size(), lines_.size()};
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOf(lines_[i]);
        if (place.sectionLine == lines_.size()) {
            if (name && SameName(*name, section)) place.sectionLine = place.lastInSection = i;
            continue;
        }
        if (name) break;  // the next section begins
        if (!TrimBlanks(lines_[i]).empty()) place.lastInSection = i;
        const auto lineKey = KeyOf(lines_[i]);
        if (lineKey && SameName(*lineKey, key)) {
            place.keyLine = i;
            break;
        }
    }
    return place;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Place place = Find(section, key);
    if (place.keyLine == lines_.size()) return std::nullopt;
    const std::string& line = lines_[place.keyLine];
    return line.substr(line.find('=') + 1);
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    const Place place = Find(section, key);
    if (place.keyLine != lines_.size()) {
        lines_[place.keyLine] = std::move(line);
    } else if (place.sectionLine != lines_.size()) {
        lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(place.lastInSection + 1), std::move(line));
    } else {
        if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) lines_.emplace_back();
        std::string header(1, '[');
        header.append(section);
        header.push_back(']');
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
    }
}

std::string IniFile::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

bool IniFile::IsValidSection(std::string_view section) {
    return !section.empty() && TrimBlanks(section) == section && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

bool IniFile::IsValidKey(std::string_view key) {
    return !key.empty() && TrimBlanks(key) == key && !HasLineBreak(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';' &&
           key.front() != '#';
}

bool IniFile::IsValidValue(std::string_view value) {
    return !HasLineBreak(value);
}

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
