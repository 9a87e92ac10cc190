/*
 * Works out the check dialog's layout and records the plug-in choice's answer from plain numbers
 * and strings, without a window. LayOutCheckDialog combines sizes the caller measured with the
 * count from MessageLineCount. ConfirmPluginChoice writes into the caller's PluginChoice, and
 * nothing is kept between calls.
 */
#include "editor/shell/choice_dialogs.h"

#include <algorithm>

namespace shell {
namespace {

// Room around the message beyond the width it needs, and the height of a
// one-line dialog: title bar, margins, check box and button.
constexpr int kMessageMargin = 25;
constexpr int kOneLineFormHeight = 120;
constexpr int kCheckBeforeButton = 56;

}  // namespace

int MessageLineCount(std::string_view message) {
    int lines = 1;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r') {
            ++lines;
            // Steps over the LF of a CR LF pair, so "a\r\nb" counts as 2 lines, not 3.
            if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
        } else if (message[i] == '\n') {
            ++lines;
        }
    }
    return lines;
}

CheckDialogLayout LayOutCheckDialog(std::string_view message, const CheckDialogMeasures& m) {
    CheckDialogLayout layout;
    // Never negative, so further lines can't shrink the form.
    const int lineHeight = std::max(0, m.twoLinesHeight - m.oneLineHeight);
    layout.formWidth = std::max(m.messageWidth + kMessageMargin, m.formWidth);
    layout.buttonLeft = (layout.formWidth - m.buttonWidth) / 2;
    layout.checkLeft = layout.buttonLeft - kCheckBeforeButton;
    layout.formHeight = (MessageLineCount(message) - 1) * lineHeight + kOneLineFormHeight;
    return layout;
}

void ConfirmPluginChoice(PluginChoice& choice, int selectedIndex) {
    const bool inRange = selectedIndex >= 0 && selectedIndex < static_cast<int>(choice.items.size());
    // The index is checked, but an out-of-range one still confirms, with -1.
    choice.selectedIndex = inRange ? selectedIndex : -1;
    choice.ok = true;
}

}  // namespace shell
