/*
 * Checks the status bar's widths and texts through plain function calls, with no window. The
 * update tests pass one StatusTexts array through two calls in a row, because part of what they
 * check is which texts a later call leaves alone.
 */
#include "editor/shell/status_panels.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

constexpr LockKey kOn{true, false};
constexpr LockKey kOff{false, false};

TEST(StatusBar, WideningTheBarWidensOnlyTheMessagePanel) {
    EXPECT_EQ(MessagePanelWidth(600), 600 - 300);
    EXPECT_EQ(MessagePanelWidth(900), 900 - 300);
    EXPECT_EQ(StatusPanelSpecs()[2].widthPx, 75);
}

TEST(StatusBar, LockKeysShowWhileToggledAndNotHeld) {
    EXPECT_EQ(LockText("CAP", kOn), "CAP");
    EXPECT_EQ(LockText("CAP", LockKey{true, true}), "");
    EXPECT_EQ(LockText("NUM", kOff), "");
}

TEST(StatusBar, CaretPlaceCountsDisplayedColumns) {
    EXPECT_EQ(CaretPlaceText(0, "abc", 0, 8), "L:1 C:1");
    // The tab fills columns 0 to 7, so the caret shows at column 8, written as 9.
    EXPECT_EQ(CaretPlaceText(41, "\tx", 1, 8), "L:42 C:9");
    // The columns run 1, 2, then 4 after the tab, written as 5.
    EXPECT_EQ(CaretPlaceText(0, "ab\tx", 3, 4), "L:1 C:5");
    // Two real characters and three of virtual space give column 5, written as 6.
    EXPECT_EQ(CaretPlaceText(0, "ab", 5, 4), "L:1 C:6");  // beyond the line's end
    EXPECT_EQ(DisplayColumn("\t\t", 2, 0), 2);               // no tab stops: one column each
}

TEST(StatusBar, MessagesUpdateModifiedAndTheCaretOfAnEditorPage) {
    StatusTexts panels;
    PageStatus page;
    page.pagesOpen = page.isScriptOrTextPage = page.hasEditor = page.modified = true;
    page.caretLineIndex = 2;
    page.caretColumnIndex = 4;
    page.caretLine = "abcdef";
    UpdateOnMessage(panels, kOn, kOff, page, "MODIFIED");
    EXPECT_EQ(panels[1], "MODIFIED");
    EXPECT_EQ(panels[2], "L:3 C:5");
    EXPECT_EQ(panels[3], "CAP");
    EXPECT_EQ(panels[4], "");
    // A page without an editor keeps the last caret text.
    PageStatus tool;
    // modified is set but isScriptOrTextPage is not, so MODIFIED must go away.
    tool.pagesOpen = tool.modified = true;
    UpdateOnMessage(panels, kOff, kOn, tool, "MODIFIED");
    EXPECT_EQ(panels[1], "");
    EXPECT_EQ(panels[2], "L:3 C:5");
    EXPECT_EQ(panels[4], "NUM");
}

TEST(StatusBar, StartupTexts) {
    StatusTexts panels;
    panels[3] = "CAP";
    panels[5] = "REP";
    // Caps Lock off clears the "CAP" set above, while a toggled Insert leaves "REP" alone.
    UpdateAtStartup(panels, kOff, kOn, true, "09:41:07");
    EXPECT_EQ(panels[3], "");
    EXPECT_EQ(panels[5], "REP");
    EXPECT_EQ(panels[6], "09:41");
    UpdateAtStartup(panels, kOff, kOff, false, "9:4");
    EXPECT_EQ(panels[5], "INS");
    EXPECT_EQ(panels[6], "9:4");
}

}  // namespace
}  // namespace shell
