// What the keys of an editor page do: the key bindings of the view as
// commands on the EditModel, and the mapping between a line's columns and
// the columns it shows with its tabs expanded. Window-free, so the bindings
// are tested natively; the view only turns messages into these calls.
#ifndef ORBELIN_UI_TEXTEDIT_KEY_COMMANDS_H
#define ORBELIN_UI_TEXTEDIT_KEY_COMMANDS_H

#include <cstdint>
#include <string_view>

#include "ui/textedit/edit_model.h"
#include "ui/textedit/text_rules.h"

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
    kExpandTemplate,  // the code template named by the word before the caret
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

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_KEY_COMMANDS_H
