// What the keys of an editor page do: the key bindings of the view as
// commands on the EditModel, and the mapping between a line's columns and
// the columns it shows with its tabs expanded. Window-free, so the bindings
// are tested natively; the view only turns messages into these calls.
#ifndef ORBELIN_UI_TEXTEDIT_KEY_COMMANDS_H
#define ORBELIN_UI_TEXTEDIT_KEY_COMMANDS_H

#include <cstdint>
#include <string_view>

#include "ui/textedit/edit_model.h"

namespace textedit {

enum class EditorCommand {
    kNone,
    kLeft,
    kRight,
    kUp,
    kDown,
    kWordLeft,
    kWordRight,
    kLineStart,
    kLineEnd,
    kPageUp,
    kPageDown,
    kDocumentStart,
    kDocumentEnd,
    kBackspace,
    kDeleteChar,
    kDeletePreviousWord,
    kNewLine,
    kTab,
    kToggleOverwrite,
    kUndo,
    kRedo,
    kSelectAll,
    kCut,
    kCopy,
    kPaste,
};

struct KeyCommand {
    EditorCommand command = EditorCommand::kNone;
    bool extend = false;  // Shift held: the selection follows the caret
    bool operator==(const KeyCommand&) const = default;
};

// The command of a key-down with its modifiers; kNone for keys the view
// leaves alone (characters arrive as typed characters). Ctrl+Insert and
// Shift+Insert are left to the page's own key hook.
KeyCommand CommandForKey(uint16_t key, bool shift, bool ctrl, bool alt);

// Runs a caret move or an edit. pageLines is how many lines a page key
// moves. Clipboard commands are the view's; they return false here.
bool RunCommand(EditModel& editor, KeyCommand command, int pageLines);

// The column a character column shows at once tabs step to the next
// multiple of tabWidth; columns past the line's end count one each.
int DisplayColumn(std::string_view line, int column, int tabWidth);
// The character column nearest to a shown column: a click on the right
// half of a character (or a tab) goes behind it.
int ColumnAtDisplay(std::string_view line, double displayColumn, int tabWidth);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_KEY_COMMANDS_H
