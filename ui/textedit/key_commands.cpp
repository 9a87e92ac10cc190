// The view's key bindings and tab columns.
#include "ui/textedit/key_commands.h"

#include <cmath>

#include "ui/model/shortcut.h"

namespace textedit {

namespace vk = ui::vk;

namespace {

// Letter keys are matched by the code of their capital letter whether or not Shift is held, so
// Shift has to be looked at separately: 'Z' with Ctrl is undo, and the same 'Z' with Ctrl and
// Shift is redo.
constexpr uint16_t kKeyA = 'A', kKeyC = 'C', kKeyJ = 'J', kKeyV = 'V', kKeyX = 'X', kKeyZ = 'Z';

// The caret half of the bindings. A result of kNone means that the key moves nothing here, and
// CommandForKey then tries its editing keys. Shift does not choose the command; it is passed on as
// extend, so Shift+Home selects to the line start.
KeyCommand MoveKey(uint16_t key, bool shift, bool ctrl) {
    switch (key) {
        case vk::kLeft:
            return {ctrl ? EditorCommand::kWordLeft : EditorCommand::kLeft, shift};
        case vk::kRight:
            return {ctrl ? EditorCommand::kWordRight : EditorCommand::kRight, shift};
        case vk::kUp:
            // Ctrl+Up and Ctrl+Down have no binding. They yield kNone, but extend may still be set
            // in the result.
            return {ctrl ? EditorCommand::kNone : EditorCommand::kUp, shift};
        case vk::kDown:
            return {ctrl ? EditorCommand::kNone : EditorCommand::kDown, shift};
        case vk::kHome:
            return {ctrl ? EditorCommand::kDocumentStart : EditorCommand::kLineStart, shift};
        case vk::kEnd:
            return {ctrl ? EditorCommand::kDocumentEnd : EditorCommand::kLineEnd, shift};
        // The page keys ignore Ctrl: Ctrl+Page Up moves like Page Up alone.
        case vk::kPrior:
            return {EditorCommand::kPageUp, shift};
        case vk::kNext:
            return {EditorCommand::kPageDown, shift};
        default:
            return {};
    }
}

}  // namespace

KeyCommand CommandForKey(uint16_t key, bool shift, bool ctrl, bool alt) {
    // Alt is tested before anything else, so it also wins over Ctrl. Windows reports AltGr as
    // Ctrl+Alt, and this keeps AltGr+V from turning into a paste.
    if (alt) return {};
    // Only the command is compared, not the whole struct: Ctrl+Shift+Up comes back as kNone with
    // extend set, which is not equal to an empty KeyCommand.
    if (const KeyCommand move = MoveKey(key, shift, ctrl); move.command != EditorCommand::kNone) return move;
    // Each path through this block returns, so a Ctrl key never reaches the plain keys below.
    // Without that, Ctrl+Insert would toggle overwrite and Ctrl+Tab would insert a tab.
    if (ctrl) {
        switch (key) {
            case vk::kBack:
                return {EditorCommand::kDeletePreviousWord};
            case kKeyZ:
                return {shift ? EditorCommand::kRedo : EditorCommand::kUndo};
            case kKeyA:
                return {shift ? EditorCommand::kNone : EditorCommand::kSelectAll};
            case kKeyC:
                return {shift ? EditorCommand::kNone : EditorCommand::kCopy};
            case kKeyX:
                return {shift ? EditorCommand::kNone : EditorCommand::kCut};
            case kKeyV:
                return {shift ? EditorCommand::kNone : EditorCommand::kPaste};
            case kKeyJ:
                return {shift ? EditorCommand::kNone : EditorCommand::kExpandTemplate};
            default:
                return {};
        }
    }
    // Reached without Ctrl and Alt. Backspace and Return do the same with Shift as without it;
    // Delete, Tab and Insert give their Shift form up.
    switch (key) {
        case vk::kBack:
            return {EditorCommand::kBackspace};
        case vk::kDelete:
            return {shift ? EditorCommand::kNone : EditorCommand::kDeleteChar};
        case vk::kReturn:
            return {EditorCommand::kNewLine};
        case vk::kTab:
            return {shift ? EditorCommand::kNone : EditorCommand::kTab};
        case vk::kInsert:
            return {shift ? EditorCommand::kNone : EditorCommand::kToggleOverwrite};
        default:
            return {};
    }
}

// True means that the command belongs to the model and was passed to it, not that the text or
// caret changed. kNone, the clipboard commands and kExpandTemplate end in the default branch and
// return false, leaving them to the caller.
bool RunCommand(EditModel& editor, KeyCommand command, int pageLines) {
    const bool extend = command.extend;
    switch (command.command) {
        case EditorCommand::kLeft:
            editor.MoveLeft(extend);
            return true;
        case EditorCommand::kRight:
            editor.MoveRight(extend);
            return true;
        case EditorCommand::kUp:
            editor.MoveUp(extend);
            return true;
        case EditorCommand::kDown:
            editor.MoveDown(extend);
            return true;
        case EditorCommand::kWordLeft:
            editor.MoveWordLeft(extend);
            return true;
        case EditorCommand::kWordRight:
            editor.MoveWordRight(extend);
            return true;
        case EditorCommand::kLineStart:
            editor.MoveLineStart(extend);
            return true;
        case EditorCommand::kLineEnd:
            editor.MoveLineEnd(extend);
            return true;
        case EditorCommand::kPageUp:
            // A page of zero or fewer lines still moves by one line, so the page keys work in a
            // view too low to show a full line.
            editor.MoveUp(extend, pageLines > 0 ? pageLines : 1);
            return true;
        case EditorCommand::kPageDown:
            editor.MoveDown(extend, pageLines > 0 ? pageLines : 1);
            return true;
        case EditorCommand::kDocumentStart:
            editor.MoveDocumentStart(extend);
            return true;
        case EditorCommand::kDocumentEnd:
            editor.MoveDocumentEnd(extend);
            return true;
        case EditorCommand::kBackspace:
            editor.Backspace();
            return true;
        case EditorCommand::kDeleteChar:
            editor.DeleteForward();
            return true;
        case EditorCommand::kDeletePreviousWord:
            editor.DeletePreviousWord();
            return true;
        case EditorCommand::kNewLine:
            editor.NewLine();
            return true;
        case EditorCommand::kTab:
            editor.Tab();
            return true;
        case EditorCommand::kToggleOverwrite:
            editor.options.overwrite = !editor.options.overwrite;
            return true;
        case EditorCommand::kUndo:
            editor.Undo();
            return true;
        case EditorCommand::kRedo:
            editor.Redo();
            return true;
        case EditorCommand::kSelectAll:
            editor.SelectAll();
            return true;
        default:
            return false;
    }
}

}  // namespace textedit
