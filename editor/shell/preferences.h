// The global preferences dialog without its window: what each page shows,
// filled from the preferences record, "AMI" and the external tools, the
// edits its buttons make, and what confirming it stores back. The window
// only shows this state and forwards the clicks.
#ifndef ORBELIN_EDITOR_SHELL_PREFERENCES_H
#define ORBELIN_EDITOR_SHELL_PREFERENCES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/editor_ini.h"
#include "editor/shell/prefs_record.h"

namespace shell {

// The dialog's English texts by entry (0 to 57); unused entries are empty.
std::string_view PrefsText(int entry);
constexpr int kPrefsTextCount = 58;
// The section of the dialog's texts in a language library.
constexpr std::string_view kPrefsSection = "Globalprefs";

enum class ParamHintMode { kNever, kAuto, kAlways };

struct PrefsDialogState {
    // "Editing"
    bool allowMultipleInstances = false;
    bool unknownAsText = false;
    bool showAllChars = false;
    bool trimLines = false;
    bool showFocusLine = false;
    bool scriptNameAsFileName = false;
    bool keepUndo = false;
    bool saveBeforeRun = false;
    bool smartTab = false;
    bool wholeWordsUndo = false;
    bool onlineDoc = false;
    bool writeBackup = false;
    // "Code Assist"
    bool memberListOn = false;
    int memberListDelay = 0;  // track bar position, 0 to 1500
    ParamHintMode paramHint = ParamHintMode::kAuto;
    int paramHintDelay = 0;
    bool templatesEnabled = false;
    std::array<int32_t, 9> assistColors{};
    // "Tools and colors"
    std::vector<ExternalTool> tools;
    int selectedTool = -1;
    int32_t outputColor = 0;
    int32_t outputFontColor = 0;
    std::string outputFontName;
    int32_t outputFontSize = 0;
    uint8_t outputFontStyle = 0;
    int32_t errorColor = 0;
    int32_t errorTextColor = 0;
    int syntaxEntry = 0;  // 0 Default ... 3 Custom
    int getCustomFromEntry = 0;
    bool operator==(const PrefsDialogState&) const = default;
};

// One check box of the dialog: its page and caption (text entries, or the
// caption itself where the table has none) and the state it shows.
struct PrefsCheckBox {
    int pageEntry;
    int captionEntry;  // -1: caption below
    std::string_view caption;
    bool PrefsDialogState::*field;
};
const std::vector<PrefsCheckBox>& PrefsCheckBoxes();

constexpr int kTrackBarMax = 1500;
constexpr int kTrackBarStep = 100;

PrefsDialogState FillPrefsDialog(const Prefs& prefs, bool allowMultipleInstances,
                                 const std::vector<ExternalTool>& tools);

// The custom controls of the syntax group show only while "Custom" is chosen.
bool ShowsCustomControls(const PrefsDialogState& state);

// The external tools group. Add and update without a name (update also
// without a selection) answer false with nothing changed: the window shows
// "Invalid name" and focuses the name edit.
bool AddTool(PrefsDialogState& state, const ExternalTool& tool);
bool UpdateTool(PrefsDialogState& state, const ExternalTool& tool);
void RemoveTool(PrefsDialogState& state);
void MoveToolUp(PrefsDialogState& state);
void MoveToolDown(PrefsDialogState& state);

// The colour squares. Each shows and edits one working colour; the assist
// squares edit AssistColors in the record's order: member list normal
// background, normal text, selected background, selected text and frame,
// then the parameter hint's background, text, frame and line.
enum class PrefsColour {
    kOutputBackground,
    kOutputText,
    kErrorBackground,
    kErrorText,
    kListNormalBackground,
    kListNormalText,
    kListSelectedBackground,
    kListSelectedText,
    kListFrame,
    kHintBackground,
    kHintText,
    kHintFrame,
    kHintLine,
};
int32_t& WorkingColour(PrefsDialogState& state, PrefsColour square);
int32_t WorkingColour(const PrefsDialogState& state, PrefsColour square);

// The output font's "...": the working font takes the chosen name, size
// (points) and style (1 bold, 2 italic, 4 underline, 8 strike-out) but
// keeps its colour. A font without a name or size is refused.
bool TakeOutputFont(PrefsDialogState& state, const std::string& name, int32_t sizePoints, uint8_t style);

// The two "Default" buttons of the assist colour groups.
void DefaultMemberListColours(PrefsDialogState& state);
void DefaultParamHintColours(PrefsDialogState& state);

// What confirming the dialog changed beyond the record, for the main
// window to carry out on its pages, menus and registry.
struct PrefsConfirmed {
    bool showAllCharsChanged = false;
    bool showFocusLineChanged = false;
    bool allowMultipleInstances = false;  // written as "AMI"
    std::vector<ExternalTool> tools;
    std::optional<int> newPreset;  // 1 to 4, when the syntax entry changed
};
PrefsConfirmed ConfirmPrefsDialog(const PrefsDialogState& state, Prefs& prefs);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PREFERENCES_H
