// The Edit and Script menus' commands and the key chords' edits on the
// editor of the current page, without its window: comments, case, whole
// lines to the clipboard or away, bookmarks, go to line and the column
// marker's answers, and the grouping of typed words for undo. Each change
// of several edits is one undo step.
#ifndef ORBELIN_EDITOR_SHELL_EDIT_COMMANDS_H
#define ORBELIN_EDITOR_SHELL_EDIT_COMMANDS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/textedit/edit_model.h"

namespace shell {

// F6 on the caret line: "//" or else ";" at the line start comes off;
// without either the style's prefix goes on. The caret then goes to the
// start of the next line, so F6 again walks down the text.
void ToggleComment(textedit::EditModel& editor, bool slashStyle);
// The comment style item's caption: entry 16 and " //" or "  ;".
std::string CommentStyleCaption(std::string_view commentStyleIs, bool slashStyle);

// The selection in upper (lower) case, still selected; false without one.
bool ChangeSelectionCase(textedit::EditModel& editor, bool upper);

// Shift+Delete: the selection, or without one the caret line with its line
// end, taken out of the text; returns what goes to the clipboard. On the
// last line an empty line is added first, so the line taken has a line end.
std::string CutLineOrSelection(textedit::EditModel& editor);
// Alt+Delete: the same without the clipboard.
void DeleteLineOrSelection(textedit::EditModel& editor);
// Ctrl+Insert: the selection, or the caret line with its line end; without
// a selection the caret then goes one line down.
std::string CopyLineOrSelection(textedit::EditModel& editor);

// Bookmarks are line mark 13, with the gutter's bookmark beside it.
constexpr int kBookmarkMark = 13;
void ToggleBookmark(textedit::EditModel& editor);
// The caret goes to the next (previous) bookmarked line round the text; it
// stays when the search comes back to its own line.
void GoToBookmark(textedit::EditModel& editor, bool forward);
void ClearBookmarks(textedit::Document& document);

// The go-to-line answer as a whole number; nothing for anything else.
std::optional<int> ParseLineNumber(std::string_view answer);
// The caret to line lineNo (from 1), kept inside the text.
void GoToLine(textedit::EditModel& editor, int lineNo);
// The column marker's answer: its leading decimal number when above 0.
std::optional<int> ParseMarkerColumn(std::string_view answer);

// "Whole words undo": each word typed is undone as one step, with the blank
// or line break typed after it. A word ends at the keys that move or
// separate; the next key closes its group and the next other key opens one.
class WordUndo {
public:
    void KeyDown(textedit::Document& document, uint16_t key, bool ctrl);
    // Closes a typing group that is open (undo, replace all, "delete
    // previous word", a save's trimming).
    void Close(textedit::Document& document);
    bool TypingGroupOpen() const { return open_; }

private:
    bool open_ = false;
    bool closeAtNextKey_ = false;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_EDIT_COMMANDS_H
