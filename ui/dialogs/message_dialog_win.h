// The editor's message box, in which the editor, its tool pages and its
// wizards warn, report errors and ask questions. Its title follows the
// language the user chose; its buttons always read "Yes", "No", "OK" and
// "Cancel".
#ifndef ORBELIN_UI_DIALOGS_MESSAGE_DIALOG_WIN_H
#define ORBELIN_UI_DIALOGS_MESSAGE_DIALOG_WIN_H

#include <array>
#include <string>
#include <string_view>

#include "ui/dialogs/message_box.h"

namespace dialogs {

// The editor's key under HKEY_CURRENT_USER and its value naming the language.
inline constexpr std::string_view kEditorKey = "Software\\Orbelin\\Orbelin Editor";
inline constexpr std::string_view kLanguageValue = "language";
// The window class of the message box.
inline constexpr std::string_view kMessageFormClass = "TMessageForm";

// The language stored under the editor's key (the key is created when
// missing), or "English".
std::string EditorLanguage();

// Shows the box modally, centred on the main form, and gives back the
// result of the button pressed (kResultClosed for the close button). The
// title comes from the stored language through the process's Locale.
int CustomMessageDlg(std::string_view message, DialogType type, ButtonSet buttons);

// The same box with the titles given.
int ShowMessageBox(std::string_view message, DialogType type, ButtonSet buttons,
                   const std::array<std::string, kDialogTypeCount>& titles);

}  // namespace dialogs

#endif
