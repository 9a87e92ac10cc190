/*
 * Holds the logic of the preferences dialog apart from its window: FillPrefsDialog copies the
 * settings into a PrefsDialogState, the editing functions change only that working copy, and
 * ConfirmPrefsDialog writes it back to Prefs. Until that last call the stored settings stay
 * untouched, so dropping the state is enough to cancel. What Prefs does not take over directly,
 * such as the tool list and a newly chosen preset, comes back in PrefsConfirmed for the caller to
 * apply. The tool functions share selectedTool and keep it on the tool that was just added or
 * moved.
 */
#include "editor/shell/preferences.h"

#include <algorithm>
#include <utility>

namespace shell {
namespace {

// An entry's position is its number, which PrefsText and the check box table rely on. The empty
// strings hold their places: removing one would shift every later text.
constexpr std::string_view kTexts[kPrefsTextCount] = {
    "Executable files", "Invalid name", "External tools", "Name", "Command line", "Output",
    "Background color", "Font", "Text color", "Sample", "Show all chars", "Allow multiple instances",
    "Kill line-end spaces before saving", "Show focus line", "OK", "CANCEL", "Unknown files loaded as text",
    "Error", "Code templates enabled", "Please select a valid directory", "Keep undo after save",
    "Script name as file name", "Smart tab", "Save script before executing", "Syntax appearance",
    "Custom options", "Editing", "Tools and colors", "", "", "", "",
    "This action cannot be undone.\r\n Do you wish to continue ?", "New custom values are set", "", "", "", "",
    "Use online documentation", "Show instructions list", "Show parameters list", "Never", "Auto", "Always",
    "Delay (s)", "Write backup files (.bak)", "Code Assist", "Shortcuts", "Global preferences",
    "Instructions list colors", "Parameters list colors", "Default", "normal", "selected", "sample text", "Frame",
    "Line", "Modify templates"};

// Both a negative index and one past the end count as no selection; the tool functions ask this
// before they use selectedTool as an index.
bool HasSelection(const PrefsDialogState& state) {
    return state.selectedTool >= 0 && state.selectedTool < static_cast<int>(state.tools.size());
}

}  // namespace

std::string_view PrefsText(int entry) {
    // A number out of range gives an empty view, the same as an empty entry does.
    return entry >= 0 && entry < kPrefsTextCount ? kTexts[entry] : std::string_view();
}

const std::vector<PrefsCheckBox>& PrefsCheckBoxes() {
    using S = PrefsDialogState;
    // The numbers agree with kTexts: 26 is "Editing", 46 is "Code Assist" and 11 is "Allow
    // multiple instances". The row with -1 has no entry there and brings its own caption. The
    // member pointer ties each row to its flag in whichever state the caller holds.
    static const std::vector<PrefsCheckBox> boxes = {
        {26, 11, {}, &S::allowMultipleInstances},
        {26, 16, {}, &S::unknownAsText},
        {26, 10, {}, &S::showAllChars},
        {26, 12, {}, &S::trimLines},
        {26, 13, {}, &S::showFocusLine},
        {26, 21, {}, &S::scriptNameAsFileName},
        {26, 20, {}, &S::keepUndo},
        {26, 23, {}, &S::saveBeforeRun},
        {26, 22, {}, &S::smartTab},
        {26, -1, "Whole words undo", &S::wholeWordsUndo},
        {26, 38, {}, &S::onlineDoc},
        {26, 45, {}, &S::writeBackup},
        {46, 39, {}, &S::memberListOn},
        {46, 18, {}, &S::templatesEnabled},
    };
    return boxes;
}

PrefsDialogState FillPrefsDialog(const Prefs& prefs, bool allowMultipleInstances,
                                 const std::vector<ExternalTool>& tools) {
    PrefsDialogState s;
    s.allowMultipleInstances = allowMultipleInstances;
    s.unknownAsText = prefs.unknownAsText;
    s.showAllChars = prefs.showAllChars;
    s.trimLines = prefs.trimLines;
    s.showFocusLine = prefs.showFocusLine;
    s.scriptNameAsFileName = prefs.scriptNameAsFileName;
    s.keepUndo = prefs.keepUndo;
    s.saveBeforeRun = prefs.saveBeforeRun;
    s.smartTab = prefs.smartTab;
    s.wholeWordsUndo = prefs.wholeWordsUndo;
    s.onlineDoc = prefs.onlineDoc;
    s.writeBackup = prefs.writeBackup;
    s.memberListOn = prefs.memberListOn;
    // A stored delay outside 0 to kTrackBarMax is brought to the nearer end, and confirming then
    // stores that value.
    s.memberListDelay = std::clamp(prefs.memberListDelay, 0, kTrackBarMax);
    // Two stored numbers become one of three modes. Off wins over the other number, and only
    // exactly 1 counts as always; with the hint on, any other value means auto.
    s.paramHint = prefs.paramHintOn == 0        ? ParamHintMode::kNever
                  : prefs.paramHintAlways == 1 ? ParamHintMode::kAlways
                                               : ParamHintMode::kAuto;
    s.paramHintDelay = std::clamp(prefs.paramHintDelay, 0, kTrackBarMax);
    s.templatesEnabled = prefs.templatesEnabled;
    s.assistColors = prefs.assistColors;
    s.tools = tools;
    s.outputColor = prefs.outputColor;
    s.outputFontColor = prefs.outputFontColor;
    s.outputFontName = prefs.outputFontName;
    s.outputFontSize = prefs.outputFontSize;
    s.outputFontStyle = prefs.outputFontStyle;
    s.errorColor = prefs.errorColor;
    s.errorTextColor = prefs.errorTextColor;
    // Presets count from 1 and list entries from 0: preset 4 is entry 3, and a stored 0 is shown
    // as entry 0.
    s.syntaxEntry = std::clamp(prefs.preset, 1, 4) - 1;
    return s;
}

bool ShowsCustomControls(const PrefsDialogState& state) { return state.syntaxEntry == 3; }

bool AddTool(PrefsDialogState& state, const ExternalTool& tool) {
    if (tool.name.empty()) return false;
    // The new tool goes right after the selected one, or at the end without a selection: with
    // three tools and the first selected it lands at index 1. It then becomes the selection, so
    // tools added in a row keep their order.
    const int at = HasSelection(state) ? state.selectedTool + 1 : static_cast<int>(state.tools.size());
    state.tools.insert(state.tools.begin() + at, tool);
    state.selectedTool = at;
    return true;
}

bool UpdateTool(PrefsDialogState& state, const ExternalTool& tool) {
    // A refusal leaves the list as it was; an empty name is refused here as in AddTool.
    if (tool.name.empty() || !HasSelection(state)) return false;
    state.tools[static_cast<size_t>(state.selectedTool)] = tool;
    return true;
}

void RemoveTool(PrefsDialogState& state) {
    if (!HasSelection(state)) return;
    state.tools.erase(state.tools.begin() + state.selectedTool);
    // The selection keeps its index and so falls on the tool that followed; after removing the
    // last of three, index 2 becomes 1. An emptied list has the selection -1.
    if (state.tools.empty())
        state.selectedTool = -1;
    else
        state.selectedTool = std::min(state.selectedTool, static_cast<int>(state.tools.size()) - 1);
}

void MoveToolUp(PrefsDialogState& state) {
    if (!HasSelection(state) || state.selectedTool == 0) return;
    const auto at = static_cast<size_t>(state.selectedTool);
    // The selection moves along with the tool, so repeated calls carry the same tool further up
    // until it is first.
    std::swap(state.tools[at], state.tools[at - 1]);
    --state.selectedTool;
}

void MoveToolDown(PrefsDialogState& state) {
    // The last tool stays where it is, since at + 1 below must be a valid index.
    if (!HasSelection(state) || state.selectedTool + 1 >= static_cast<int>(state.tools.size())) return;
    const auto at = static_cast<size_t>(state.selectedTool);
    std::swap(state.tools[at], state.tools[at + 1]);
    ++state.selectedTool;
}

// Returns a reference into the state, so assigning to the result changes the working colour
// itself.
int32_t& WorkingColour(PrefsDialogState& state, PrefsColour square) {
    switch (square) {
        case PrefsColour::kOutputBackground:
            return state.outputColor;
        case PrefsColour::kOutputText:
            return state.outputFontColor;
        case PrefsColour::kErrorBackground:
            return state.errorColor;
        case PrefsColour::kErrorText:
            return state.errorTextColor;
        default:
            break;
    }
    // The squares from kListNormalBackground on must be declared in the order of assistColors,
    // because their distance from it is the index. The min keeps a value past the end on the last
    // colour.
    const auto assist =
        static_cast<size_t>(static_cast<int>(square) - static_cast<int>(PrefsColour::kListNormalBackground));
    return state.assistColors[std::min(assist, state.assistColors.size() - 1)];
}

int32_t WorkingColour(const PrefsDialogState& state, PrefsColour square) {
    // The cast lets both overloads share one mapping; the colour is only read and returned by
    // value, so the const state is not changed.
    return WorkingColour(const_cast<PrefsDialogState&>(state), square);
}

bool TakeOutputFont(PrefsDialogState& state, const std::string& name, int32_t sizePoints, uint8_t style) {
    // Checked before anything is stored, so name, size and style change together or not at all.
    if (name.empty() || sizePoints < 1) return false;
    state.outputFontName = name;
    state.outputFontSize = sizePoints;
    state.outputFontStyle = style;
    return true;
}

void DefaultMemberListColours(PrefsDialogState& state) {
    const int32_t colours[5] = {Colour(255, 255, 255), 0, 0, Colour(255, 255, 255), 0};
    // Fills colours 0 to 4 and leaves the parameter list's colours, from 5 on, alone.
    std::copy(std::begin(colours), std::end(colours), state.assistColors.begin());
}

void DefaultParamHintColours(PrefsDialogState& state) {
    const int32_t colours[4] = {Colour(255, 255, 255), 0, 0, Colour(170, 170, 170)};
    // Fills colours 5 to 8, so assistColors must hold at least nine.
    std::copy(std::begin(colours), std::end(colours), state.assistColors.begin() + 5);
}

PrefsConfirmed ConfirmPrefsDialog(const PrefsDialogState& s, Prefs& prefs) {
    PrefsConfirmed done;
    // Both comparisons must come before the copies below, which would make the two sides equal and
    // hide the change.
    done.showAllCharsChanged = s.showAllChars != prefs.showAllChars;
    done.showFocusLineChanged = s.showFocusLine != prefs.showFocusLine;
    prefs.showAllChars = s.showAllChars;
    prefs.showFocusLine = s.showFocusLine;
    prefs.unknownAsText = s.unknownAsText;
    prefs.templatesEnabled = s.templatesEnabled;
    prefs.keepUndo = s.keepUndo;
    prefs.scriptNameAsFileName = s.scriptNameAsFileName;
    prefs.saveBeforeRun = s.saveBeforeRun;
    prefs.smartTab = s.smartTab;
    prefs.onlineDoc = s.onlineDoc;
    prefs.wholeWordsUndo = s.wholeWordsUndo;

    prefs.outputColor = s.outputColor;
    prefs.outputFontColor = s.outputFontColor;
    prefs.outputFontName = s.outputFontName;
    prefs.outputFontSize = s.outputFontSize;
    prefs.outputFontStyle = s.outputFontStyle;
    // Text in the colour of its background could not be read, so an equal pair is replaced by the
    // default pair. The test uses the values just copied, and only prefs is corrected, not the
    // dialog state.
    if (prefs.outputColor == prefs.outputFontColor) {
        prefs.outputColor = kOutputPaper;
        prefs.outputFontColor = 0;
    }
    prefs.errorColor = s.errorColor;
    prefs.errorTextColor = s.errorTextColor;
    // The same rule for the error line: if both colours are equal, both are replaced, not just
    // one.
    if (prefs.errorColor == prefs.errorTextColor) {
        prefs.errorColor = Colour(255, 0, 0);
        prefs.errorTextColor = Colour(255, 255, 255);
    }

    prefs.memberListOn = s.memberListOn;
    // The reverse of the mapping in FillPrefsDialog: never is 0 and 0, auto is 1 and 0, always is
    // 1 and 1.
    prefs.paramHintOn = s.paramHint == ParamHintMode::kNever ? 0 : 1;
    prefs.paramHintAlways = s.paramHint == ParamHintMode::kAlways ? 1 : 0;
    // The dialog state may hold a delay of 0, but the smallest stored delay is 1.
    prefs.memberListDelay = std::max(1, s.memberListDelay);
    prefs.paramHintDelay = std::max(1, s.paramHintDelay);
    prefs.writeBackup = s.writeBackup;
    prefs.assistColors = s.assistColors;
    prefs.trimLines = s.trimLines;

    done.allowMultipleInstances = s.allowMultipleInstances;
    done.tools = s.tools;
    // The preset is reported, not written to prefs: entry 2 with preset 1 stored gives newPreset
    // 3. A stored preset outside 1 to 4 also counts as a change, since FillPrefsDialog clamped it:
    // 9 is shown as entry 3, and 3 is not 8, so newPreset is 4.
    if (s.syntaxEntry != prefs.preset - 1) done.newPreset = s.syntaxEntry + 1;
    return done;
}

}  // namespace shell
