// The shared character rules: see text_rules.h.
#include "ui/textedit/text_rules.h"

#include <cmath>
#include <cstddef>

namespace textedit {

// A tab's width depends on where it starts, so the line is walked from its beginning. For "a\tbc"
// with stops of 4, column 2 shows at 4: "a" adds one and the tab jumps from 1 to 4.
int DisplayColumn(std::string_view line, int column, int tabWidth) {
    int shown = 0;
    for (int i = 0; i < column; ++i) {
        if (i < static_cast<int>(line.size()) && line[static_cast<size_t>(i)] == '\t')
            shown = NextTabStop(shown, tabWidth);
        else
            ++shown;
    }
    return shown;
}

int ColumnAtDisplay(std::string_view line, double displayColumn, int tabWidth) {
    if (displayColumn <= 0) return 0;
    int shown = 0;
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        const int next = line[static_cast<size_t>(i)] == '\t' ? NextTabStop(shown, tabWidth) : shown + 1;
        // The middle of a character decides its edge. A tab shown from 1 to 4 has its middle at
        // 2.5, so 2.0 gives the column before it and 3.0 the one behind.
        if (displayColumn < (shown + next) / 2.0) return i;
        shown = next;
    }
    // Past the end every column counts one, so the caret may stand there.
    return static_cast<int>(line.size()) + static_cast<int>(std::lround(displayColumn - shown));
}

std::string ExpandTabs(std::string_view line, int from, int to, int startDisplay, int tabWidth, bool showAll) {
    std::string out;
    int shown = startDisplay;
    for (int i = from; i < to && i < static_cast<int>(line.size()); ++i) {
        const char c = line[static_cast<size_t>(i)];
        if (c == '\t') {
            const int next = NextTabStop(shown, tabWidth);
            // The next stop lies beyond shown, so a tab fills at least one cell and the sign below
            // has a place to go.
            const size_t cells = static_cast<size_t>(next - shown);
            out.append(cells, ' ');
            if (showAll) out[out.size() - cells] = kTabSign;
            shown = next;
        } else {
            out.push_back(showAll && c == ' ' ? kBlankSign : c);
            ++shown;
        }
    }
    return out;
}

}  // namespace textedit
