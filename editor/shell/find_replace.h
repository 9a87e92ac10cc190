// Find next, the replace dialog's steps and replace all, on the editor of
// the current page. A match is selected with the caret at its start, so the
// next search (which starts one column further) finds a match right beside
// it, overlapping ones included, and never the same one twice. Replace all
// goes on after each replacement, so a replacement that holds the search
// text is never searched again, and it is one undo step.
#ifndef ORBELIN_EDITOR_SHELL_FIND_REPLACE_H
#define ORBELIN_EDITOR_SHELL_FIND_REPLACE_H

#include <string_view>

#include "ui/textedit/edit_model.h"
#include "ui/textedit/search.h"

namespace shell {

// F3: the search text, ignoring letter case, after the caret. False, with
// the caret and selection as they were, when it is empty or not found.
bool FindNextMatch(textedit::EditModel& editor, std::string_view text);

// The replace dialog's find button; foundMatch tells the replace step that
// the selection is a match.
bool FindStep(textedit::EditModel& editor, std::string_view text, textedit::FindOptions options,
              bool& foundMatch);

// The replace button: a selection that is a match (found by the last find
// step, or equal to the find text) is replaced, then the next match after
// the replacement is selected.
void ReplaceStep(textedit::EditModel& editor, std::string_view text, std::string_view replacement,
                 textedit::FindOptions options, bool& foundMatch);

// Replaces every match from the start of the text on as one undo step,
// closing an open typing group first; the caret goes back to where it was.
// Returns the number of replacements.
int ReplaceAllMatches(textedit::EditModel& editor, std::string_view text, std::string_view replacement,
                      textedit::FindOptions options, bool& foundMatch);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_FIND_REPLACE_H
