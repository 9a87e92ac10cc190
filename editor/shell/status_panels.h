// The main window's status bar without its window: seven panels (messages,
// MODIFIED, caret place, CAP, NUM, INS/REP, clock), their widths, and what
// each shows after every message the application takes from its queue and
// on each clock tick.
#ifndef ORBELIN_EDITOR_SHELL_STATUS_PANELS_H
#define ORBELIN_EDITOR_SHELL_STATUS_PANELS_H

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

constexpr int kStatusPanelCount = 7;
enum class PanelAlign { kLeft, kCenter };
struct StatusPanelSpec {
    int widthPx;  // panel 0 takes the rest of the bar
    PanelAlign align;
    bool bevel;
};
const std::array<StatusPanelSpec, kStatusPanelCount>& StatusPanelSpecs();
// Panel 0's width: the bar's width less the widths of panels 1 to 6.
int MessagePanelWidth(int barWidthPx);

// How a lock key reads: its toggle state and whether it is held down.
struct LockKey {
    bool toggled = false;
    bool down = false;
};

// The current page as the status bar sees it.
struct PageStatus {
    bool pagesOpen = false;
    bool isScriptOrTextPage = false;
    bool hasEditor = false;
    bool modified = false;
    int caretLineIndex = 0;    // 0-based
    int caretColumnIndex = 0;  // 0-based, in characters of the line
    std::string_view caretLine;
    int tabWidth = 8;
};

using StatusTexts = std::array<std::string, kStatusPanelCount>;

// "CAP" ("NUM") while the lock is toggled on and not held down.
std::string LockText(std::string_view word, LockKey key);
// "L:" + line + " C:" + column, both 1-based; the column as displayed, with
// tabs expanded to their stops.
std::string CaretPlaceText(int lineIndex, std::string_view line, int columnIndex, int tabWidth);
// The column a character index shows at, tabs expanded (0-based).
int DisplayColumn(std::string_view line, int columnIndex, int tabWidth);

// What a message of the queue changes: CAP, NUM, MODIFIED and, when the
// page has an editor, the caret place (a page without one keeps the last).
void UpdateOnMessage(StatusTexts& panels, LockKey caps, LockKey num, const PageStatus& page,
                     std::string_view modifiedWord);
// The start-up texts of panels 3 to 6: Caps Lock and Num Lock off clear
// theirs, Insert not toggled gives "INS" (otherwise panel 5 keeps "REP"),
// and the clock shows the first five characters of the long time.
void UpdateAtStartup(StatusTexts& panels, LockKey caps, LockKey num, bool insertToggled,
                     std::string_view longTime);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_STATUS_PANELS_H
