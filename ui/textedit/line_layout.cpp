// Laying out one line of an editor page: see line_layout.h.
#include "ui/textedit/line_layout.h"

#include <algorithm>

#include "ui/textedit/edit_model.h"
#include "ui/textedit/text_rules.h"

namespace textedit {

// Collects the columns where the look may change, sorts them, drops duplicates and makes one piece
// from each neighbouring pair. The runs must be in column order without overlap, because runIndex
// only moves forward. An empty line leaves the single cut 0 and so gives no pieces, even when its
// line end is selected.
std::vector<LayoutPiece> LayOutLine(std::string_view line, const LineLook& look, const ParserStyle& style,
                                    int tabWidth) {
    const int length = static_cast<int>(line.size());
    const bool showAll = (style.options & kOptShowAllCharacters) != 0;
    const auto [selFrom, selTo] = look.selected;
    // Clamping keeps a selection that takes in the line end inside the text: {3, 9} on four
    // characters cuts at 3 and 4.
    std::vector<int> cuts{0, length, std::clamp(selFrom, 0, length), std::clamp(selTo, 0, length)};
    for (const StyleRun& run : look.runs) {
        cuts.push_back(std::clamp(run.start, 0, length));
        cuts.push_back(std::clamp(run.start + run.length, 0, length));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<LayoutPiece> pieces;
    size_t runIndex = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int from = cuts[i];
        const int to = cuts[i + 1];
        // Both edges of a run are cuts, so a run that covers from also covers the piece up to to.
        while (runIndex < look.runs.size() && look.runs[runIndex].start + look.runs[runIndex].length <= from)
            ++runIndex;
        LayoutPiece piece;
        // A piece in a gap between runs, or after the last one, keeps kDefault.
        if (runIndex < look.runs.size() && look.runs[runIndex].start <= from)
            piece.tokenClass = look.runs[runIndex].tokenClass;
        const TokenStyle& token = style.StyleOf(static_cast<int>(piece.tokenClass));
        piece.startColumn = from;
        piece.endColumn = to;
        // The width of a tab depends on the shown column it starts at, so this comes before
        // ExpandTabs.
        piece.startDisplay = DisplayColumn(line, from, tabWidth);
        piece.shown = ExpandTabs(line, from, to, piece.startDisplay, tabWidth, showAll);
        piece.text = token.text;
        piece.background = token.background;
        if (look.colours) {
            piece.text = look.colours->text;
            piece.background = look.colours->background;
        } else if (look.focusLine) {
            piece.background = kFocusLineColour;
        }
        // Comes last so that the selection overrides line colours and focus line. An empty
        // selection {0, 0} matches no piece, since to is at least 1.
        if (from >= selFrom && to <= selTo) {
            piece.text = style.selectedTextColour;
            piece.background = style.selectionColour;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::pair<int, int> SelectedColumns(const EditModel& editor, int lineIndex) {
    if (!editor.HasSelection()) return {0, 0};
    const Position start = editor.SelectionStart();
    const Position end = editor.SelectionEnd();
    if (lineIndex < start.line || lineIndex > end.line) return {0, 0};
    const int from = lineIndex == start.line ? start.column : 0;
    // The extra column stands for the line end: a three-character line selected through its end
    // gives 4.
    const int to = lineIndex == end.line ? end.column : editor.document().LineLength(lineIndex) + 1;
    return {from, to};
}

GutterSigns GutterSignsOf(const Document& document, int lineIndex) {
    GutterSigns signs;
    signs.bookmark = document.HasBookmark(lineIndex) || document.HasLineMark(lineIndex, kBookmarkLineMark);
    // Goes upwards and stops at the first hit, so marks 4 and 7 together show 4.
    for (int mark = 0; mark <= 9; ++mark)
        if (document.HasLineMark(lineIndex, mark)) {
            signs.number = mark;
            break;
        }
    return signs;
}

}  // namespace textedit
