// Find and replace: see search.h.
#include "ui/textedit/search.h"

#include <algorithm>

#include "ui/textedit/text_rules.h"

namespace textedit {
namespace {

// Only A to Z are folded; every other byte, such as an accented letter of an 8-bit character set,
// must match exactly even when case is ignored.
char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length test comes first, so no index below can run past the line.
bool MatchesAt(std::string_view line, size_t at, std::string_view text, const FindOptions& options) {
    if (at + text.size() > line.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char a = line[at + i];
        const char b = text[i];
        if (options.matchCase ? a != b : Fold(a) != Fold(b)) return false;
    }
    if (!options.wholeWord) return true;
    // The edges of the line count as word boundaries. In "_mesh mesh.x" the match at 1 fails on
    // the "_" before it, while the one at 6 stands between a blank and a dot.
    const bool wordBefore = at > 0 && IsWordCharacter(line[at - 1]);
    const bool wordAfter = at + text.size() < line.size() && IsWordCharacter(line[at + text.size()]);
    return !wordBefore && !wordAfter;
}

}  // namespace

std::optional<Position> FindForward(const Document& document, std::string_view text, Position from,
                                    FindOptions options) {
    // An empty text would match everywhere and keep the loop in ReplaceAll from ending.
    if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    from = document.Clamp(from);
    for (int line = from.line; line < document.LineCount(); ++line) {
        const std::string_view content = document.Line(line);
        size_t at = line == from.line ? static_cast<size_t>(from.column) : 0;
        for (; at + text.size() <= content.size(); ++at) {
            if (MatchesAt(content, at, text, options)) return Position{line, static_cast<int>(at)};
        }
    }
    return std::nullopt;
}

int ReplaceAll(Document& document, std::string_view text, std::string_view replacement, FindOptions options,
               int undoGroupId) {
    // Inside a group the caller has opened, the replacements join that step, undoGroupId goes
    // unused and the group stays open.
    const bool opened = !document.UndoGroupOpen();
    if (opened) document.BeginUndoGroup(undoGroupId);
    document.BeginUpdate();
    int count = 0;
    Position from{0, 0};
    while (auto match = FindForward(document, text, from, options)) {
        document.Delete(*match, {match->line, match->column + static_cast<int>(text.size())});
        // The search resumes at the position Insert returns, so replacing "ab" with "abab" comes
        // to an end.
        from = document.Insert(*match, replacement);
        ++count;
    }
    document.EndUpdate();
    if (opened) document.EndUndoGroup();
    return count;
}

}  // namespace textedit
