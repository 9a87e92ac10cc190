// Code templates: see code_templates.h.
#include "ui/textedit/code_templates.h"

#include <algorithm>

#include "ui/textedit/text_rules.h"

namespace textedit {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only. The sizes are compared first, as std::equal reads as many characters
// of b as a has.
bool SameName(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// Splits at every CR, LF or pair of them.
std::vector<std::string_view> BodyLines(std::string_view body) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n') continue;
        lines.push_back(body.substr(start, i - start));
        // Two different characters make one line end, two equal ones make two: "a\r\n\r\nb" gives
        // "a", "" and "b".
        if (i + 1 < body.size() && (body[i + 1] == '\r' || body[i + 1] == '\n') && body[i + 1] != body[i])
            ++i;
        start = i + 1;
    }
    // The rest is added even when empty, so an empty body gives one empty line.
    lines.push_back(body.substr(start));
    return lines;
}

}  // namespace

void TemplateStore::Load(const std::vector<std::string>& lines) {
    templates_.clear();
    // The list as one text with LF line ends; the rules below then read it
    // as the characters of a text.
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    size_t at = text.find('[');
    while (at != std::string::npos) {
        CodeTemplate entry;
        // The name ends at "|", "]" or the line end, whichever comes first, so a header without a
        // description or without its "]" is still read.
        size_t end = text.find_first_of("|]\r\n", at + 1);
        if (end == std::string::npos) end = text.size();
        entry.name = Trim(std::string_view(text).substr(at + 1, end - at - 1));
        at = end;
        if (at < text.size() && text[at] == '|') {
            end = text.find_first_of("]\r\n", at + 1);
            if (end == std::string::npos) end = text.size();
            entry.description = Trim(std::string_view(text).substr(at + 1, end - at - 1));
            at = end;
        }
        if (at < text.size() && text[at] == ']') ++at;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        // The body: up to the line end before the next line that begins
        // with "[", or the end.
        size_t next = at;
        // next jumps from one line start to the following one, so a "[" further inside a body line
        // does not end the body.
        while (next < text.size() && text[next] != '[') {
            next = text.find('\n', next);
            next = next == std::string::npos ? text.size() : next + 1;
        }
        std::string_view body = std::string_view(text).substr(at, next - at);
        // The last LF only separates the body from what follows: "abs (|)\n" is kept as "abs (|)".
        if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
        std::string joined;
        const std::vector<std::string_view> bodyLines = BodyLines(body);
        for (size_t i = 0; i < bodyLines.size(); ++i) {
            if (i > 0) joined += "\r\n";
            joined += bodyLines[i];
        }
        entry.body = std::move(joined);
        templates_.push_back(std::move(entry));
        at = next < text.size() ? next : std::string::npos;
    }
}

std::vector<std::string> TemplateStore::SaveLines() const {
    std::vector<std::string> lines;
    for (const CodeTemplate& t : templates_) {
        // Load trims the blanks around "|" off again. An empty body is written as one empty line,
        // which Load reads back as an empty body.
        lines.push_back("[" + t.name + " | " + t.description + "]");
        for (std::string_view line : BodyLines(t.body)) lines.emplace_back(line);
    }
    return lines;
}

// The pointer goes into templates_, so it holds only until the next Load or Add.
const CodeTemplate* TemplateStore::Find(std::string_view name) const {
    for (const CodeTemplate& t : templates_) {
        if (SameName(t.name, name)) return &t;
    }
    return nullptr;
}

bool ExpandTemplate(EditModel& editor, const TemplateStore& store,
                    const std::function<void(std::string& text)>& hook) {
    Document& document = editor.document();
    const Position caret = document.Clamp(editor.Caret());
    const std::string_view line = document.Line(caret.line);
    int start = caret.column;
    while (start > 0 && IsWordCharacter(line[static_cast<size_t>(start - 1)])) --start;
    const CodeTemplate* entry =
        store.Find(line.substr(static_cast<size_t>(start), static_cast<size_t>(caret.column - start)));
    // An empty word is refused even when an entry was found: a header such as "[]" is stored with
    // an empty name, which would match it.
    if (entry == nullptr || start == caret.column) return false;

    size_t indentLength = 0;
    while (indentLength < line.size() && (line[indentLength] == ' ' || line[indentLength] == '\t'))
        ++indentLength;
    const std::string indent(line.substr(0, std::min(indentLength, static_cast<size_t>(start))));
    std::string text;
    const std::vector<std::string_view> bodyLines = BodyLines(entry->body);
    for (size_t i = 0; i < bodyLines.size(); ++i) {
        if (i > 0) text += "\r\n" + indent;
        text += bodyLines[i];
    }
    // Looked up after indenting, so that bar counts the inserted indents too. A later "|" stays in
    // the text.
    size_t bar = text.find('|');
    if (bar != std::string::npos) text.erase(bar, 1);
    if (hook) {
        hook(text);
        if (text.empty()) return false;
        // Keeps bar inside a text the hook has shortened. Without a "|" bar is npos and becomes
        // the text's end here.
        bar = std::min(bar, text.size());
    }

    // Inside a group that is already open the expansion joins that group, and closing it is left
    // to whoever opened it.
    const bool opened = !document.UndoGroupOpen();
    if (opened) document.BeginUndoGroup(kEditStepGroupId);
    editor.Select({caret.line, start}, caret);
    // The word's start lies before everything that is replaced, so its offset still holds after
    // the edit. For the line "  if" it is column 2; with bar = 3 the caret goes to column 5.
    const int64_t startOffset = document.OffsetOf({caret.line, start});
    editor.ReplaceSelection(text);
    if (opened) document.EndUndoGroup();
    if (bar != std::string::npos) editor.MoveTo(document.PositionAt(startOffset + static_cast<int64_t>(bar)));
    return true;
}

}  // namespace textedit
