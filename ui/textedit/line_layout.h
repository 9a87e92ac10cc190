// How one line of an editor page is drawn, decided without a window: the
// cut points (style runs and the selection's edges), each piece's colours
// (token class, line colours, focus line, selection) and its text with
// tabs expanded; and the signs of the gutter. The view only picks fonts,
// measures and paints what this unit lays out, so caret placement, mouse
// hits and painting all read the same pieces.
#ifndef ORBELIN_UI_TEXTEDIT_LINE_LAYOUT_H
#define ORBELIN_UI_TEXTEDIT_LINE_LAYOUT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/textedit/document.h"
#include "ui/textedit/lexer.h"
#include "ui/textedit/parser_style.h"

namespace textedit {

class EditModel;

// The background of the caret line when the focus line is shown.
constexpr uint32_t kFocusLineColour = 0xD7FFFF;  // 0x00BBGGRR

// A stretch of a line drawn in one font and one pair of colours.
struct LayoutPiece {
    int startColumn = 0;
    int endColumn = 0;
    int startDisplay = 0;  // shown column of startColumn
    std::string shown;     // the characters with tabs expanded
    TokenClass tokenClass = TokenClass::kDefault;  // whose font style it takes
    uint32_t text = 0;
    uint32_t background = 0;
    bool operator==(const LayoutPiece&) const = default;
};

struct LineLook {
    // The line's style runs; empty when the page is not highlighted.
    std::vector<StyleRun> runs;
    std::optional<LineColours> colours;  // the whole line's, when it has some
    bool focusLine = false;              // the caret line with the focus line shown
    // Selected columns [from, to); to is past the line's end when the line
    // end is selected too.
    std::pair<int, int> selected{0, 0};
};

std::vector<LayoutPiece> LayOutLine(std::string_view line, const LineLook& look, const ParserStyle& style,
                                    int tabWidth);

// The columns of a line the selection covers, as LineLook::selected.
std::pair<int, int> SelectedColumns(const EditModel& editor, int lineIndex);

// The line mark that is the page's bookmark: a line with it shows the
// bookmark sign, once, whether the mark, the bookmark or both are set.
constexpr int kBookmarkLineMark = 13;

struct GutterSigns {
    bool bookmark = false;
    std::optional<int> number;  // the lowest numbered mark, 0 to 9
    bool operator==(const GutterSigns&) const = default;
};
GutterSigns GutterSignsOf(const Document& document, int lineIndex);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_LINE_LAYOUT_H
