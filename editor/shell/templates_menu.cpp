/*
 * Turns a folder tree of .pqt files into a tree of menu items, and puts the text a template
 * generated into a document. The scan reads one folder at a time through DirFilesList, and an
 * item's tag ties it to its path in the list, so tree and list belong to the same scan. For an
 * insertion, TemplateIndent picks the column from the lines around the caret, IndentTemplateText
 * builds the block and InsertTemplateLines puts it in as one undo group. CodeTemplateAllowed
 * decides on plain values alone; CodeTemplateAllowedAt gathers them from the editor and the lexer.
 */
#include "editor/shell/templates_menu.h"

#include <algorithm>

namespace shell {
namespace {

// The undo group of an inserted template, apart from the typing around it.
constexpr int kTemplateUndoGroup = 35;

// Folds only the ASCII letters, so other bytes must match exactly. "deep.PQT" ends with ".pqt"
// here; an empty end matches any text.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char a = text[text.size() - end.size() + i];
        char b = end[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The separator the folder already uses, so native tests and Windows paths
// both stay in one style.
char SeparatorOf(std::string_view folder) {
    // A folder with both separators, or with neither, gets the backslash.
    return folder.find('/') != std::string_view::npos && folder.find('\\') == std::string_view::npos ? '/' : '\\';
}

// Without the cast, a platform with signed char would see bytes from 0x80 up as negative, and
// trimming would eat accented letters.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimBoth(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

// The views point into text, which must outlive them. An empty line in the middle is kept, but a
// final line end adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF counts as one line end, a lone CR or LF as one too. In "a\r\nb" end is 1 and the
        // next line starts at 3.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

}  // namespace

std::vector<std::string> DirFilesList(base::FileSystem& fs, const std::string& folder,
                                      std::string_view extension, bool foldersOnly) {
    std::vector<std::string> names;
    base::Result<std::vector<base::FolderEntry>> entries = fs.List(folder);
    // A folder that can't be listed looks the same to callers as an empty one.
    if (!entries.IsOk()) return names;
    for (const base::FolderEntry& entry : entries.Value()) {
        if (foldersOnly ? !entry.info.isFolder : entry.info.isFolder) continue;
        if (!extension.empty() && !EndsWithNoCase(entry.name, extension)) continue;
        names.push_back(entry.name);
    }
    // Compares bytes, so capitals come before small letters: "Zoo" before "ant". The scan hands
    // out its tags in this order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TemplateTitle(std::string_view fileText, std::string_view fileName) {
    std::string title;
    bool found = false;
    for (std::string_view line : SplitLines(fileText)) {
        if (line.find("TITLE=") == std::string_view::npos) continue;
        // "TITLE=" is six characters long. With nothing but blanks after it the title is empty,
        // and found still keeps the file name from replacing it.
        title = std::string(TrimBoth(line.size() > 6 ? line.substr(6) : std::string_view()));
        found = true;
    }
    if (found) return title;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    std::string_view name = fileName.substr(fileName.find_last_of("\\/") + 1);
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string ReadTemplateTitle(base::FileSystem& fs, const std::string& path) {
    base::Result<std::string> text = fs.ReadAll(path);
    // An unreadable file counts as empty text, so its item is still listed, under its file name.
    return TemplateTitle(text.IsOk() ? std::string_view(text.Value()) : std::string_view(), path);
}

void ScanScriptTemplates(base::FileSystem& fs, const std::string& scriptTemplates, const std::string& relative,
                         TemplateMenuItem& parent, std::vector<std::string>& list) {
    const char separator = SeparatorOf(scriptTemplates);
    const std::string folder = scriptTemplates + relative;
    for (const std::string& sub : DirFilesList(fs, folder, {}, true)) {
        const std::string subFolder = folder + sub + separator;
        // Looks one level down only: a folder whose sole content is another folder still gets its
        // sub-menu, even if that inner one is then skipped.
        if (DirFilesList(fs, subFolder, {}, true).empty() && DirFilesList(fs, subFolder, ".pqt", false).empty())
            continue;
        TemplateMenuItem item;
        item.caption = sub;
        item.subMenu = true;
        // Recursing before this folder's own files are listed gives templates in sub-folders the
        // lower tags.
        ScanScriptTemplates(fs, scriptTemplates, relative + sub + separator, item, list);
        parent.children.push_back(std::move(item));
    }
    for (const std::string& file : DirFilesList(fs, folder, ".pqt", false)) {
        TemplateMenuItem item;
        item.caption = ReadTemplateTitle(fs, folder + file);
        // Must be read before the push_back below: the size now is the index the path is about to
        // take.
        item.tag = static_cast<int>(list.size());
        list.push_back(relative + file);
        parent.children.push_back(std::move(item));
    }
}

int TemplateIndent(const std::vector<std::string>& lines, int caretLine) {
    auto indentOf = [](const std::string& line) {
        size_t n = 0;
        while (n < line.size() && IsBlankOrControl(line[n])) ++n;
        // -1 marks a blank line, to tell it from a line of code that starts in column 0 and does
        // settle the indentation.
        return n == line.size() ? -1 : static_cast<int>(n);
    };
    // A line of blanks alone counts as empty: it says nothing of the
    // block's indentation.
    const int count = static_cast<int>(lines.size());
    // The min lets a caretLine past the end start from the last line. The caret's own line is left
    // to the loop below.
    for (int i = std::min(caretLine, count) - 1; i >= 0; --i) {
        const int indent = indentOf(lines[static_cast<size_t>(i)]);
        if (indent >= 0) return indent;
    }
    for (int i = std::max(caretLine, 0); i < count; ++i) {
        const int indent = indentOf(lines[static_cast<size_t>(i)]);
        if (indent >= 0) return indent;
    }
    return 0;
}

std::string IndentTemplateText(std::string_view text, int indent) {
    // Here the line ends stay as they were, and a missing last one stays missing; with an indent,
    // every line end becomes CR LF.
    if (indent <= 0) return std::string(text);
    std::string out;
    const std::string blanks(static_cast<size_t>(indent), ' ');
    for (std::string_view line : SplitLines(text)) {
        out.append(blanks).append(line).append("\r\n");
    }
    return out;
}

void InsertTemplateLines(textedit::EditModel& editor, std::string_view text) {
    if (text.empty()) return;
    textedit::Document& document = editor.document();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(document.LineCount()));
    for (int i = 0; i < document.LineCount(); ++i) lines.emplace_back(document.Line(i));
    // The document must report at least one line, even when empty: std::clamp is undefined if its
    // upper bound is below its lower one.
    const int caretLine = std::clamp(editor.Caret().line, 0, document.LineCount() - 1);
    std::string block = IndentTemplateText(text, TemplateIndent(lines, caretLine));
    // Needed when the indent is 0 and the text came back as it was; otherwise the caret's line
    // would be joined to the template's last line.
    if (!block.ends_with('\n') && !block.ends_with('\r')) block.append("\r\n");
    // If the caller already has a group open, the insertion joins it and ending it is left to the
    // caller.
    const bool opened = !document.UndoGroupOpen();
    if (opened) document.BeginUndoGroup(kTemplateUndoGroup);
    const textedit::Position at{caretLine, 0};
    editor.MoveTo(at);
    const textedit::Position after = document.Insert(at, block);
    if (opened) document.EndUndoGroup();
    // The block ends with a line end, so the position after it is column 0 of the line the caret
    // was on.
    editor.MoveTo(after);
}

std::vector<std::string> TemplateFilesToOpen(std::string_view list) {
    std::vector<std::string> files;
    size_t start = 0;
    // start may equal the size once, for the piece after a trailing comma or an empty list; end +
    // 1 then goes past the size and ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && IsBlankOrControl(name.front())) name.remove_prefix(1);
        while (!name.empty() && IsBlankOrControl(name.back())) name.remove_suffix(1);
        if (!name.empty()) files.emplace_back(name);
        start = end + 1;
    }
    return files;
}

bool CodeTemplateAllowed(const CodeTemplateContext& context) {
    const std::string_view before = context.lineBeforeCaret;
    // These tests read the raw characters, so a semicolon inside a string earlier on the line
    // refuses the template as well.
    if (before.empty() || before.find(';') != std::string_view::npos || before.find("//") != std::string_view::npos ||
        context.tokenAtCaret.starts_with("/*"))
        return false;
    if (before.starts_with("/")) return false;
    if (!context.templatesEnabled) return false;
    // The numbers are the values of the lexer's tokenClass, cast in CodeTemplateAllowedAt.
    // Renumbering that enumeration would change what is refused here without a compile error.
    switch (context.syntaxClassAtCaret) {
    case 1:
    case 2:
    case 4:
    case 6:
        return false;
    default:
        return true;
    }
}

bool CodeTemplateAllowedAt(const textedit::EditModel& editor, textedit::Lexer& lexer, bool templatesEnabled) {
    const textedit::Document& document = editor.document();
    // The caret is clamped first, since both the line lookup and the offset given to the lexer are
    // taken from it.
    const textedit::Position caret = document.Clamp(editor.Caret());
    const std::string_view line = document.Line(caret.line);
    const textedit::Token token = lexer.TokenAt(document.OffsetOf(caret));
    CodeTemplateContext context;
    context.lineBeforeCaret = line.substr(0, std::min(line.size(), static_cast<size_t>(caret.column)));
    context.tokenAtCaret = token.text;
    context.templatesEnabled = templatesEnabled;
    context.syntaxClassAtCaret = static_cast<int>(token.tokenClass);
    return CodeTemplateAllowed(context);
}

}  // namespace shell
