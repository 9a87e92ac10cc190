// The preferences dialog under wine: every control shows the state it was
// given, and what the user changes on each page comes back from State();
// CANCEL leaves the record alone. A screenshot of each page.
#include "editor/shell/preferences_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/harness/harness_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Drives the real dialog with window messages and compares what it hands back. A test arms a
// script with WhenWindowShown first and then calls Execute or EditPreferences. The script runs
// while that call is in progress and has to end it with OK or Escape, so the results it collects
// in the test's locals are checked after the call. The expected state is built from the given one
// plus the edits the script made. CheckOf, TrackBars and VisibleChildren find the controls by
// class, caption or size, because the form does not expose them.
std::string Screenshot(const std::string& name) { return std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name; }

// The caption comes from the text table when the box has an entry there, otherwise from the box
// itself. No language takes part in the lookup, so this finds boxes in a dialog showing its
// English texts.
HWND CheckOf(HWND dialog, const PrefsCheckBox& box) {
    const std::string caption =
        box.captionEntry >= 0 ? std::string(PrefsText(box.captionEntry)) : std::string(box.caption);
    return harness::FindChildWindow(dialog, "Button", caption);
}

// EnumChildWindows also descends into nested windows, so bars inside a page are found. The
// callback has to be a plain function pointer, which rules out captures; the vector therefore
// travels through the LPARAM.
std::vector<HWND> TrackBars(HWND dialog) {
    std::vector<HWND> found;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM list) -> BOOL {
            if (harness::ClassNameOf(child) == TRACKBAR_CLASSA)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            // TRUE keeps the enumeration going; FALSE would stop it at the first child.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The values leave room for the edits that follow: hint mode kAuto can become kAlways, syntax
// entry 1 can become 3, and the delays 400 and 900 can become 1200 and 100.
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
        // Read before anything is touched, so the later comparison with the given state proves the
        // plain trip through the controls.
        shown = form.State();
        const char* names[] = {"prefs_editing.png", "prefs_code_assist.png", "prefs_tools.png"};
        for (int page = 0; page < 3; ++page) {
            form.ShowPage(page);
            harness::PumpUntilIdle(200);
            if (page == 1) {
                // Every check box flips, the radios and track bars move.
                for (const PrefsCheckBox& box : PrefsCheckBoxes()) {
                    // Boxes with pageEntry 26 are clicked on page 0, the others on page 1, so the
                    // page is switched before the click.
                    form.ShowPage(box.pageEntry == 26 ? 0 : 1);
                    harness::Click(CheckOf(dialog, box));
                }
                // The loop may have ended on page 0; the radio button, the track bars and the
                // screenshot below belong to page 1.
                form.ShowPage(1);
                harness::Click(harness::FindChildWindow(dialog, "Button", "Always"));
                const std::vector<HWND> bars = TrackBars(dialog);
                // Guards the two indexes. With another number of bars nothing moves, and the final
                // comparison fails on the delays 1200 and 100.
                if (bars.size() == 2) {
                    // The position is the delay itself: 1200 here must come back as
                    // memberListDelay 1200. The first bar is the member list's, the second the
                    // parameter hint's.
                    SendMessageA(bars[0], TBM_SETPOS, TRUE, 1200);
                    SendMessageA(bars[1], TBM_SETPOS, TRUE, 100);
                }
                harness::PumpUntilIdle(200);
            }
            if (page == 2) {
                // The syntax list changes as the user's choice does: the custom controls show.
                HWND syntax = harness::FindChildWindow(dialog, "ComboBox");
                SendMessageA(syntax, CB_SETCURSEL, 3, 0);
                // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself:
                // control id in the low word, notification in the high word, combo handle in
                // lParam. Without it the dialog would not hear of the new entry.
                SendMessageA(GetParent(syntax), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(syntax), CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(syntax));
                EXPECT_TRUE(IsWindowVisible(harness::FindChildWindow(dialog, "Button", "Custom options")));
                // selectedTool is 0, so the name edit must hold the first tool's name.
                EXPECT_EQ(harness::WindowText(harness::FindChildWindow(dialog, "Edit")), "Paint");
                harness::PumpUntilIdle(200);
            }
            // The save stands left of && so that it still runs after an earlier page failed, while
            // one failure keeps the result false.
            pagesSaved = harness::SaveScreenshot(dialog, Screenshot(names[page])) && pagesSaved;
        }
        // FindWindowExA looks at direct children only, so this is the form's own button and not
        // one inside a page.
        harness::Click(FindWindowExA(dialog, nullptr, "Button", "OK"));
    });
    EXPECT_TRUE(form.Execute());
    EXPECT_TRUE(pagesSaved);
    EXPECT_EQ(shown, given);

    PrefsDialogState expected = given;
    // box.field is a pointer to a bool member, which lets the table that drove the clicks also
    // flip the expected values. A box added to the table is covered without a change here.
    for (const PrefsCheckBox& box : PrefsCheckBoxes()) expected.*box.field = !(given.*box.field);
    expected.paramHint = ParamHintMode::kAlways;
    expected.memberListDelay = 1200;
    expected.paramHintDelay = 100;
    expected.syntaxEntry = 3;
    // State must still answer after the dialog has closed, now with the edited values.
    EXPECT_EQ(form.State(), expected);
}

// The visible descendants of the window of the class and client size, in
// creation order.
std::vector<HWND> VisibleChildren(HWND dialog, std::string_view className, int width = 0, int height = 0) {
    // Carries the filter in and the matches out through the callback's single LPARAM.
    struct Search {
        std::string_view className;
        int width, height;
        std::vector<HWND> found;
    } search{className, width, height, {}};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            RECT r{};
            GetClientRect(child, &r);
            // Width 0 switches off the size test for both dimensions; otherwise the client area
            // must match exactly, as with 20 by 20 for the colour squares. IsWindowVisible is also
            // false when a parent is hidden, so controls on a hidden page are left out.
            if (IsWindowVisible(child) && harness::ClassNameOf(child) == s.className &&
                (s.width == 0 || (r.right == s.width && r.bottom == s.height)))
                s.found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The system colour dialog's red edit (green and blue follow it), and the
// font dialog's face and size boxes.
constexpr int kRedEdit = 706;
constexpr int kFaceCombo = 0x470;
constexpr int kSizeCombo = 0x472;

// Only arms the answer, so call it before the click that opens the dialog. The values are captured
// by copy because the script runs after this function has returned.
void AnswerColourDialog(int red, int green, int blue) {
    harness::WhenWindowShown("#32770", [=](HWND colours) {
        const std::string parts[3] = {std::to_string(red), std::to_string(green), std::to_string(blue)};
        // The three edits have consecutive ids: 706 takes red, 707 green and 708 blue.
        for (int i = 0; i < 3; ++i)
            SendMessageA(GetDlgItem(colours, kRedEdit + i), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(parts[i].c_str()));
        harness::Click(GetDlgItem(colours, IDOK));
    });
}

// The steps are nested because the colour and font dialogs share the class "#32770": the next
// answer is armed only once the previous dialog is gone, or it could catch the one still closing.
TEST(TPrefsWin, TheColourSquaresAndTheOutputFontGoThroughTheSystemDialogs) {
    TPrefsWin form;
    PrefsDialogState given = Given();
    given.outputFontName = "Tahoma";
    given.outputFontSize = 12;
    given.outputFontColor = 0x00FF00;
    given.assistColors = Prefs().assistColors;
    form.SetState(given);
    ui::Font errorFont;
    errorFont.name = "Courier New";
    errorFont.height = 13;
    // The sample font is not part of the state, so it must not show up in the final comparison.
    form.SetErrorSampleFont(errorFont);
    std::vector<std::string> shots;
    std::string chosenFace;
    harness::WhenWindowShown(std::string(kPrefsFormClass), [&](HWND dialog) {
        form.ShowPage(2);
        harness::PumpUntilIdle(200);
        // Output background, output text, error background, error text.
        const std::vector<HWND> squares = VisibleChildren(dialog, "OrbelinPanel", 20, 20);
        ASSERT_EQ(squares.size(), 4u);
        AnswerColourDialog(18, 52, 86);
        harness::Click(squares[0]);
        // dialog and squares are captured by copy because this step runs after the enclosing
        // script has returned. The references reach only the test's own locals, which outlive
        // Execute.
        harness::WhenWindowGone("#32770", [&, dialog, squares] {
            AnswerColourDialog(200, 10, 10);
            harness::Click(squares[3]);
            harness::WhenWindowGone("#32770", [&, dialog] {
                // The font dialog: the face it shows (the machine's fonts
                // differ) at 14 points.
                harness::WhenWindowShown("#32770", [&](HWND fonts) {
                    chosenFace = harness::WindowText(GetDlgItem(fonts, kFaceCombo));
                    HWND size = GetDlgItem(fonts, kSizeCombo);
                    // Start index -1 searches the list from the top and selects the first entry
                    // beginning with "14". This sends no notification either, hence the WM_COMMAND
                    // that follows.
                    SendMessageA(size, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>("14"));
                    SendMessageA(fonts, WM_COMMAND, MAKEWPARAM(kSizeCombo, CBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(size));
                    harness::Click(GetDlgItem(fonts, IDOK));
                });
                const std::vector<HWND> browse = VisibleChildren(dialog, "Button");
                std::vector<HWND> dots;
                for (HWND button : browse)
                    if (harness::WindowText(button) == "...") dots.push_back(button);
                ASSERT_EQ(dots.size(), 2u);  // the command line's, then the output font's
                harness::Click(dots[1]);
                harness::WhenWindowGone("#32770", [&, dialog] {
                    harness::PumpUntilIdle(300);
                    if (harness::SaveScreenshot(dialog, Screenshot("prefs_tools_colours.png")))
                        shots.push_back("tools");
                    form.ShowPage(1);
                    harness::PumpUntilIdle(200);
                    // The member list's squares come first: normal background.
                    const std::vector<HWND> assist = VisibleChildren(dialog, "OrbelinPanel", 20, 20);
                    ASSERT_EQ(assist.size(), 9u);
                    AnswerColourDialog(1, 2, 3);
                    // Square 4 in creation order must change assistColors[4] and no other entry.
                    harness::Click(assist[4]);  // the member list's frame
                    harness::WhenWindowGone("#32770", [&, dialog] {
                        harness::PumpUntilIdle(300);
                        if (harness::SaveScreenshot(dialog, Screenshot("prefs_assist_colours.png")))
                            shots.push_back("assist");
                        harness::Click(FindWindowExA(dialog, nullptr, "Button", "OK"));
                    });
                });
            });
        });
    });
    ASSERT_TRUE(form.Execute());
    // Two entries mean that both screenshots were saved and that the chain of dialogs ran to its
    // last step.
    EXPECT_EQ(shots.size(), 2u);
    PrefsDialogState want = given;
    // A COLORREF keeps red in the low byte, so RGB(18, 52, 86) is 0x563412 and differs from the
    // given 0x123456. Swapped channels would therefore be noticed.
    want.outputColor = RGB(18, 52, 86);
    want.errorTextColor = RGB(200, 10, 10);
    want.assistColors[4] = RGB(1, 2, 3);
    const PrefsDialogState got = form.State();
    EXPECT_EQ(got.outputColor, want.outputColor);
    EXPECT_EQ(got.errorTextColor, want.errorTextColor);
    EXPECT_EQ(got.assistColors, want.assistColors);
    ASSERT_FALSE(chosenFace.empty());
    EXPECT_EQ(got.outputFontName, chosenFace);
    EXPECT_EQ(got.outputFontSize, 14);
    EXPECT_EQ(got.outputFontColor, given.outputFontColor);  // the colour is not the font dialog's
    want.outputFontName = chosenFace;
    want.outputFontSize = 14;
    // The style depends on what the font dialog reports for the chosen face, so it is taken over
    // as it came; the comparison below still covers the rest of the state.
    want.outputFontStyle = got.outputFontStyle;
    EXPECT_EQ(got, want);
}

// Goes through EditPreferences, not the form alone, to show that a box changed before Escape does
// not reach the caller's record and that the answer is empty.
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

TEST(TPrefsWin, ALanguageLibraryTranslatesEveryTextOfItsTable) {
    // The Deutsch library the build ships lies in "locale" beside this test.
    // The dialog's texts outside its table ("Get custom from :") stay
    // English in every language.
    TPrefsWin form;
    form.Localize("Deutsch");
    form.SetState(Given());
    harness::WhenWindowShown(std::string(kPrefsFormClass), [&](HWND dialog) {
        EXPECT_EQ(harness::WindowText(dialog), "Globale Einstellungen");
        EXPECT_NE(harness::FindChildWindow(dialog, "Button", "Alle Zeichen zeigen"), nullptr);
        // The English caption must be gone, which shows that the control was retitled and not
        // duplicated.
        EXPECT_EQ(harness::FindChildWindow(dialog, "Button", "Show all chars"), nullptr);
        EXPECT_NE(harness::FindChildWindow(dialog, "Button", "ABBRECHEN"), nullptr);
        EXPECT_NE(harness::FindChildWindow(dialog, "Button", "Immer"), nullptr);
        EXPECT_NE(harness::FindChildWindow(dialog, "Button", "Vorlagen bearbeiten"), nullptr);
        EXPECT_NE(harness::FindChildWindow(dialog, "Button", "Farben der Befehlsliste"), nullptr);
        // \xF6 is the single-byte o umlaut of the Western ANSI code page; the escape ends there
        // because g is no hex digit.
        EXPECT_NE(harness::FindChildWindow(dialog, "Static", "Verz\xF6gerung (s)"), nullptr);
        EXPECT_NE(harness::FindChildWindow(dialog, "Static", "Get custom from :"), nullptr);
        HWND tabs = harness::FindChildWindow(dialog, WC_TABCONTROLA, "");
        if (tabs != nullptr) {
            char caption[64] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption;
            item.cchTextMax = sizeof caption;
            // Index 1 is the second tab. The control copies the caption into the buffer, limited
            // by cchTextMax.
            SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
            EXPECT_STREQ(caption, "Code-Assistent");
        }
        form.ShowPage(2);
        harness::PumpUntilIdle(200);
        EXPECT_TRUE(harness::SaveScreenshot(dialog, Screenshot("prefs_tools_deutsch.png")));
        form.ShowPage(1);
        harness::PumpUntilIdle(200);
        EXPECT_TRUE(harness::SaveScreenshot(dialog, Screenshot("prefs_code_assist_deutsch.png")));
        harness::PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_FALSE(form.Execute());
}

}  // namespace
}  // namespace shell
