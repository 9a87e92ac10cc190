/*
 * Works out panel widths and texts as plain values, without any window calls. UpdateOnMessage and
 * UpdateAtStartup write into a StatusTexts array the caller owns, indexed by Panel, and touch only
 * the entries they decide, so the other texts last from one call to the next. The caret text is
 * built by CaretPlaceText, which takes its column from DisplayColumn.
 */
#include "editor/shell/status_panels.h"

#include <algorithm>

namespace shell {
namespace {

enum Panel { kMessage = 0, kModified = 1, kCaret = 2, kCaps = 3, kNum = 4, kInsert = 5, kClock = 6 };

}  // namespace

const std::array<StatusPanelSpec, kStatusPanelCount>& StatusPanelSpecs() {
    static const std::array<StatusPanelSpec, kStatusPanelCount> specs = {{
        {0, PanelAlign::kLeft, false},
        {60, PanelAlign::kCenter, true},
        {75, PanelAlign::kCenter, true},
        {35, PanelAlign::kCenter, true},
        {35, PanelAlign::kCenter, true},
        {35, PanelAlign::kCenter, true},
        {60, PanelAlign::kCenter, true},
    }};
    return specs;
}

int MessagePanelWidth(int barWidthPx) {
    int others = 0;
    // Panel 0 is left out because it takes the remainder. The other widths add up to 60 + 75 + 3 *
    // 35 + 60 = 300, so a bar of 600 pixels leaves 300.
    for (int i = 1; i < kStatusPanelCount; ++i) others += StatusPanelSpecs()[static_cast<size_t>(i)].widthPx;
    return barWidthPx - others;
}

std::string LockText(std::string_view word, LockKey key) {
    return key.toggled && !key.down ? std::string(word) : std::string();
}

int DisplayColumn(std::string_view line, int columnIndex, int tabWidth) {
    // A tab width of 0 or less counts as 1, which keeps the division below defined.
    const int stop = std::max(tabWidth, 1);
    int column = 0;
    const size_t end = std::min(static_cast<size_t>(std::max(columnIndex, 0)), line.size());
    // A tab goes on to the next multiple of stop: at column 2 with stop 4 it gives (2 / 4 + 1) * 4
    // = 4.
    for (size_t i = 0; i < end; ++i) column = line[i] == '\t' ? (column / stop + 1) * stop : column + 1;
    // A caret beyond the line's end (virtual space) counts on by characters.
    return column + std::max(columnIndex - static_cast<int>(end), 0);
}

std::string CaretPlaceText(int lineIndex, std::string_view line, int columnIndex, int tabWidth) {
    std::string text = "L:";
    text += std::to_string(lineIndex + 1);
    text += " C:";
    text += std::to_string(DisplayColumn(line, columnIndex, tabWidth) + 1);
    return text;
}

void UpdateOnMessage(StatusTexts& panels, LockKey caps, LockKey num, const PageStatus& page,
                     std::string_view modifiedWord) {
    panels[kCaps] = LockText("CAP", caps);
    panels[kNum] = LockText("NUM", num);
    const bool modified = page.pagesOpen && page.isScriptOrTextPage && page.modified;
    panels[kModified] = modified ? std::string(modifiedWord) : std::string();
    if (page.pagesOpen && page.hasEditor) {
        panels[kCaret] = CaretPlaceText(page.caretLineIndex, page.caretLine, page.caretColumnIndex, page.tabWidth);
    }
}

void UpdateAtStartup(StatusTexts& panels, LockKey caps, LockKey num, bool insertToggled,
                     std::string_view longTime) {
    if (!caps.toggled) panels[kCaps].clear();
    if (!num.toggled) panels[kNum].clear();
    if (!insertToggled) panels[kInsert] = "INS";
    // substr stops at the text's end, so "9:4" is shown whole.
    panels[kClock] = std::string(longTime.substr(0, 5));
}

}  // namespace shell
