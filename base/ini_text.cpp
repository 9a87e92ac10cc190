/*
 * Keeps an ini file as a list of lines and classifies them afresh on each call, so there is no
 * index of sections or keys to keep in step with edits. SectionOf and KeyOf judge a single line;
 * the searches scan with them, and lookups and edits use the line indexes the searches return. A
 * failed search yields lines_.size(), which FindKey passes on, so Value and DeleteKey can chain
 * two searches and test once. An index holds only until lines are inserted or erased.
 */
#include "base/ini_text.h"

#include <algorithm>
#include <cstddef>

#include "base/ascii.h"

namespace base {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view Trim(const IniDialect& dialect, std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() &&
           (IsBlank(text.back()) || (dialect.trailingReturnIsBlank && text.back() == '\r'))) {
        text.remove_suffix(1);
    }
    return text;
}

std::ptrdiff_t Offset(size_t index) {
    return static_cast<std::ptrdiff_t>(index);
}

}  // namespace

// The dialect is copied, but the characters behind its string views are not: what lineEnd and
// commentMarks point to must outlive this object.
IniText::IniText(const IniDialect& dialect, std::string_view text) : dialect_(dialect) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Only one return goes with the line break: "[C]\r\r\n" is stored as "[C]\r", and the
        // dialect decides later whether the remaining return is a blank.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

std::optional<std::string_view> IniText::SectionOf(std::string_view line) const {
    line = Trim(dialect_, line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    // Index 0 is "[", so a bracket found is at 1 or later and close - 1 cannot wrap. "[a]b]" is
    // named "a" under the first-bracket rule and "a]b" under the other.
    const size_t close = dialect_.headerEndsAtFirstBracket ? line.find(']')
                         : line.back() == ']'              ? line.size() - 1
                                                           : std::string_view::npos;
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(dialect_, line.substr(1, close - 1));
}

std::optional<std::string_view> IniText::KeyOf(std::string_view line) const {
    const std::string_view trimmed = Trim(dialect_, line);
    if (trimmed.empty() || trimmed.front() == '[' ||
        dialect_.commentMarks.find(trimmed.front()) != std::string_view::npos) {
        return std::nullopt;
    }
    // The untrimmed line is searched for its first "=", the same place where Value cuts, so
    // "k=a=b" has the key "k" and the value "a=b".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trim(dialect_, line.substr(0, equals));
}

size_t IniText::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionOf(lines_[i]);
        if (name && AsciiEqualNoCase(*name, section)) return i;
    }
    return lines_.size();
}

// header must be the index of a line. For lines_.size() the result would lie one past the end, so
// the callers rule that out first.
size_t IniText::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !SectionOf(lines_[i])) ++i;
    return i;
}

size_t IniText::FindKey(size_t header, std::string_view key) const {
    if (header >= lines_.size()) return lines_.size();
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        const auto name = KeyOf(lines_[i]);
        if (name && AsciiEqualNoCase(*name, key)) return i;
    }
    return lines_.size();
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
    const size_t at = FindKey(FindSection(section), key);
    if (at >= lines_.size()) return std::nullopt;
    const std::string_view line = lines_[at];
    const std::string_view value = line.substr(line.find('=') + 1);
    return std::string(dialect_.trimValues ? Trim(dialect_, value) : value);
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const size_t header = FindSection(section);
    if (header >= lines_.size()) return keys;
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (const auto name = KeyOf(lines_[i])) keys.emplace_back(*name);
    }
    return keys;
}

std::vector<std::string> IniText::Sections() const {
    std::vector<std::string> sections;
    for (const std::string& line : lines_) {
        if (const auto name = SectionOf(line)) sections.emplace_back(*name);
    }
    return sections;
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    const size_t header = FindSection(section);
    if (header >= lines_.size()) {
        if (!lines_.empty() && !Trim(dialect_, lines_.back()).empty()) lines_.emplace_back();
        std::string headerLine(1, '[');
        headerLine.append(section);
        headerLine.push_back(']');
        lines_.push_back(std::move(headerLine));
        lines_.push_back(std::move(line));
        return;
    }
    const size_t at = FindKey(header, key);
    if (at < lines_.size()) {
        lines_[at] = std::move(line);
        return;
    }
    // With "[A]", "x=1", "", "[B]" the section ends at 3 and insert steps back to 2, leaving the
    // blank line before "[B]". The bound header + 1 keeps the new line under its header when the
    // section is all blank.
    size_t insert = SectionEnd(header);
    while (insert > header + 1 && Trim(dialect_, lines_[insert - 1]).empty()) --insert;
    lines_.insert(lines_.begin() + Offset(insert), std::move(line));
}

void IniText::DeleteKey(std::string_view section, std::string_view key) {
    const size_t at = FindKey(FindSection(section), key);
    if (at < lines_.size()) lines_.erase(lines_.begin() + Offset(at));
}

void IniText::EraseSection(std::string_view section) {
    size_t header;
    // Indexes shift after an erase, so the search starts over. Each pass removes at least the
    // header, so the loop ends.
    while ((header = FindSection(section)) < lines_.size()) {
        lines_.erase(lines_.begin() + Offset(header), lines_.begin() + Offset(SectionEnd(header)));
    }
}

std::string IniText::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += dialect_.lineEnd;
    }
    return text;
}

bool IniText::IsValidSection(std::string_view section) {
    // Line breaks are refused, so a "\r" at the end never reaches the trim.
    return !section.empty() && Trim(IniDialect{}, section) == section && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

// The comment marks decide here: "#x" is a key where the marks are ";" and not where they are
// ";#".
bool IniText::IsValidKey(const IniDialect& dialect, std::string_view key) {
    return !key.empty() && Trim(dialect, key) == key && !HasLineBreak(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' &&
           dialect.commentMarks.find(key.front()) == std::string_view::npos;
}

bool IniText::IsValidValue(std::string_view value) {
    return !HasLineBreak(value);
}

}  // namespace base
