/*
 * Lays out small documents with a tiny page of 8 characters by 3 lines, so that wrapping and page
 * breaks can be checked against short literal lists. Narrow supplies the options, and each test
 * changes only what it needs. One test covers the whole text with its extras on and then off, the
 * other a selection.
 */
#include "ui/textedit/print_layout.h"

#include <gtest/gtest.h>

namespace textedit {
namespace {

PrintOptions Narrow() {
    PrintOptions options;
    options.title = "C:\\scripts\\demo.pq";
    options.dateText = "12.17.2026";
    options.charsPerLine = 8;
    options.linesPerPage = 3;
    return options;
}

TEST(PrintLayout, PagesCarryHeaderFooterAndWrappedNumberedLines) {
    Document doc;
    doc.SetText("short\r\nthis line is long\r\n\tx\r\nlast");
    PrintOptions options = Narrow();  // 8 - "4 " leaves 6 characters
    const auto pages = LayOutPages(doc, {}, {}, options);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].headerLeft, "C:\\scripts\\demo.pq");
    EXPECT_EQ(pages[0].headerRight, "12.17.2026");
    EXPECT_EQ(pages[1].footer, "Page 2");
    const std::vector<PrintLine> first{{1, "short"}, {2, "this l"}, {0, "ine is"}};
    EXPECT_EQ(pages[0].lines, first);
    const std::vector<PrintLine> second{{0, " long"}, {3, "  x"}, {4, "last"}};
    EXPECT_EQ(pages[1].lines, second);

    options.wrap = false;
    options.lineNumbers = false;
    options.fileName = options.date = options.pageNumbers = false;
    const auto cut = LayOutPages(doc, {}, {}, options);
    ASSERT_EQ(cut.size(), 2u);
    // Without the number column all 8 characters go to text. The line number is still recorded in
    // the PrintLine.
    EXPECT_EQ(cut[0].lines[1], (PrintLine{2, "this lin"}));
    EXPECT_EQ(cut[0].headerLeft, "");
    EXPECT_EQ(cut[0].footer, "");
}

TEST(PrintLayout, TheSelectionPrintsOnlyItsOwnText) {
    Document doc;
    doc.SetText("alpha\r\nbeta\r\ngamma");
    PrintOptions options = Narrow();
    options.charsPerLine = 40;
    auto pages = LayOutPages(doc, {1, 2}, {2, 3}, options);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PrintLine> want{{2, "ta"}, {3, "gam"}};
    EXPECT_EQ(pages[0].lines, want);
    // Ending at a line start takes nothing of that line; the order of the
    // ends does not matter.
    pages = LayOutPages(doc, {2, 0}, {0, 0}, options);
    ASSERT_EQ(pages.size(), 1u);
    // The ends are swapped to run from {0, 0} to {2, 0}, which leaves "alpha" and "beta".
    EXPECT_EQ(pages[0].lines.size(), 2u);
}

}  // namespace
}  // namespace textedit
