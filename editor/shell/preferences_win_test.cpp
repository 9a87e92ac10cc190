// The preferences dialog under wine: every control shows the state it was
// given, and what the user changes on each page comes back from State();
// CANCEL leaves the record alone. A screenshot of each page.
#include "editor/shell/preferences_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/harness/harness_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

std::string Screenshot(const std::string& name) { return std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name; }

HWND CheckOf(HWND dialog, const PrefsCheckBox& box) {
    const std::string caption =
        box.captionEntry >= 0 ? std::string(PrefsText(box.captionEntry)) : std::string(box.caption);
    return harness::FindChildWindow(dialog, "Button", caption);
}

std::vector<HWND> TrackBars(HWND dialog) {
    std::vector<HWND> found;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM list) -> BOOL {
            if (harness::ClassNameOf(child) == TRACKBAR_CLASSA)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

PrefsDialogState Given() {
    PrefsDialogState s;
    s.allowMultipleInstances = true;
    s.showAllChars = true;
    s.smartTab = true;
    s.memberListOn = true;
    s.memberListDelay = 400;
    s.paramHint = ParamHintMode::kAuto;
    s.paramHintDelay = 900;
    s.tools = {{"Paint", "paint.exe %f"}, {"Notes", "notes.exe"}};
    s.selectedTool = 0;
    s.outputColor = 0x123456;
    s.syntaxEntry = 1;
    return s;
}

TEST(TPrefsWin, EveryControlRoundTripsAndEachPageIsDrawn) {
    TPrefsWin form;
    const PrefsDialogState given = Given();
    form.SetState(given);
    PrefsDialogState shown;
    bool pagesSaved = true;
    harness::WhenWindowShown(std::string(kPrefsFormClass), [&](HWND dialog) {
        shown = form.State();
        const char* names[] = {"prefs_editing.png", "prefs_code_assist.png", "prefs_tools.png"};
        for (int page = 0; page < 3; ++page) {
            form.ShowPage(page);
            harness::PumpUntilIdle(200);
            if (page == 1) {
                // Every check box flips, the radios and track bars move.
                for (const PrefsCheckBox& box : PrefsCheckBoxes()) {
                    form.ShowPage(box.pageEntry == 26 ? 0 : 1);
                    harness::Click(CheckOf(dialog, box));
                }
                form.ShowPage(1);
                harness::Click(harness::FindChildWindow(dialog, "Button", "Always"));
                const std::vector<HWND> bars = TrackBars(dialog);
                if (bars.size() == 2) {
                    SendMessageA(bars[0], TBM_SETPOS, TRUE, 1200);
                    SendMessageA(bars[1], TBM_SETPOS, TRUE, 100);
                }
                harness::PumpUntilIdle(200);
            }
            if (page == 2) {
                // The syntax list changes as the user's choice does: the custom controls show.
                HWND syntax = harness::FindChildWindow(dialog, "ComboBox");
                SendMessageA(syntax, CB_SETCURSEL, 3, 0);
                SendMessageA(GetParent(syntax), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(syntax), CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(syntax));
                EXPECT_TRUE(IsWindowVisible(harness::FindChildWindow(dialog, "Button", "Custom options")));
                EXPECT_EQ(harness::WindowText(harness::FindChildWindow(dialog, "Edit")), "Paint");
                harness::PumpUntilIdle(200);
            }
            pagesSaved = harness::SaveScreenshot(dialog, Screenshot(names[page])) && pagesSaved;
        }
        harness::Click(FindWindowExA(dialog, nullptr, "Button", "OK"));
    });
    EXPECT_TRUE(form.Execute());
    EXPECT_TRUE(pagesSaved);
    EXPECT_EQ(shown, given);

    PrefsDialogState expected = given;
    for (const PrefsCheckBox& box : PrefsCheckBoxes()) expected.*box.field = !(given.*box.field);
    expected.paramHint = ParamHintMode::kAlways;
    expected.memberListDelay = 1200;
    expected.paramHintDelay = 100;
    expected.syntaxEntry = 3;
    EXPECT_EQ(form.State(), expected);
}

TEST(TPrefsWin, CancelLeavesTheRecordAlone) {
    Prefs prefs;
    prefs.showAllChars = true;
    const Prefs before = prefs;
    harness::WhenWindowShown(std::string(kPrefsFormClass), [&](HWND dialog) {
        harness::Click(CheckOf(dialog, PrefsCheckBoxes()[2]));
        harness::PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_FALSE(EditPreferences(prefs, false, {}).has_value());
    EXPECT_EQ(prefs, before);
}

}  // namespace
}  // namespace shell
