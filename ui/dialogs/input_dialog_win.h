// The editor's one-line input box (go to line, column marker, the tool
// pages' name prompts).
#ifndef ORBELIN_UI_DIALOGS_INPUT_DIALOG_WIN_H
#define ORBELIN_UI_DIALOGS_INPUT_DIALOG_WIN_H

#include <string>
#include <string_view>

namespace dialogs {

// The window class of the input box.
inline constexpr std::string_view kInputFormClass = "TCustomInputForm";

// Shows the box modally, centred on the main form, and gives back the
// edited text when the user accepts it (OK, or Enter anywhere in the box),
// else the default unchanged (Cancel, Escape, the close button).
std::string CustomInputBox(std::string_view caption, std::string_view prompt, std::string_view defaultText);

}  // namespace dialogs

#endif
