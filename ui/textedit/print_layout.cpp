// Cutting a page's text into printer pages.
#include "ui/textedit/print_layout.h"

#include <algorithm>

#include "ui/textedit/text_rules.h"

namespace textedit {


// Works in two passes: the range is first cut into one flat list of printer lines, then that list
// is dealt out in pages. At least one line results, even for an empty document, so there is always
// a page.
std::vector<PrintPage> LayOutPages(const Document& document, Position from, Position to,
                                   const PrintOptions& options) {
    from = document.Clamp(from);
    to = document.Clamp(to);
    if (to < from) std::swap(from, to);
    if (from == to) {
        from = {0, 0};
        to = document.Clamp({document.LineCount() - 1, document.LineLength(document.LineCount() - 1)});
    }
    int numberWidth = 0;
    // With a last line number of 4 the column takes 1 + 1 = 2 characters, so 8 per line leaves 6
    // for text.
    if (options.lineNumbers) numberWidth = static_cast<int>(std::to_string(to.line + 1).size()) + 1;
    // At least 1, or the wrapping loop below would never advance.
    const int width = std::max(1, options.charsPerLine - numberWidth);
    const int tabWidth = options.tabWidth;
    std::vector<PrintLine> lines;
    for (int line = from.line; line <= to.line; ++line) {
        const std::string_view whole = document.Line(line);
        const size_t start = line == from.line ? static_cast<size_t>(from.column) : 0;
        const size_t end = line == to.line ? static_cast<size_t>(to.column) : whole.size();
        // A selection ending at a line start takes nothing of that line.
        if (line == to.line && line != from.line && end == 0) break;
        // Tabs are expanded before the text is cut, so the width counts printed characters.
        const std::string text =
            ExpandTabs(whole.substr(std::min(start, whole.size()), end > start ? end - start : 0), tabWidth);
        size_t at = 0;
        // The body runs once even for empty text, so a blank line keeps its place on paper.
        do {
            lines.push_back({at == 0 ? line + 1 : 0, text.substr(at, static_cast<size_t>(width))});
            at += static_cast<size_t>(width);
        } while (options.wrap && at < text.size());
    }
    // At least 1, so that the page loop moves on.
    const size_t perPage = static_cast<size_t>(std::max(1, options.linesPerPage));
    std::vector<PrintPage> pages;
    for (size_t first = 0; first < lines.size(); first += perPage) {
        PrintPage page;
        if (options.fileName) page.headerLeft = options.title;
        if (options.date) page.headerRight = options.dateText;
        if (options.pageNumbers) page.footer = "Page " + std::to_string(pages.size() + 1);
        const auto last =
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), first + perPage));
        page.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(first), last);
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace textedit
