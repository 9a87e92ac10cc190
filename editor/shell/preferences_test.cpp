/*
 * Checks the preferences dialog's state without opening a window. The tests fill a
 * PrefsDialogState from a record, change it as a control or button would, confirm it into a record
 * and compare the result. Most comparisons take the whole record or state, so a write to a
 * neighbouring field fails too. The tool list and the default colours are tested on a bare state
 * that is not confirmed.
 */
#include "editor/shell/preferences.h"

#include <gtest/gtest.h>

#include <utility>

namespace shell {
namespace {

// Paired fields get different values, so a swap of background and text, or of the two delays,
// would show. Background and text also have to differ because confirming replaces equal pairs.
Prefs SomePrefs() {
    Prefs prefs = NewPrefs("C:\\Orbelin\\");
    prefs.outputColor = Colour(1, 2, 3);
    prefs.outputFontColor = Colour(4, 5, 6);
    prefs.outputFontName = "Consolas";
    prefs.outputFontSize = 11;
    prefs.outputFontStyle = 3;
    prefs.errorColor = Colour(9, 9, 9);
    prefs.errorTextColor = Colour(8, 8, 8);
    prefs.preset = 3;
    prefs.memberListDelay = 700;
    prefs.paramHintDelay = 1200;
    return prefs;
}

// Preset 3 shows as entry 2: the record counts presets from 1 and the list counts entries from 0.
TEST(Preferences, EveryControlRoundTripsThroughTheDialog) {
    const std::vector<ExternalTool> tools = {{"Paint", "paint.exe"}, {"Notes", "notes.exe %1"}};
    const Prefs original = SomePrefs();
    const PrefsDialogState shown = FillPrefsDialog(original, true, tools);
    EXPECT_EQ(shown.syntaxEntry, 2);
    EXPECT_EQ(shown.tools, tools);

    // Each check box flipped alone reaches the record, and only its own field.
    for (const PrefsCheckBox& box : PrefsCheckBoxes()) {
        SCOPED_TRACE(box.captionEntry >= 0 ? PrefsText(box.captionEntry) : box.caption);
        PrefsDialogState state = shown;
        // The table holds a pointer to member, so one loop can flip each box without naming its
        // field.
        state.*box.field = !(state.*box.field);
        Prefs prefs = original;
        const PrefsConfirmed done = ConfirmPrefsDialog(state, prefs);
        // "AMI" and the tools are not part of Prefs. They come back in the PrefsConfirmed and must
        // be passed in again to reopen the dialog.
        PrefsDialogState reopened = FillPrefsDialog(prefs, done.allowMultipleInstances, done.tools);
        EXPECT_EQ(reopened, state);
        // The syntax entry was not touched, so no preset switch may be reported.
        EXPECT_FALSE(done.newPreset);
    }

    // Confirming what was shown changes nothing.
    Prefs prefs = original;
    const PrefsConfirmed same = ConfirmPrefsDialog(shown, prefs);
    EXPECT_EQ(prefs, original);
    EXPECT_FALSE(same.showAllCharsChanged || same.showFocusLineChanged || same.newPreset);

    // The remaining controls: colours, font, radios, track bars, syntax list.
    PrefsDialogState state = shown;
    state.outputFontName = "Courier New";
    state.outputColor = Colour(20, 30, 40);
    state.errorTextColor = Colour(7, 7, 7);
    // Index 8 is the last assist colour, the line of the parameter hint.
    state.assistColors[8] = Colour(1, 1, 1);
    state.paramHint = ParamHintMode::kNever;
    state.memberListDelay = 300;
    state.syntaxEntry = 0;
    const PrefsConfirmed done = ConfirmPrefsDialog(state, prefs);
    // Entry 0 is reported as preset 1.
    EXPECT_EQ(done.newPreset, 1);
    EXPECT_EQ(prefs.preset, 3);  // the switch itself is the main window's
    // The record still holds preset 3, so reopening shows entry 2 again. The expected state is set
    // back to that before the comparison.
    state.syntaxEntry = 2;
    EXPECT_EQ(FillPrefsDialog(prefs, true, tools), state);
}

// Two record flags hold the three radio choices: always is on = 1 and always = 1, auto is on = 1
// and always = 0.
TEST(Preferences, ParameterRadiosAndDelays) {
    Prefs prefs = SomePrefs();
    PrefsDialogState state = FillPrefsDialog(prefs, false, {});
    state.paramHint = ParamHintMode::kAlways;
    ConfirmPrefsDialog(state, prefs);
    EXPECT_EQ(prefs.paramHintOn, 1);
    EXPECT_EQ(prefs.paramHintAlways, 1);
    state = FillPrefsDialog(prefs, false, {});
    state.paramHint = ParamHintMode::kAuto;
    state.memberListDelay = 0;
    state.paramHintDelay = 0;
    ConfirmPrefsDialog(state, prefs);
    EXPECT_EQ(prefs.paramHintOn, 1);
    EXPECT_EQ(prefs.paramHintAlways, 0);
    EXPECT_EQ(prefs.memberListDelay, 1);  // a track bar at 0 stores 1 ms
    EXPECT_EQ(prefs.paramHintDelay, 1);
    EXPECT_EQ(FillPrefsDialog(prefs, false, {}).paramHint, ParamHintMode::kAuto);
}

// Text in the colour of its background could not be read, so confirming replaces both colours of
// an equal pair. Output and error pairs have separate replacements.
TEST(Preferences, EqualColoursFallBackToReadableOnes) {
    Prefs prefs = SomePrefs();
    PrefsDialogState state = FillPrefsDialog(prefs, false, {});
    state.outputColor = state.outputFontColor = Colour(50, 50, 50);
    state.errorColor = state.errorTextColor = Colour(60, 60, 60);
    ConfirmPrefsDialog(state, prefs);
    EXPECT_EQ(prefs.outputColor, Colour(187, 198, 206));
    EXPECT_EQ(prefs.outputFontColor, 0);
    EXPECT_EQ(prefs.errorColor, Colour(255, 0, 0));
    EXPECT_EQ(prefs.errorTextColor, Colour(255, 255, 255));
}

TEST(Preferences, EachColourSquareReachesItsOwnFieldOfTheRecord) {
    struct Case {
        PrefsColour square;
        // Null for the assist colours, which are reached through the index in assist instead.
        int32_t Prefs::*field;  // or an assist colour
        int assist;
    };
    const Case cases[] = {
        {PrefsColour::kOutputBackground, &Prefs::outputColor, -1},
        {PrefsColour::kOutputText, &Prefs::outputFontColor, -1},
        {PrefsColour::kErrorBackground, &Prefs::errorColor, -1},
        {PrefsColour::kErrorText, &Prefs::errorTextColor, -1},
        {PrefsColour::kListNormalBackground, nullptr, 0},
        {PrefsColour::kListNormalText, nullptr, 1},
        {PrefsColour::kListSelectedBackground, nullptr, 2},
        {PrefsColour::kListSelectedText, nullptr, 3},
        {PrefsColour::kListFrame, nullptr, 4},
        {PrefsColour::kHintBackground, nullptr, 5},
        {PrefsColour::kHintText, nullptr, 6},
        {PrefsColour::kHintFrame, nullptr, 7},
        {PrefsColour::kHintLine, nullptr, 8},
    };
    const Prefs original = SomePrefs();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.square));
        Prefs prefs = original;
        PrefsDialogState state = FillPrefsDialog(prefs, false, {});
        // The non-const overload returns a reference, so this assignment edits the state itself.
        // The colour differs from each partner colour in SomePrefs, which keeps the equal-pair
        // replacement out of this test.
        WorkingColour(state, c.square) = Colour(12, 34, 56);
        EXPECT_EQ(WorkingColour(std::as_const(state), c.square), Colour(12, 34, 56));
        ConfirmPrefsDialog(state, prefs);
        // The expected record is the original with one colour changed, so a square wired to a
        // second field fails as well.
        Prefs want = original;
        if (c.field != nullptr)
            want.*c.field = Colour(12, 34, 56);
        else
            want.assistColors[static_cast<size_t>(c.assist)] = Colour(12, 34, 56);
        EXPECT_EQ(prefs, want);
    }
}

TEST(Preferences, TheOutputFontTakesNameSizeAndStyleButNotTheColour) {
    Prefs prefs = SomePrefs();
    PrefsDialogState state = FillPrefsDialog(prefs, false, {});
    // An empty name and a size of 0 are each refused, and the old font stays.
    EXPECT_FALSE(TakeOutputFont(state, "", 10, 0));
    EXPECT_FALSE(TakeOutputFont(state, "Tahoma", 0, 0));
    EXPECT_EQ(state.outputFontName, "Consolas");
    // Style 4 replaces the earlier 3, so bold and italic go and underline comes.
    ASSERT_TRUE(TakeOutputFont(state, "Tahoma", 14, 4));
    ConfirmPrefsDialog(state, prefs);
    EXPECT_EQ(prefs.outputFontName, "Tahoma");
    EXPECT_EQ(prefs.outputFontSize, 14);
    EXPECT_EQ(prefs.outputFontStyle, 4);
    EXPECT_EQ(prefs.outputFontColor, Colour(4, 5, 6));
}

TEST(Preferences, ExternalToolList) {
    PrefsDialogState state;
    EXPECT_FALSE(AddTool(state, {"", "x.exe"}));
    EXPECT_FALSE(UpdateTool(state, {"A", "a.exe"}));  // nothing selected
    ASSERT_TRUE(AddTool(state, {"A", "a.exe"}));
    ASSERT_TRUE(AddTool(state, {"B", "b.exe"}));
    // With A selected, C goes in at index 1, ahead of B, and becomes the selection.
    state.selectedTool = 0;
    ASSERT_TRUE(AddTool(state, {"C", "c.exe"}));  // after the selected one
    EXPECT_EQ(state.tools, (std::vector<ExternalTool>{{"A", "a.exe"}, {"C", "c.exe"}, {"B", "b.exe"}}));
    EXPECT_EQ(state.selectedTool, 1);
    EXPECT_FALSE(UpdateTool(state, {"", "z.exe"}));
    ASSERT_TRUE(UpdateTool(state, {"C2", "c2.exe"}));
    EXPECT_EQ(state.tools[1].name, "C2");

    state.selectedTool = 0;
    MoveToolUp(state);  // the first stays first
    EXPECT_EQ(state.tools[0].name, "A");
    MoveToolDown(state);
    EXPECT_EQ(state.tools[1].name, "A");
    EXPECT_EQ(state.selectedTool, 1);
    // The list is now C2, A, B, so index 2 is B, the last entry.
    state.selectedTool = 2;
    MoveToolDown(state);  // the last stays last
    EXPECT_EQ(state.tools[2].name, "B");
    RemoveTool(state);  // removing the last selects the new last
    EXPECT_EQ(state.selectedTool, 1);
    // Two entries are left with index 1 selected. These two calls empty the list, and the
    // selection ends at -1.
    RemoveTool(state);
    RemoveTool(state);
    EXPECT_EQ(state.selectedTool, -1);
    EXPECT_TRUE(state.tools.empty());
}

TEST(Preferences, DefaultAssistColoursAndCustomControls) {
    PrefsDialogState state;
    // A colour that neither default uses marks the entries a reset leaves alone.
    state.assistColors.fill(Colour(9, 9, 9));
    DefaultMemberListColours(state);
    EXPECT_EQ(state.assistColors[0], Colour(255, 255, 255));
    EXPECT_EQ(state.assistColors[4], 0);
    // Index 5 starts the parameter hint's colours, which the member list's reset must not touch.
    EXPECT_EQ(state.assistColors[5], Colour(9, 9, 9));
    DefaultParamHintColours(state);
    EXPECT_EQ(state.assistColors[8], Colour(170, 170, 170));
    // After both resets the nine colours must equal those of a default Prefs, and the rest of the
    // state must still be as constructed.
    EXPECT_EQ(state, [] {
        PrefsDialogState fresh;
        fresh.assistColors = Prefs().assistColors;
        return fresh;
    }());
    state.syntaxEntry = 3;
    EXPECT_TRUE(ShowsCustomControls(state));
    state.syntaxEntry = 1;
    EXPECT_FALSE(ShowsCustomControls(state));
}

}  // namespace
}  // namespace shell
