// How an editor page is printed: the text (all of it or the selection) cut
// into pages of printer lines, with a header of title and date and a footer
// with the page number, as the page's print options say. Window-free; the
// view draws the pages on the printer.
#ifndef ORBELIN_UI_TEXTEDIT_PRINT_LAYOUT_H
#define ORBELIN_UI_TEXTEDIT_PRINT_LAYOUT_H

#include <string>
#include <vector>

#include "ui/textedit/document.h"

namespace textedit {

struct PrintOptions {
    std::string title;     // the page's file name
    std::string dateText;  // today, as the caller formats it
    bool fileName = true;  // the title in the header
    bool date = true;
    bool pageNumbers = true;
    bool lineNumbers = true;
    bool wrap = true;  // long lines go on below; otherwise they are cut
    int charsPerLine = 80;
    int linesPerPage = 60;  // text lines, header and footer not counted
    int tabWidth = 2;
};

struct PrintLine {
    int lineNumber = 0;  // 1-based; 0 for the continuation of a wrapped line
    std::string text;
    bool operator==(const PrintLine&) const = default;
};

struct PrintPage {
    std::string headerLeft;   // the title
    std::string headerRight;  // the date
    std::string footer;       // "Page n"
    std::vector<PrintLine> lines;
};

// The pages of the text between from and to (the whole text when they are
// equal). Line numbers count in the document. Tabs are expanded; a line
// number column, when printed, takes its room from charsPerLine: the
// digits of the last line number and a blank.
std::vector<PrintPage> LayOutPages(const Document& document, Position from, Position to,
                                   const PrintOptions& options);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_PRINT_LAYOUT_H
