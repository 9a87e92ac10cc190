// The script header: see script_header.h.
#include "editor/shell/script_header.h"

#include <cstdio>

namespace shell {
namespace {

// Entry n - 1 names header value n, so the order has to match enum HeaderValue. The texts are also
// what SplitScriptFile looks for: changing one makes headers already on disk kDamaged.
constexpr std::array<std::string_view, kHeaderValueCount> kHeaderNames = {
    "Orbelin Script version", "Reelwright version", "Author",    "Author key",
    "Production date",        "Last update",        "Script name", "Script class",
    "Parent",                 "Directory",          "Resolution",  "Short comment",
};
constexpr size_t kKeyWidth = 23;
// 23 characters of name, the colon and one blank, as HeaderText writes them: 23 + 1 + 1 = 25.
constexpr size_t kValueColumn = 25;  // 0-based: the 26th character
constexpr int kRuleLength = 55;

std::string FirstLine() { return std::string("/*").append(kRuleLength, '-'); }
std::string LastLine() { return std::string(kRuleLength, '-') + "*/"; }

// One line of the text and where the next one starts.
struct LineSpan {
    std::string_view text;
    size_t next = 0;
};
// from may be at most bytes.size(), or substr throws. CR LF is stepped over as one break; without
// a break the line runs to the end and next is bytes.size(), which ends the caller's loop.
LineSpan LineAt(std::string_view bytes, size_t from) {
    const size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string_view::npos) return {bytes.substr(from), bytes.size()};
    size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    return {bytes.substr(from, end - from), next};
}

}  // namespace

std::string HeaderKey(int valueNo) {
    // valueNo counts from 1; a 0 would wrap to a huge index outside the array.
    std::string key(kHeaderNames[static_cast<size_t>(valueNo - 1)]);
    key.resize(kKeyWidth, ' ');
    key += ':';
    return key;
}

std::string_view LineEndText(LineEnd lineEnd) {
    switch (lineEnd) {
        case LineEnd::kLf: return "\n";
        case LineEnd::kCr: return "\r";
        case LineEnd::kCrLf: break;
    }
    return "\r\n";
}

LineEnd DetectLineEnd(std::string_view bytes) {
    const size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) return LineEnd::kCrLf;
    if (bytes[end] == '\n') return LineEnd::kLf;
    // A CR as the last byte has nothing after it to look at, so the bound is tested first and the
    // answer is kCr.
    return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? LineEnd::kCrLf : LineEnd::kCr;
}

ScriptFileParts SplitScriptFile(std::string_view bytes) {
    ScriptFileParts parts;
    parts.body = bytes;
    parts.lineEnd = DetectLineEnd(bytes);

    std::array<std::string_view, kHeaderLineCount> lines;
    size_t at = 0;
    int count = 0;
    size_t bodyFrom = 0;
    for (; count < kHeaderLineCount && at < bytes.size(); ++count) {
        const LineSpan line = LineAt(bytes, at);
        lines[static_cast<size_t>(count)] = line.text;
        // The blank line that ends the header is left in the text when it
        // holds anything, so no typed character is lost.
        if (count == kHeaderLineCount - 1 && !line.text.empty()) break;
        at = line.next;
        bodyFrom = at;
    }
    if (count == 0 || lines[0] != FirstLine()) return parts;
    parts.check = HeaderCheck::kDamaged;
    if (count < kHeaderLineCount && !(count == kHeaderLineCount - 1 && at < bytes.size())) return parts;
    for (int n = 1; n <= kHeaderValueCount; ++n) {
        if (!lines[static_cast<size_t>(n)].starts_with(HeaderKey(n))) return parts;
    }
    parts.check = HeaderCheck::kValid;
    for (int n = kHeaderProductionDate; n <= kHeaderValueCount; ++n) {
        const std::string_view line = lines[static_cast<size_t>(n)];
        // A line that ends at its colon has 24 characters; substr(25) on it would throw, so its
        // value stays empty.
        if (line.size() > kValueColumn) parts.values[static_cast<size_t>(n - 1)] = line.substr(kValueColumn);
    }
    parts.body = bytes.substr(bodyFrom);
    return parts;
}

std::string HeaderText(const HeaderValues& values, LineEnd lineEnd) {
    const std::string_view end = LineEndText(lineEnd);
    std::string text = FirstLine();
    text += end;
    for (int n = 1; n <= kHeaderValueCount; ++n) {
        std::string_view value = values[static_cast<size_t>(n - 1)];
        // Without a break find_first_of gives npos, and substr then keeps the whole value.
        value = value.substr(0, value.find_first_of("\r\n"));
        if (value.size() > kMaxHeaderValueLength) value = value.substr(0, kMaxHeaderValueLength);
        text += HeaderKey(n);
        text += ' ';
        text += value;
        text += end;
    }
    text += LastLine();
    text += end;
    // The second line end makes the blank fifteenth line, which SplitScriptFile needs to count a
    // whole header.
    text += end;
    return text;
}

std::string HeaderDate(int year, int month, int day) {
    char text[16];
    // The remainders keep each field to its digits, so a date fills 10 characters and its
    // terminator fits in text.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", month % 100, day % 100, year % 10000);
    return text;
}

std::string ScriptNameOf(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // The folder is gone by now, so a dot in a folder name cannot be taken for the extension. Only
    // the last dot counts: "a.b.pq" gives "a.b".
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace shell
