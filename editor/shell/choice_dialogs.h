// Two small modal dialogs other parts of the editor use, without their
// windows: the check dialog (a message with a "Don't show this message
// again" box, laid out to its text) and the plug-in choice (which tool or
// plug-in opens a file, and whether the user confirmed it).
#ifndef ORBELIN_EDITOR_SHELL_CHOICE_DIALOGS_H
#define ORBELIN_EDITOR_SHELL_CHOICE_DIALOGS_H

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// ---- The check dialog -------------------------------------------------------

// The caption until the caller sets one.
constexpr std::string_view kCheckDialogCaption = "Warning";

// What the window measures with its font: the height of the text "1" and of
// "1\r\n2" (their difference is a line's height), the width the message
// needs, and the form's and the OK button's current widths.
struct CheckDialogMeasures {
    int oneLineHeight = 0;
    int twoLinesHeight = 0;
    int messageWidth = 0;
    int formWidth = 0;
    int buttonWidth = 0;
};

// The form's outer size and where the OK button and the check box start.
struct CheckDialogLayout {
    int formWidth = 0;
    int formHeight = 0;
    int buttonLeft = 0;
    int checkLeft = 0;
    bool operator==(const CheckDialogLayout&) const = default;
};

// The lines of the message, broken at CR LF, LF or CR (at least one).
int MessageLineCount(std::string_view message);

// The form is as wide as the message needs plus a margin, never narrower
// than it is, and one line height taller per line beyond the first; the OK
// button is centred and the check box starts 56 pixels left of it.
CheckDialogLayout LayOutCheckDialog(std::string_view message, const CheckDialogMeasures& m);

// ---- The plug-in choice -------------------------------------------------------

constexpr std::string_view kSelectPluginCaption = "Plugin selection";

// What the caller sets before the dialog shows, and reads after it closed.
struct PluginChoice {
    std::string label;
    std::vector<std::string> items;
    int selectedIndex = -1;
    bool ok = false;  // the user confirmed with "OK" or Enter in the list
};

// "OK", or Enter in the list: the choice is confirmed with the list's
// selection (a selection out of the list's range is none).
void ConfirmPluginChoice(PluginChoice& choice, int selectedIndex);
// "CANCEL", Escape or the close button: the flag stays false.
inline void CancelPluginChoice(PluginChoice& choice) { choice.ok = false; }

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CHOICE_DIALOGS_H
