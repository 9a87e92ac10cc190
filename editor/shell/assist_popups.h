// The two pop-ups of code assist without their windows: the member list
// (TInstrSelForm: its rows, height, placement at the caret, how a row is
// drawn and what a choice inserts) and the parameter hint (TParamSelForm:
// the forms of an instruction as groups, its size, its painting plan with
// the current parameter in bold, and its placement).
#ifndef ORBELIN_EDITOR_SHELL_ASSIST_POPUPS_H
#define ORBELIN_EDITOR_SHELL_ASSIST_POPUPS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/layout.h"

namespace shell {

// Where the editor is on the screen and where its caret is in it.
struct CaretPlace {
    ui::Point clientOrigin;  // the editor's client area on the screen
    ui::Point caret;         // the caret's top-left in client coordinates
    int lineHeight = 16;
    int width = 0;  // the editor window's width and height
    int height = 0;
    int clientWidth = 0;
};

// --- the member list ---

constexpr int kMemberListWidthPx = 300;
constexpr int kMemberListRowPx = 14;
constexpr int kMemberListMaxHeightPx = 88;

// Its client height for so many rows: 4 + 14 per row up to 5 rows, 88 from 6.
int MemberListHeight(size_t rowCount);

// Below the caret line, 2 pixels right of the caret; left of the caret when
// it would pass the editor's right edge, above the caret line when it would
// pass its bottom edge.
ui::Point PlaceMemberList(const CaretPlace& place, ui::Size form);

// A row as it is drawn: the member's name in semi-bold (the display line up
// to its first "...", or else up to its first ":") and the rest after it,
// at most 255 characters.
struct MemberRowText {
    std::string_view name;
    std::string_view rest;
};
MemberRowText SplitMemberRow(std::string_view displayLine);

// What choosing a member inserts at the caret: the name and "." after an
// object (whose members then follow at once) or " (" after an instruction.
struct MemberInsertion {
    std::string text;
    bool isObject = false;
};
MemberInsertion InsertionFor(std::string_view name, std::string_view displayLine);

// --- the parameter hint ---

constexpr int kHintWidthPx = 300;
constexpr int kHintRowPx = 16;
inline constexpr std::string_view kNoParameter = "*** no parameter ***";
inline constexpr std::string_view kUnknownInstruction = "*** unknown ***";

// The parameter lists of an instruction's forms from GetParameterList's
// entries, where "***" ends each form: an empty form between others is an
// empty group, an empty first or last form shows kNoParameter, and an
// empty list the single group kUnknownInstruction.
std::vector<std::vector<std::string>> ParameterGroups(const std::vector<std::string>& entries);

// The pixel width of a text in the normal (bold false) or semi-bold font.
using TextMeasure = std::function<int(std::string_view text, bool bold)>;

// One text of the hint's painting, at its top-left corner.
struct HintText {
    ui::Point at;
    std::string_view text;
    bool bold = false;
};
struct HintPaintPlan {
    ui::Size size;
    std::vector<HintText> texts;
    std::vector<int> separatorYs;  // one-pixel lines from x 1 to width - 1
};

class ParameterHintModel {
public:
    void SetParameters(const std::vector<std::string>& entries);
    // True when the position changed (the hint repaints).
    bool SetCurrentParameter(int position);
    int CurrentParameter() const { return current_; }
    const std::vector<std::vector<std::string>>& Groups() const { return groups_; }

    // 18 pixels for one group and 16 for each further one; 8 + the widest
    // group, whose entry that may turn bold (its widest) is measured bold.
    ui::Size Size(const TextMeasure& measure) const;
    // Each group on its line, entries split by 4 pixels, ";" and 4 pixels;
    // the entry at the current position of each group in bold. Views into
    // the groups: valid until the next SetParameters.
    HintPaintPlan Plan(const TextMeasure& measure) const;

private:
    std::vector<std::vector<std::string>> groups_{{std::string(kUnknownInstruction)}};
    int current_ = 1;
};

// Below the caret line at the caret; right-aligned to the editor's client
// area when it would pass the editor's right edge (never left of the
// screen's 0), above the caret line when it would pass its bottom edge.
ui::Point PlaceParameterHint(const CaretPlace& place, ui::Size form);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_ASSIST_POPUPS_H
