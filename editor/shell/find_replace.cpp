// Find and replace on a page: see find_replace.h.
#include "editor/shell/find_replace.h"

#include <string>

#include "editor/shell/page_files.h"

namespace shell {
namespace {

// Selects the match at or after from, with the caret at its start.
bool SelectMatchFrom(textedit::EditModel& editor, textedit::Position from, std::string_view text,
                     textedit::FindOptions options) {
    // The search comes before any change to the editor, so a miss leaves the caret and selection
    // alone.
    const std::optional<textedit::Position> match = FindForward(editor.document(), text, from, options);
    if (!match) return false;
    // The match's end is given first and its start second, which puts the caret at the start:
    // "abc" found at column 4 is selected from 7 back to 4.
    editor.Select({match->line, match->column + static_cast<int>(text.size())}, *match);
    return true;
}

// In "aaa" a search for "aa" first selects column 0; starting from column 1 then finds the
// overlapping match there.
textedit::Position OneColumnOn(const textedit::EditModel& editor) {
    return {editor.Caret().line, editor.Caret().column + 1};
}

}  // namespace

bool FindNextMatch(textedit::EditModel& editor, std::string_view text) {
    if (text.empty()) return false;
    return SelectMatchFrom(editor, OneColumnOn(editor), text, {});
}

bool FindStep(textedit::EditModel& editor, std::string_view text, textedit::FindOptions options,
              bool& foundMatch) {
    // A miss also clears the flag, so a following ReplaceStep won't take an unrelated selection
    // for a match.
    foundMatch = SelectMatchFrom(editor, OneColumnOn(editor), text, options);
    return foundMatch;
}

void ReplaceStep(textedit::EditModel& editor, std::string_view text, std::string_view replacement,
                 textedit::FindOptions options, bool& foundMatch) {
    // This comparison is exact. A match that differs in letter case, "foo" for "Foo", counts only
    // through the flag set by the last find.
    if (!text.empty() && editor.SelectedText() == text) foundMatch = true;
    // Without a match at hand this press only selects one; the replacement waits for the next
    // press.
    if (!foundMatch) {
        FindStep(editor, text, options, foundMatch);
        return;
    }
    editor.ReplaceSelection(replacement);
    // The caret is after the replacement: the next match may start right
    // there.
    foundMatch = SelectMatchFrom(editor, editor.Caret(), text, options);
}

int ReplaceAllMatches(textedit::EditModel& editor, std::string_view text, std::string_view replacement,
                      textedit::FindOptions options, bool& foundMatch) {
    textedit::Document& document = editor.document();
    if (document.UndoGroupOpen()) document.EndUndoGroup();
    const textedit::Position caret = editor.Caret();
    // The matches are gone and the caret moves back, so the next ReplaceStep has to find a match
    // before it may replace.
    foundMatch = false;
    const int count = textedit::ReplaceAll(document, text, replacement, options, kShellUndoGroup);
    editor.MoveTo(caret);
    return count;
}

}  // namespace shell
