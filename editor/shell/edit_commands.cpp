// Editing commands of the shell: see edit_commands.h.
#include "editor/shell/edit_commands.h"

#include <charconv>

#include "base/ascii.h"
#include "editor/shell/page_files.h"

namespace shell {
namespace {

constexpr std::string_view kClipboardLineEnd = "\r\n";

// Opens the shell's undo group unless one is open; says whether it did.
bool OpenGroup(textedit::Document& document) {
    if (document.UndoGroupOpen()) return false;
    document.BeginUndoGroup(kShellUndoGroup);
    return true;
}
// Ends the group only if the matching OpenGroup began it. Inside a group that was already open,
// the command's edits stay part of that group.
void CloseGroup(textedit::Document& document, bool opened) {
    if (opened) document.EndUndoGroup();
}

// Removes the caret line with its line end (an empty line is added after a
// last line first) and returns its text with the clipboard's line end.
std::string TakeCaretLine(textedit::EditModel& editor) {
    textedit::Document& document = editor.document();
    const bool opened = OpenGroup(document);
    int line = std::min(editor.Caret().line, document.LineCount() - 1);
    if (line == document.LineCount() - 1) document.Insert({line, document.LineLength(line)}, "\n");
    // The text is copied before the delete, which would take away the line it comes from.
    std::string text(document.Line(line));
    text += kClipboardLineEnd;
    // Deleting up to column 0 of the following line is what removes the line end too, so a
    // following line has to exist. For a last line the insert above has just made one, and the
    // group lets a single undo take back both edits.
    document.Delete({line, 0}, {line + 1, 0});
    editor.MoveTo({line, 0});
    CloseGroup(document, opened);
    return text;
}

}  // namespace

void ToggleComment(textedit::EditModel& editor, bool slashStyle) {
    textedit::Document& document = editor.document();
    const int line = std::min(editor.Caret().line, document.LineCount() - 1);
    const bool opened = OpenGroup(document);
    const std::string_view text = document.Line(line);
    // Only column 0 counts: an indented "  //x" gets another prefix in front. The style decides
    // what is added, not what is removed, so "//" comes off even when ";" is the current style.
    if (text.starts_with("//")) {
        document.Delete({line, 0}, {line, 2});
    } else if (text.starts_with(";")) {
        document.Delete({line, 0}, {line, 1});
    } else {
        document.Insert({line, 0}, slashStyle ? "//" : ";");
    }
    CloseGroup(document, opened);
    // On the last line there is no next one, so the caret goes to that line's own start.
    editor.MoveTo({std::min(line + 1, document.LineCount() - 1), 0});
}

std::string CommentStyleCaption(std::string_view commentStyleIs, bool slashStyle) {
    std::string caption(commentStyleIs);
    caption += slashStyle ? " //" : "  ;";
    return caption;
}

bool ChangeSelectionCase(textedit::EditModel& editor, bool upper) {
    if (!editor.HasSelection()) return false;
    // Both ends are kept because the replacement gives up the selection. Changing ASCII case
    // leaves the length as it was, so the old positions still enclose the same text, and anchor
    // and caret keep their direction.
    const textedit::Position anchor = editor.Anchor();
    const textedit::Position caret = editor.Caret();
    const std::string text = editor.SelectedText();
    editor.ReplaceSelection(upper ? base::AsciiToUpper(text) : base::AsciiToLower(text));
    editor.Select(anchor, caret);
    return true;
}

std::string CutLineOrSelection(textedit::EditModel& editor) {
    if (!editor.HasSelection()) return TakeCaretLine(editor);
    std::string text = editor.SelectedText();
    editor.ReplaceSelection({});
    return text;
}

void DeleteLineOrSelection(textedit::EditModel& editor) {
    if (!editor.HasSelection()) {
        (void)TakeCaretLine(editor);
        return;
    }
    editor.ReplaceSelection({});
}

std::string CopyLineOrSelection(textedit::EditModel& editor) {
    if (editor.HasSelection()) return editor.SelectedText();
    const textedit::Document& document = editor.document();
    const int line = std::min(editor.Caret().line, document.LineCount() - 1);
    // The line end is added to the copy alone; on a last line the document stays without one.
    std::string text(document.Line(line));
    text += kClipboardLineEnd;
    editor.MoveDown(false);
    return text;
}

void ToggleBookmark(textedit::EditModel& editor) {
    textedit::Document& document = editor.document();
    const int line = std::min(editor.Caret().line, document.LineCount() - 1);
    // The line mark decides the new state, and the gutter's bookmark is then set to the same
    // value, so the two agree after a toggle.
    const bool on = !document.HasLineMark(line, kBookmarkMark);
    document.SetLineMark(line, kBookmarkMark, on);
    document.SetBookmark(line, on);
}

void GoToBookmark(textedit::EditModel& editor, bool forward) {
    const int line = std::min(editor.Caret().line, editor.document().LineCount() - 1);
    // The search can come back to the caret's own line when that is the sole bookmark. The caret
    // then keeps its column instead of jumping to 0.
    const std::optional<int> found = editor.document().NextLineWithMark(line, kBookmarkMark, forward);
    if (found && *found != line) editor.MoveTo({*found, 0});
}

void ClearBookmarks(textedit::Document& document) {
    document.ClearBookmarks();
    document.ClearLineMarkEverywhere(kBookmarkMark);
}

std::optional<int> ParseLineNumber(std::string_view answer) {
    int number = 0;
    // from_chars takes no leading blank or plus sign and reports an overflow as an error. The
    // check on end then turns down trailing text such as the "a" of "12a". Zero and negative
    // numbers do pass.
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    if (error != std::errc() || end != answer.data() + answer.size() || answer.empty()) return std::nullopt;
    return number;
}

void GoToLine(textedit::EditModel& editor, int lineNo) {
    const int last = editor.document().LineCount() - 1;
    // Converts to a line index counted from 0: in a text of three lines, 99 becomes 98 and is
    // clamped to 2, while 0 becomes -1 and is clamped to 0.
    editor.MoveTo({std::clamp(lineNo - 1, 0, last), 0});
}

std::optional<int> ParseMarkerColumn(std::string_view answer) {
    int number = 0;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    // Trailing text is allowed here, unlike in ParseLineNumber, so "80 columns" gives 80.
    if (error != std::errc() || end == answer.data() || number <= 0) return std::nullopt;
    return number;
}

// Must run before the key's own edit, so that the edit lands in the right group. For "red blue", r
// opens a group, the blank only marks it for closing, and b closes it and opens the next.
void WordUndo::KeyDown(textedit::Document& document, uint16_t key, bool ctrl) {
    // Comes before the key is looked at, so a second separator in a row also ends the word, and it
    // opens no group of its own.
    if (closeAtNextKey_) Close(document);
    switch (key) {
        case 0x09: case 0x0D: case 0x20:                        // tab, enter, space
        case 0x21: case 0x22: case 0x23: case 0x24:             // page up, page down, end, home
        case 0x25: case 0x26: case 0x27: case 0x28:             // the arrows
        case 0x6A: case 0x6B: case 0x6D: case 0x6E: case 0x6F:  // the numeric pad's * + - . /
            // The separator itself still belongs to the word before it.
            closeAtNextKey_ = open_;
            return;
        default:
            break;
    }
    // A key with Ctrl starts no word, though a group waiting to close has already been closed
    // above.
    if (open_ || ctrl) return;
    if (!document.UndoGroupOpen()) document.BeginUndoGroup(kShellUndoGroup);
    open_ = true;
}

void WordUndo::Close(textedit::Document& document) {
    // The document is asked as well, because the group may have been ended elsewhere since this
    // object opened or joined it.
    if (open_ && document.UndoGroupOpen()) document.EndUndoGroup();
    open_ = false;
    closeAtNextKey_ = false;
}

}  // namespace shell
