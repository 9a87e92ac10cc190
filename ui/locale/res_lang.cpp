// Reader of the "res_lang" text: a plain scan from the top for every lookup,
// which keeps the rules exactly as translators have always written the files.
#include "ui/locale/res_lang.h"

#include <cstddef>

namespace locale {
namespace {

constexpr std::string_view kSingleLineEnd = "';";
constexpr std::string_view kLineBreakCode = "#13#10";
constexpr std::string_view kMultiLineEnd = "'#13#10";
constexpr std::string_view kLineBreak = "\r\n";

bool Contains(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
}

// From after the line's first "'" to before its first end; empty when the
// end is missing (the end starts with "'", so the opening quote then exists
// and lies at or before it).
std::string_view Quoted(std::string_view line, std::string_view end) {
    const size_t close = line.find(end);
    if (close == std::string_view::npos) return {};
    const size_t open = line.find('\'');
    if (close <= open) return {};
    return line.substr(open + 1, close - open - 1);
}

size_t CountOf(std::string_view line, std::string_view part) {
    size_t count = 0;
    for (size_t at = line.find(part); at != std::string_view::npos; at = line.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

void AppendLineBreakPiece(std::string& text, std::string_view line) {
    text += Quoted(line, kMultiLineEnd);
    for (size_t i = CountOf(line, kLineBreakCode); i > 0; --i) text += kLineBreak;
}

// A continuation line; empty lines give nothing and do not end the entry.
void AppendContinuation(std::string& text, std::string_view line) {
    if (Contains(line, kMultiLineEnd)) {
        AppendLineBreakPiece(text, line);
    } else {
        text += Quoted(line, kSingleLineEnd);
    }
}

std::string TextFrom(const std::vector<std::string_view>& lines, size_t entryLine) {
    const std::string_view first = lines[entryLine];
    if (Contains(first, kSingleLineEnd)) return std::string(Quoted(first, kSingleLineEnd));

    std::string text;
    AppendLineBreakPiece(text, first);
    for (size_t i = entryLine + 1; i < lines.size() && !lines[i].starts_with('['); ++i) {
        AppendContinuation(text, lines[i]);
    }
    return text;
}

size_t FirstLineWith(const std::vector<std::string_view>& lines, size_t from, std::string_view part) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (Contains(lines[i], part)) return i;
    }
    return lines.size();
}

std::string Bracketed(std::string_view inner) {
    std::string marker = "[";
    marker += inner;
    marker += ']';
    return marker;
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::string FindLocaleText(std::string_view resourceText, std::string_view sectionKey, int index) {
    const std::vector<std::string_view> lines = SplitLines(resourceText);
    const size_t section = FirstLineWith(lines, 0, Bracketed(sectionKey));
    if (section == lines.size()) return {};
    const size_t entry = FirstLineWith(lines, section, Bracketed(std::to_string(index)));
    if (entry == lines.size()) return {};
    return TextFrom(lines, entry);
}

}  // namespace locale
