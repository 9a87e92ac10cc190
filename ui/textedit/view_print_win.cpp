// Printing an editor page: the printer dialog, the page layout on the
// printer's device and the drawing of each page. What goes on which page
// is decided by print_layout.h.
#include "ui/textedit/view_win.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

namespace textedit {

namespace {

// The date in the user's short format, or an empty text if Windows can't supply it.
std::string TodayText() {
    char text[64] = {};
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof(text)) == 0)
        return {};
    return text;
}

}  // namespace

HFONT View::PrintFont(HDC dc) const {
    ui::Font font;
    font.name = Style().fontName.empty() ? "Courier New" : Style().fontName;
    // Turns points, 72 to the inch, into device pixels: 10 points at 600 pixels per inch become
    // 83. The limits keep a size of 0 or less from giving an unusable height.
    font.height = std::max(4, MulDiv(std::max(1, Style().fontSize), GetDeviceCaps(dc, LOGPIXELSY), 72));
    return ui::FontHandle(font);
}

std::vector<PrintPage> View::LayOutPrint(HDC dc, ui::Size area, const std::string& title,
                                         bool selectionOnly) {
    // The font must be selected before measuring, as the metrics describe whatever font the device
    // context holds. The old one goes back in right after.
    HGDIOBJ old = SelectObject(dc, PrintFont(dc));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    // At least 1, like the width below, because both are divisors further down.
    const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    const int charWidth = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    PrintOptions options;
    options.title = title;
    options.dateText = TodayText();
    options.fileName = page_.HasOption(kOptPrintFileName);
    options.date = page_.HasOption(kOptPrintDate);
    options.pageNumbers = page_.HasOption(kOptPrintPageNumbers);
    options.lineNumbers = page_.HasOption(kOptPrintLineNumbers);
    options.wrap = page_.HasOption(kOptPrintWrap);
    options.tabWidth = editor_.options.tabWidth;
    // Counts by the average character width: an area 4200 pixels wide with characters of 50 takes
    // 84.
    options.charsPerLine = std::max(1, area.width / charWidth);
    // Two lines each for the header and the footer.
    options.linesPerPage = std::max(1, area.height / lineHeight - 4);
    // With nothing selected, both ends are passed as 0:0, whatever the caller asked for.
    const bool selection = selectionOnly && editor_.HasSelection();
    return LayOutPages(document_, selection ? editor_.SelectionStart() : Position{},
                       selection ? editor_.SelectionEnd() : Position{}, options);
}

void View::PaintPrintPage(HDC dc, const PrintPage& page, const ui::Rect& area) {
    HGDIOBJ old = SelectObject(dc, PrintFont(dc));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Must stay the same formula as in LayOutPrint, which chose the number of lines per page by
    // it; a taller line here would push the text into the footer.
    const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT header{area.left, area.top, area.Right(), area.top + lineHeight};
    // DT_NOPREFIX prints an "&" as it stands, and DT_PATH_ELLIPSIS shortens a long path in its
    // middle.
    DrawTextA(dc, page.headerLeft.c_str(), static_cast<int>(page.headerLeft.size()), &header,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    DrawTextA(dc, page.headerRight.c_str(), static_cast<int>(page.headerRight.size()), &header,
              DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    // Room for the widest number on this page plus one blank, in characters: 4 if the highest is
    // 120. It stays 0 with the option off, and the text then starts at the left margin.
    int numberWidth = 0;
    for (const PrintLine& line : page.lines)
        if (line.lineNumber > 0 && page_.HasOption(kOptPrintLineNumbers))
            numberWidth = std::max(numberWidth, static_cast<int>(std::to_string(line.lineNumber).size()) + 1);
    int y = area.top + 2 * lineHeight;
    for (const PrintLine& line : page.lines) {
        // A line without a number of its own is still indented by numberWidth, which keeps the
        // text in one column.
        if (numberWidth > 0 && line.lineNumber > 0) {
            const std::string number = std::to_string(line.lineNumber);
            TextOutA(dc, area.left, y, number.c_str(), static_cast<int>(number.size()));
        }
        TextOutA(dc, area.left + numberWidth * metrics.tmAveCharWidth, y, line.text.c_str(),
                 static_cast<int>(line.text.size()));
        y += lineHeight;
    }
    RECT footer{area.left, area.Bottom() - lineHeight, area.Right(), area.Bottom()};
    DrawTextA(dc, page.footer.c_str(), static_cast<int>(page.footer.size()), &footer,
              DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

bool View::Print(const std::string& title, bool selectionOnly) {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = Handle();
    // PD_RETURNDC asks for a device context of the chosen printer. PD_SELECTION starts the dialog
    // on the selection, while PD_NOSELECTION disables that choice.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | (selectionOnly ? PD_SELECTION : PD_NOSELECTION);
    // A cancelled dialog and a failed one both end here with false.
    if (!PrintDlgA(&dialog) || dialog.hDC == nullptr) return false;
    HDC dc = dialog.hDC;
    // The user may have switched from the selection to the whole document, so the returned flags
    // decide.
    if ((dialog.Flags & PD_SELECTION) == 0) selectionOnly = false;
    // Half an inch of margin on every side.
    const int marginX = GetDeviceCaps(dc, LOGPIXELSX) / 2;
    const int marginY = GetDeviceCaps(dc, LOGPIXELSY) / 2;
    // HORZRES and VERTRES give the printable area, so the margins come on top of the edge the
    // printer can't reach. At 600 pixels per inch, a width of 4800 leaves 4200.
    const ui::Rect area{marginX, marginY, GetDeviceCaps(dc, HORZRES) - 2 * marginX,
                        GetDeviceCaps(dc, VERTRES) - 2 * marginY};
    const auto pages = LayOutPrint(dc, {area.width, area.height}, title, selectionOnly);
    DOCINFOA info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = title.c_str();
    bool ok = StartDocA(dc, &info) > 0;
    // The first page that fails to start or end stops the loop and leaves ok false, so the job is
    // aborted below instead of completed.
    for (size_t i = 0; ok && i < pages.size(); ++i) {
        ok = StartPage(dc) > 0;
        if (ok) PaintPrintPage(dc, pages[i], area);
        ok = ok && EndPage(dc) > 0;
    }
    if (ok)
        EndDoc(dc);
    else
        AbortDoc(dc);
    // The dialog handed over the device context and both memory blocks, so they are released here,
    // after the job has ended either way.
    DeleteDC(dc);
    if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
    return ok;
}

}  // namespace textedit
