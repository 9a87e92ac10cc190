/*
 * Decides which page or file a help command opens, without opening it. WordAtCaret finds the
 * dotted name at the caret and counts the arguments of its call, and HelpTarget passes both to a
 * lookup and builds a path or web address from the answer. GetUserGuidePath and GetDictionaryPath
 * supply the folders these steps depend on. Folders are joined to names by plain appending, so
 * they must end with a separator.
 */
#include "editor/shell/help_target.h"

#include "base/ascii.h"

namespace shell {
namespace {

bool IsWordChar(char c) { return base::AsciiIsLetter(c) || base::AsciiIsDigit(c) || c == '_'; }

// The word-character run around offset: [start, end).
struct Span {
    size_t start;
    size_t end;
};
// The offset may lie between characters; if neither neighbour belongs to a word, start and end are
// equal.
Span WordAround(std::string_view text, size_t offset) {
    size_t start = offset;
    size_t end = offset;
    while (start > 0 && IsWordChar(text[start - 1])) --start;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    return {start, end};
}

// Counts the arguments of the call whose "(" comes first after offset on
// its line: one more than the commas directly inside it, none for "()".
int ArgumentsAfter(std::string_view text, size_t offset) {
    size_t open = offset;
    while (open < text.size() && text[open] != '(' && text[open] != '\r' && text[open] != '\n') ++open;
    // The search stops at the line's end, so a bracket on a later line is not taken for this call.
    if (open >= text.size() || text[open] != '(') return 0;
    if (open + 1 < text.size() && text[open + 1] == ')') return 0;
    int depth = 1;
    int commas = 0;
    bool inString = false;
    // For (a, g(b, c), "x,y") only the two outer commas count, giving 3. Commas and brackets in a
    // string are skipped, and an unclosed call is counted up to the end of the line.
    for (size_t i = open + 1; i < text.size() && depth > 0; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') break;
        if (c == '"') inString = !inString;
        if (inString) continue;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 1) ++commas;
    }
    return commas + 1;
}

}  // namespace

std::string GetUserGuidePath(base::SettingsStore& settings) {
    base::Result<std::string> folder = settings.ReadString(kUserGuideKey, "InstallPath");
    // A failed read and an empty value are treated alike: the empty result means there is no user
    // guide.
    if (!folder || folder->empty()) return {};
    std::string path = std::move(*folder);
    if (path.back() != '\\') path += '\\';
    return path;
}

// Picks the folder of the newer dictionary when both have one, and otherwise the folder that has
// it. With neither file it still names a folder, the guide's if there is one, so a result does not
// prove that the file exists.
std::string GetDictionaryPath(base::FileSystem& fs, std::string_view editorFolder,
                              std::string_view userGuideFolder) {
    std::string editorCopy(editorFolder);
    editorCopy += kDictionaryFileName;
    const base::Result<base::FileInfo> editorFile = fs.Stat(editorCopy);
    if (!userGuideFolder.empty()) {
        std::string guideCopy(userGuideFolder);
        guideCopy += kDictionaryFileName;
        const base::Result<base::FileInfo> guideFile = fs.Stat(guideCopy);
        if (editorFile && guideFile) {
            // Equal times favour the user guide's copy, because the editor's must be strictly
            // newer to win.
            return std::string(guideFile->modifiedUnixMs < editorFile->modifiedUnixMs ? editorFolder
                                                                                      : userGuideFolder);
        }
    }
    if (editorFile) return std::string(editorFolder);
    return std::string(userGuideFolder.empty() ? editorFolder : userGuideFolder);
}

std::optional<std::string> ExampleFolder(base::FileSystem& fs, std::string_view editorFolder) {
    std::string folder(editorFolder);
    folder += "BasicSamples\\";
    if (!fs.IsFolder(folder)) return std::nullopt;
    return folder;
}

HelpWord WordAtCaret(std::string_view text, size_t caretOffset) {
    if (text.empty()) return {};
    // A caret behind the last character is moved onto it, so text[at] is valid.
    size_t at = std::min(caretOffset, text.size() - 1);
    // On a dot, or just behind a word (the caret at its end), the word
    // before it is meant.
    if (at > 0 && (text[at] == '.' || !IsWordChar(text[at])) && IsWordChar(text[at - 1])) --at;
    Span span = WordAround(text, at);
    // With no word nearby the single character is returned, which HelpTarget considers too short
    // to look up.
    if (span.start == span.end) return HelpWord{std::string(1, text[at]), 0};
    // Grows the name over dots in both directions. In "foo.bar(1, 2)" a caret on the dot first
    // steps back to "foo", then the second loop adds ".bar", and the argument count is 2.
    while (span.start >= 2 && text[span.start - 1] == '.' && IsWordChar(text[span.start - 2])) {
        span.start = WordAround(text, span.start - 2).start;
    }
    while (span.end + 1 < text.size() && text[span.end] == '.' && IsWordChar(text[span.end + 1])) {
        span.end = WordAround(text, span.end + 1).end;
    }
    return HelpWord{std::string(text.substr(span.start, span.end - span.start)), ArgumentsAfter(text, at)};
}

std::string HelpTarget(HelpKind kind, const HelpWord& word, const HelpSources& sources,
                       const HelpPageLookup& helpPage) {
    if (kind == HelpKind::kEditor) {
        std::string target = sources.editorFolder;
        target += "help\\editor\\editor.htm";
        return target;
    }
    std::string page;
    // The lookup gets the word in lower case. Its last argument asks for local pages only if the
    // guide is installed and online help is not preferred.
    if (word.word.size() > 1 && helpPage) {
        page = helpPage(base::AsciiToLower(word.word), word.argumentCount, sources.localHelp && !sources.online);
    }
    std::string target;
    // The online preference wins even when a local guide exists. Without a page this leads to the
    // documentation's root, while the local branch falls back to index.htm.
    if (!sources.localHelp || sources.online) {
        if (page.empty()) return std::string(kOnlineDocumentationRoot);
        target = kOnlineDocumentationBase;
        target += "chapter4/";
    } else {
        target = sources.userGuideFolder;
        target += page.empty() ? "index.htm" : "chapter4\\";
    }
    // An empty page adds nothing here, so the local index.htm stays as it is.
    target += page;
    return target;
}

}  // namespace shell
