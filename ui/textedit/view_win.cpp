// The editor page's window: painting, scrolling, input and the clipboard on
// top of the window-free Document, EditModel and Lexer.
#include "ui/textedit/view_win.h"

#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/textedit/line_layout.h"
#include "ui/textedit/text_rules.h"
#include "ui/win/clipboard_win.h"

namespace textedit {

namespace {

constexpr char kViewClass[] = "TOrbelinScriptView";
constexpr int kWheelLines = 3;
constexpr int kDragThresholdPx = 4;
// Both timer constants serve one purpose: while a selection drag is held above or below the client
// area, WM_TIMER replays the last mouse position every 50 ms.
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollMs = 50;
constexpr COLORREF kBookmarkColour = RGB(0, 0, 200);
constexpr COLORREF kMarkColour = RGB(0, 140, 0);
constexpr COLORREF kMarginColour = RGB(192, 192, 192);

// Leaves `font` selected in `dc`, so a caller that cares about the previous font has to restore it
// itself. Empty text returns 0 before the DC is touched.
int TextWidth(HDC dc, HFONT font, std::string_view text) {
    if (text.empty()) return 0;
    SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

// A laid-out line with the font of each piece, for painting and for
// measuring alike, so the caret and the mouse agree with what is shown.
struct Piece : LayoutPiece {
    // Borrowed from ui::FontHandle through TextFont; nothing in this file deletes it.
    HFONT font = nullptr;
};

// Short-lived helper tied to one DC. Paint, View::ColumnX and PositionAtPoint each build one on
// the stack, so none may outlive the DC it was given.
class View::Painter {
public:
    Painter(View& view, HDC dc) : view_(view), dc_(dc) {}

    // Gathers what decides the look of one line (lexer runs, line colours, focus line, selected
    // columns) and lets LayOutLine split it into pieces, adding only the font. Without
    // highlighting `look.runs` stays at its default. Called anew for each measurement and each
    // painted line, so nothing has to be invalidated when the text or the selection changes.
    std::vector<Piece> PiecesOf(int lineIndex) {
        LineLook look;
        if (view_.Highlighted()) look.runs = view_.lexer().RunsOf(lineIndex);
        look.colours = view_.document_.LineColoursOf(lineIndex);
        look.focusLine = view_.IsFocusLine(lineIndex);
        look.selected = SelectedColumns(view_.editor_, lineIndex);
        const ParserStyle& style = view_.Style();
        std::vector<Piece> pieces;
        for (LayoutPiece& laid : LayOutLine(view_.document_.Line(lineIndex), look, style, TabWidth())) {
            Piece piece;
            // The token class is read before `laid` is moved from on the next line; keep this
            // order.
            piece.font = view_.TextFont(style.StyleOf(static_cast<int>(laid.tokenClass)));
            // Assigns just the LayoutPiece base of `piece`, which leaves the font set above
            // untouched.
            static_cast<LayoutPiece&>(piece) = std::move(laid);
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }

    // Gives the x of a column's left edge relative to the start of the text, before gutter and
    // horizontal scrolling are applied; callers add TextLeft() and subtract leftPx_. Whole pieces
    // left of the column are summed, then the piece holding it is measured up to the column.
    int ColumnX(int lineIndex, int column) {
        const std::string_view line = view_.document_.Line(lineIndex);
        int x = 0;
        for (const Piece& piece : PiecesOf(lineIndex)) {
            if (column <= piece.startColumn) return x;
            if (column < piece.endColumn) {
                // Turns a text column into a count of shown characters, because a tab is one
                // column in the line but may be several characters in `shown`. With tabs four wide
                // and a piece that starts the line "\tab", column 2 stands at display column 5, so
                // five shown characters are measured.
                const int shownTo = DisplayColumn(line, column, TabWidth()) - piece.startDisplay;
                return x + TextWidth(dc_, piece.font,
                                     std::string_view(piece.shown).substr(0, static_cast<size_t>(shownTo)));
            }
            x += TextWidth(dc_, piece.font, piece.shown);
        }
        // A caret may stand past the line end when caretAfterLineEnd is on; the columns beyond the
        // text count as blanks of charWidth_. For a line of 5 characters, column 8 adds three
        // widths. Column 5 itself adds nothing.
        return x + (column - static_cast<int>(line.size())) * view_.charWidth_;
    }

    // The inverse of ColumnX, with x again relative to the start of the text. It walks the same
    // pieces until one reaches beyond x, then searches inside that piece.
    int ColumnAtX(int lineIndex, int x) {
        const std::string_view line = view_.document_.Line(lineIndex);
        int left = 0;
        for (const Piece& piece : PiecesOf(lineIndex)) {
            const int width = TextWidth(dc_, piece.font, piece.shown);
            if (x < left + width) {
                // The shown character under x, then the nearer of its edges;
                // one call measures every prefix.
                std::vector<int> edges(piece.shown.size());
                SIZE size{};
                SelectObject(dc_, piece.font);
                GetTextExtentExPointA(dc_, piece.shown.data(), static_cast<int>(piece.shown.size()), 0,
                                      nullptr, edges.data(), &size);
                int before = 0;
                // `edges` holds running widths from the start of the piece, so edges[k] is the
                // right edge of character k and `before` its left edge. With edges 8 and 16 and x
                // 12 pixels into the piece, k is 1, the fraction is (12 - 8) / 8 = 0.5 and the
                // display position is startDisplay + 1.5.
                for (size_t k = 0; k < edges.size(); ++k) {
                    const int edge = edges[k];
                    if (x < left + edge) {
                        // A character of zero width would divide by zero here, hence the test for
                        // edge > before.
                        const double fraction =
                            edge > before ? double(x - left - before) / (edge - before) : 0.0;
                        const double shown = piece.startDisplay + static_cast<double>(k) + fraction;
                        return ColumnAtDisplay(line, shown, TabWidth());
                    }
                    before = edge;
                }
            }
            left += width;
        }
        // Right of the text the distance is rounded to whole blanks: 18 pixels past the end at 8
        // pixels each gives 2 columns. A negative distance, as on an empty line with x left of the
        // text, counts as 0. PositionAtPoint clamps the result when the caret may not leave the
        // line.
        const int past = static_cast<int>(std::lround(double(x - left) / std::max(1, view_.charWidth_)));
        return static_cast<int>(line.size()) + std::max(0, past);
    }

    int TabWidth() const { return view_.page_.Options().tabWidth; }

private:
    View& view_;
    HDC dc_;
};

namespace {

// Checks the pointer before the constructor binds a reference to it, since a null page could not
// be detected afterwards.
Page& RequiredPage(Page* page) {
    if (page == nullptr) throw std::invalid_argument("an editor view needs a page");
    return *page;
}

}  // namespace

// The view owns neither page, document nor editor; it refers to them and registers itself as a
// watcher, so they have to outlive it. document_ and editor_ are taken from page_, which therefore
// must be declared before them in the class, as members are initialised in declaration order.
View::View(ui::Control& parent, const CreateArgs& args)
    : Control(&parent, args),
      page_(RequiredPage(args.page)),
      document_(page_.document()),
      editor_(page_.editor()) {
    document_.AddWatcher(this);
    page_.AddWatcher(this);
    // Moves made around the view (the shell's find, go to line) show at once.
    editor_.onCaretMoved = [this] {
        // While settleDepth_ is above 0 the running action will settle once at its end, so moves
        // made in the middle of it are ignored here.
        if (settleDepth_ == 0 && Handle() != nullptr) Settle(true);
    };
    // Sets lineHeight_ and charWidth_, which the scroll bar arithmetic below divides and
    // multiplies by, so it comes before UpdateScrollBars.
    MakeFonts();
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK; without it a double click would
    // arrive as two plain clicks and select no word.
    RegisterOwnClass(kViewClass, CS_DBLCLKS, LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_IBEAM)));
    CreateHandle(kViewClass, "", WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_CLIPSIBLINGS,
                 WS_EX_CLIENTEDGE);
    UpdateScrollBars();
}

// The page and the editor live on after the view, so the callback, which captures `this`, and both
// watcher entries are taken back here. Anything left behind would call into a destroyed view.
View::~View() {
    editor_.onCaretMoved = nullptr;
    page_.RemoveWatcher(this);
    document_.RemoveWatcher(this);
}

// Builds the font for one token style: face and size are shared by all text, while bold, italic
// and underline come from `look`. The size is the fontPx_ worked out by MakeFonts, so that has to
// run first and again after a style change.
HFONT View::TextFont(const TokenStyle& look) const {
    ui::Font font;
    font.name = Style().fontName.empty() ? "Courier New" : Style().fontName;
    // Script columns line up only in a fixed-pitch face, also where the
    // named face is missing and the system picks another.
    font.pitch = ui::FontPitch::kFixed;
    font.height = fontPx_;
    font.bold = look.bold;
    font.italic = look.italic;
    font.underline = look.underline;
    return ui::FontHandle(font);
}

// Derives pixel sizes, row height and blank width from the page's style and the screen resolution.
// Style 0, the plain text look, sets the metrics for every row, whatever styles a line mixes.
void View::MakeFonts() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    // Points to pixels: 10 points at 96 dpi give 10 * 96 / 72, rounded to 13. A size of zero or
    // less counts as 1 point, and the result is at least 6 pixels.
    fontPx_ = std::max(6, MulDiv(std::max(1, Style().fontSize), dpi, 72));
    ui::Font numbers;
    numbers.name = Style().lineNumberFontName.empty() ? "Courier New" : Style().lineNumberFontName;
    numbers.height = std::max(6, MulDiv(std::max(1, Style().lineNumberFontSize), dpi, 72));
    lineNumberFont_ = ui::FontHandle(numbers);
    HGDIOBJ old = SelectObject(screen, TextFont(Style().StyleOf(0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    // Kept at 1 or more because VisibleLineCount, Paint and PositionAtPoint divide by it;
    // charWidth_ below is held up the same way.
    lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    SIZE space{};
    GetTextExtentPoint32A(screen, " ", 1, &space);
    charWidth_ = std::max(1, static_cast<int>(space.cx));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

int View::CaretWidth() const {
    const bool block = editor_.options.overwrite && page_.HasOption(kOptBlockOverwriteCursor);
    return block ? charWidth_ : 2;
}

// Observers hear of the command before it runs. Clipboard and template commands need the window or
// a callback and are handled here; the rest go to RunCommand with the number of visible lines. The
// cut and paste helpers call RunAndSettle again, which is fine because only the outermost level
// settles.
void View::ExecuteCommand(KeyCommand command) {
    if (onCommandRecognised) onCommandRecognised(command.command);
    RunAndSettle([this, command] {
        switch (command.command) {
            case EditorCommand::kCut:
                CutToClipboard();
                break;
            case EditorCommand::kCopy:
                CopyToClipboard();
                break;
            case EditorCommand::kPaste:
                PasteFromClipboard();
                break;
            case EditorCommand::kExpandTemplate:
                page_.ExpandTemplate(onTemplate);
                break;
            default:
                RunCommand(editor_, command, VisibleLineCount());
                break;
        }
    });
    // A Windows caret cannot be resized, so it is destroyed and created again with the new width.
    // The new one starts hidden and has to be placed and shown. Without focus there is no caret,
    // and WM_SETFOCUS will create it in the right width later.
    if (command.command == EditorCommand::kToggleOverwrite && caretShown_) {
        // The block caret of overwrite mode.
        DestroyCaret();
        CreateCaret(Handle(), nullptr, CaretWidth(), lineHeight_);
        PlaceCaret();
        ShowCaret(Handle());
    }
}

// The fonts come first: scroll ranges, gutter width and caret position are all computed from the
// metrics that MakeFonts renews.
void View::PageLookChanged() {
    MakeFonts();
    UpdateScrollBars();
    Invalidate();
    PlaceCaret();
}

void View::SetShowFocusLine(bool show) {
    // The options are set as a whole, so a copy is changed in one field and handed back to keep
    // the others as they are. SetRightMargin works the same way.
    PageOptions options = page_.Options();
    options.showFocusLine = show;
    page_.SetOptions(options);
}

void View::SetRightMargin(int column) {
    PageOptions options = page_.Options();
    options.rightMargin = column;
    page_.SetOptions(options);
}

int View::GutterWidth() const {
    if (!page_.HasOption(kOptShowGutter)) return 0;
    int digits = 1;
    // Counts decimal digits: 100 lines go 100, 10, 1 and give 3. The gutter thus widens when the
    // line count reaches 10, 100 and so on, which LinesChanged notices by comparing with
    // paintedGutter_.
    for (int n = document_.LineCount(); n >= 10; n /= 10) ++digits;
    // Room for the bookmark and mark signs left of the numbers.
    const int signs = 2 * SignSize() + 8;
    const int numbers = page_.HasOption(kOptLineNumbers) ? digits * charWidth_ + 4 : 0;
    return std::max(Style().gutterWidthPx, signs + numbers);
}

int View::SignSize() const {
    return std::clamp(lineHeight_ - 4, 4, 10);
}

// Counts whole rows only, so a row cut off at the bottom is not included; InvalidateLines adds one
// for it. A window lower than one row still counts as one.
int View::VisibleLineCount() const {
    const ui::Size client = ClientSize();
    return std::max(1, client.height / lineHeight_);
}

int View::ColumnX(HDC dc, int lineIndex, int column) {
    Painter painter(*this, dc);
    return painter.ColumnX(lineIndex, column);
}

// Client coordinates of the editor's caret. The point may lie outside the window or under the
// gutter when the caret is scrolled out of view.
ui::Point View::CaretPoint() {
    const Position caret = editor_.Caret();
    HDC dc = GetDC(Handle());
    const int x = ColumnX(dc, caret.line, caret.column);
    ReleaseDC(Handle(), dc);
    return {TextLeft() + x - leftPx_, (caret.line - topLine_) * lineHeight_};
}

Position View::PositionAtPoint(ui::Point at) {
    const int line =
        std::clamp(topLine_ + (at.y >= 0 ? at.y / lineHeight_ : -1), 0, document_.LineCount() - 1);
    HDC dc = GetDC(Handle());
    Painter painter(*this, dc);
    const int column = painter.ColumnAtX(line, at.x - TextLeft() + leftPx_);
    ReleaseDC(Handle(), dc);
    Position position{line, column};
    if (!editor_.options.caretAfterLineEnd) position = document_.Clamp(position);
    return position;
}

void View::SetTopLine(int lineIndex) {
    ScrollTo(lineIndex, leftPx_);
    // Settle returns at once inside a running action, so the caret is placed here as well to stay
    // with the scrolled text.
    PlaceCaret();
    Settle(false);
}

// The one place that changes topLine_ and leftPx_. The top is limited so that the last page stays
// full: 100 lines with 30 visible allow at most 70. Nothing is repainted or reported if the
// position stays the same; otherwise scrolled_ is raised and the next Settle tells onChange.
void View::ScrollTo(int topLine, int leftPx) {
    const int maxTop = std::max(0, document_.LineCount() - VisibleLineCount());
    topLine = std::clamp(topLine, 0, maxTop);
    leftPx = std::max(0, leftPx);
    if (topLine == topLine_ && leftPx == leftPx_) return;
    topLine_ = topLine;
    leftPx_ = leftPx;
    scrolled_ = true;
    UpdateScrollBars();
    Invalidate();
}

void View::ScrollToCaret() {
    const Position caret = editor_.Caret();
    const int visible = VisibleLineCount();
    int top = topLine_;
    if (caret.line < top) top = caret.line;
    if (caret.line >= top + visible) top = caret.line - visible + 1;
    HDC dc = GetDC(Handle());
    const int x = ColumnX(dc, caret.line, caret.column);
    ReleaseDC(Handle(), dc);
    const int textWidth = std::max(charWidth_, ClientSize().width - TextLeft());
    int left = leftPx_;
    // Sideways the view jumps further than needed, so that typing on does not scroll at every
    // character. With 600 pixels of text width, a caret at 1000 beyond the right edge sets left to
    // 600 and stands 400 pixels in; past the left edge it ends up a third in, or nearer when the
    // line start is reached.
    if (x < left) left = std::max(0, x - textWidth / 3);
    if (x > left + textWidth - charWidth_) left = x - textWidth * 2 / 3;
    ScrollTo(top, left);
}

void View::UpdateScrollBars() {
    if (Handle() == nullptr) return;
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof(vertical);
    // SIF_DISABLENOSCROLL greys a bar that has nothing to scroll instead of hiding it, so the
    // client area does not change size with the text.
    vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    vertical.nMin = 0;
    // Remembered so that UpdateEnded can tell whether the line count has changed since the bars
    // were last set.
    scrollLines_ = document_.LineCount();
    // Windows lets the thumb go up to nMax - nPage + 1. With 100 lines and a page of 30 that is 99
    // - 30 + 1 = 70, the same limit that ScrollTo applies.
    vertical.nMax = std::max(0, scrollLines_ - 1);
    vertical.nPage = static_cast<UINT>(VisibleLineCount());
    vertical.nPos = topLine_;
    SetScrollInfo(Handle(), SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal = vertical;
    const int textWidth = std::max(1, ClientSize().width - TextLeft());
    // The range covers the widest line painted so far, the part in view now and at least 256
    // blanks. Including leftPx_ + textWidth keeps the current position valid even where the text
    // is shorter.
    horizontal.nMax = std::max({widestPx_, leftPx_ + textWidth, 256 * charWidth_});
    horizontal.nPage = static_cast<UINT>(textWidth);
    horizontal.nPos = leftPx_;
    SetScrollInfo(Handle(), SB_HORZ, &horizontal, TRUE);
}

void View::PlaceCaret() {
    if (!caretShown_) return;
    const ui::Point at = CaretPoint();
    // A caret scrolled under the gutter is moved out of sight.
    SetCaretPos(at.x < TextLeft() ? -100 : at.x, at.y);
}

// The common end of every action: scroll to the caret if asked, invalidate what differs from the
// last painting, place the caret, then report. Scrolling comes before the caret is placed, as it
// moves the rows. Inside a nested action it does nothing, and textChanged_ and scrolled_ stay
// raised until the outermost level gets here.
void View::Settle(bool followCaret) {
    if (settleDepth_ > 0) return;
    if (followCaret) ScrollToCaret();
    InvalidateWhatChanged();
    PlaceCaret();
    if (!textChanged_ && !scrolled_) return;
    const ViewChange change{textChanged_, scrolled_};
    // Cleared before the callback runs, so that a handler which scrolls or edits, and so settles
    // again, does not report this change twice.
    textChanged_ = scrolled_ = false;
    if (onChange) onChange(change);
}

void View::LinesChanged(const DocumentChange& change) {
    if (GutterWidth() != paintedGutter_) {
        Invalidate();
    } else if (change.linesRemoved == change.linesInserted) {
        InvalidateLines(change.firstLine, change.firstLine + change.linesInserted - 1);
    } else {
        InvalidateLines(change.firstLine, std::numeric_limits<int>::max());  // the lines below moved
    }
}

void View::InvalidateLines(int firstLine, int lastLine) {
    if (Handle() == nullptr) return;
    const int visible = VisibleLineCount() + 1;
    // Document lines become window rows, cut to the visible range. topLine_ is never negative, so
    // subtracting it from the largest int cannot overflow. Ranges wholly above or below the
    // window, and empty ones, end with last < first and are dropped.
    const int first = std::max(firstLine, topLine_) - topLine_;
    // lastLine may be the largest int: "to the bottom".
    const int last = std::min(lastLine - topLine_, visible);
    if (last < first) return;
    const RECT rows{0, first * lineHeight_, ClientSize().width, (last + 1) * lineHeight_};
    // FALSE leaves out erasing the background: Paint fills the whole band itself, and an erase
    // beforehand would flicker.
    InvalidateRect(Handle(), &rows, FALSE);
}

// Compares the present state with the painted... values that Paint recorded. It has to run before
// the next painting, which overwrites them.
void View::InvalidateWhatChanged() {
    // Lines whose colouring changed because a line above now ends in
    // another state (a block comment opened or closed).
    if (Highlighted()) {
        for (size_t row = 0; row < paintedStates_.size(); ++row) {
            const int line = topLine_ + static_cast<int>(row);
            if (line >= document_.LineCount()) break;
            if (lexer().StartStateOf(line) != paintedStates_[row]) {
                InvalidateLines(line, std::numeric_limits<int>::max());
                break;
            }
        }
    }
    const Position start = editor_.SelectionStart();
    const Position end = editor_.SelectionEnd();
    // Both the old and the new range are redrawn, the first to take the highlight away and the
    // second to show it. A bare caret move has two empty ranges and invalidates nothing here.
    if (start != paintedSelection_.first || end != paintedSelection_.second) {
        const bool hadSelection = paintedSelection_.first != paintedSelection_.second;
        const bool hasSelection = start != end;
        if (hadSelection) InvalidateLines(paintedSelection_.first.line, paintedSelection_.second.line);
        if (hasSelection) InvalidateLines(start.line, end.line);
    }
    const int caretLine = editor_.Caret().line;
    if (ShowFocusLine() && caretLine != paintedCaretLine_) {
        InvalidateLines(paintedCaretLine_, paintedCaretLine_);
        InvalidateLines(caretLine, caretLine);
    }
}

// The text has reached a consistent state after one or more changes. If lines were removed so that
// the top line no longer exists, the view moves back before anything else uses topLine_. The caret
// is not followed, since the edit may come from outside the view.
void View::UpdateEnded() {
    textChanged_ = true;
    if (topLine_ > std::max(0, document_.LineCount() - 1)) ScrollTo(document_.LineCount() - 1, leftPx_);
    if (document_.LineCount() != scrollLines_) UpdateScrollBars();
    Settle(false);
}

// The depth is raised so that caret moves during the search do not each settle; the view follows
// the caret once, and only on a hit.
bool View::FindNext(std::string_view text, FindOptions options) {
    ++settleDepth_;
    const bool found = page_.FindNext(text, options);
    --settleDepth_;
    if (found) Settle(true);
    return found;
}

bool View::ExpandTemplate() {
    bool expanded = false;
    RunAndSettle([this, &expanded] { expanded = page_.ExpandTemplate(onTemplate); });
    return expanded;
}

// The dialog is created on first use and kept. It does not block the editor: its requests come
// back as window messages that WndProc passes to HandleMessage, which is why the view holds on to
// it.
void View::ShowFindDialog() {
    if (!findDialog_) {
        ui::FindReplaceDialog::Options options;
        options.hideUpDown = true;  // searches go forward
        findDialog_ = std::make_unique<ui::FindReplaceDialog>(options);
        findDialog_->onRequest = [this](const ui::FindReplaceDialog::Request& request) {
            if (request.action != ui::FindReplaceDialog::Action::FindNext) return;
            page_.searchText = request.findText;
            if (!FindNext(page_.searchText, {.matchCase = request.matchCase, .wholeWord = request.wholeWord}))
                MessageBeep(MB_ICONASTERISK);
        };
    }
    // A selection within one line is offered as the search text; one that spans lines is not, and
    // the last text searched for appears instead.
    const bool oneLine =
        editor_.HasSelection() && editor_.SelectionStart().line == editor_.SelectionEnd().line;
    findDialog_->Show(Handle(), oneLine ? editor_.SelectedText() : page_.searchText);
}

// With no selection the clipboard keeps what it had. The beep signals that the clipboard did not
// take the text.
void View::CopyToClipboard() {
    if (editor_.HasSelection() && !ui::SetClipboardText(Handle(), editor_.SelectedText())) MessageBeep(MB_ICONHAND);
}

void View::CutToClipboard() {
    if (!editor_.HasSelection()) return;
    RunAndSettle([this] {
        // The text goes only once it is safe on the clipboard.
        if (ui::SetClipboardText(Handle(), editor_.SelectedText()))
            editor_.ReplaceSelection({});
        else
            MessageBeep(MB_ICONHAND);
    });
}

// If the clipboard yields no text, the selection stays as it is.
void View::PasteFromClipboard() {
    RunAndSettle([this] {
        if (const auto text = ui::ClipboardText(Handle())) editor_.ReplaceSelection(*text);
    });
}

void View::Paint() {
    PAINTSTRUCT ps{};
    HDC target = BeginPaint(Handle(), &ps);
    const ui::Size client = ClientSize();
    const int width = std::max(1, client.width);
    const int height = std::max(1, client.height);
    // Only the rows asked for are drawn, off screen first so typing does
    // not flicker; the band's bitmap is placed by the viewport origin.
    const int bandTop = std::clamp(static_cast<int>(ps.rcPaint.top) / lineHeight_ * lineHeight_, 0, height);
    const int bandBottom = std::clamp(static_cast<int>(ps.rcPaint.bottom), bandTop + 1, height);
    HDC dc = CreateCompatibleDC(target);
    // Made compatible with the window's DC and not with `dc`: a fresh memory DC holds a one-by-one
    // monochrome bitmap, and a bitmap made from it would be black and white.
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, bandBottom - bandTop);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // Lets all drawing below use window coordinates although the bitmap holds only the band: y =
    // bandTop lands on the bitmap's first row. BitBlt's source position is therefore bandTop as
    // well, not 0.
    SetViewportOrgEx(dc, 0, -bandTop, nullptr);
    HGDIOBJ oldFont = SelectObject(dc, lineNumberFont_);
    SetBkMode(dc, OPAQUE);

    const COLORREF paper = Style().StyleOf(0).background;
    const RECT all{0, bandTop, width, bandBottom};
    SetBkColor(dc, paper);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);

    const int gutter = GutterWidth();
    const int textLeft = TextLeft();
    const int firstLine = topLine_ + bandTop / lineHeight_;
    const int lastLine = std::min(document_.LineCount() - 1, topLine_ + (bandBottom - 1) / lineHeight_);
    // Start states are read for each line below, so the lexer is first brought up to date as far
    // as the last line to be drawn.
    if (Highlighted()) lexer().EnsureStyled(lastLine);
    Painter painter(*this, dc);
    // From here the painted... members record what this painting shows, for InvalidateWhatChanged
    // and LinesChanged to compare with later.
    paintedGutter_ = gutter;
    paintedSelection_ = {editor_.SelectionStart(), editor_.SelectionEnd()};
    paintedCaretLine_ = editor_.Caret().line;
    // One entry per row, including a partly visible last one; the index is the line minus
    // topLine_.
    paintedStates_.resize(static_cast<size_t>(height / lineHeight_ + 1));
    for (int line = firstLine; line <= lastLine; ++line) {
        if (Highlighted()) paintedStates_[static_cast<size_t>(line - topLine_)] = lexer().StartStateOf(line);
        PaintLine(dc, painter, line, (line - topLine_) * lineHeight_, width);
    }

    if (RightMargin() > 0 && page_.HasOption(kOptShowRightMargin)) {
        const int x = textLeft - leftPx_ + RightMargin() * charWidth_;
        if (x > gutter) {
            HPEN pen = CreatePen(PS_SOLID, 1, kMarginColour);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x, height);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }

    // Drawn after the text and the margin line, and within the band only.
    if (gutter > 0) PaintGutter(dc, gutter, {bandTop, bandBottom}, firstLine, lastLine);

    BitBlt(target, 0, bandTop, width, bandBottom - bandTop, dc, 0, bandTop, SRCCOPY);
    // The old objects go back in before anything is deleted, since GDI does not delete a bitmap
    // that is still selected into a DC.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(Handle(), &ps);
    // The caret may have been moved by calls that bypass the view.
    PlaceCaret();
}

// Draws in layers: first the row's background from gutter to right edge, then the pieces, then the
// selected line end and the line end sign. Pieces bring their own background, so the first layer
// shows only beyond the text. Explicit line colours take precedence over the focus line colour.
void View::PaintLine(HDC dc, Painter& painter, int line, int y, int width) {
    const int gutter = GutterWidth();
    const int textLeft = TextLeft();
    int x = textLeft - leftPx_;
    const auto colours = document_.LineColoursOf(line);
    if (colours || IsFocusLine(line)) {
        SetBkColor(dc, colours ? colours->background : kFocusLineColour);
        const RECT row{gutter, y, width, y + lineHeight_};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    }
    for (const Piece& piece : painter.PiecesOf(line)) {
        SelectObject(dc, piece.font);
        SIZE size{};
        GetTextExtentPoint32A(dc, piece.shown.data(), static_cast<int>(piece.shown.size()), &size);
        // Pieces wholly outside the text area are skipped but still advance x. One partly under
        // the gutter is drawn from its true x and clipped at the gutter's edge, so its characters
        // keep their places.
        if (x + size.cx > gutter && x < width) {
            SetTextColor(dc, piece.text);
            SetBkColor(dc, piece.background);
            const RECT box{std::max(x, gutter), y, x + size.cx, y + lineHeight_};
            ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, piece.shown.data(),
                        static_cast<UINT>(piece.shown.size()), nullptr);
        }
        x += size.cx;
    }
    // Undoes scrolling and gutter to get the plain text width. The value only grows here and feeds
    // the horizontal range the next time UpdateScrollBars runs.
    widestPx_ = std::max(widestPx_, x + leftPx_ - textLeft);
    // A selected line end shows as one selected blank.
    const auto [selFrom, selTo] = SelectedColumns(editor_, line);
    if (selTo > document_.LineLength(line) && selFrom <= document_.LineLength(line)) {
        SetBkColor(dc, Style().selectionColour);
        const RECT end{std::max(x, gutter), y, x + charWidth_, y + lineHeight_};
        if (end.right > end.left) ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &end, nullptr, 0, nullptr);
    }
    // The last line has no line end to show. The sign is drawn transparently to keep the row or
    // selection colour beneath it, and the opaque mode is restored for the next line.
    if (ShowsAllCharacters() && line + 1 < document_.LineCount() && x >= gutter) {
        SelectObject(dc, TextFont(Style().StyleOf(0)));
        SetTextColor(dc, colours ? colours->text : Style().StyleOf(0).text);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, x, y, &kLineEndSign, 1);
        SetBkMode(dc, OPAQUE);
    }
}

void View::PaintGutter(HDC dc, int gutter, std::pair<int, int> band, int firstLine, int lastLine) {
    SetBkColor(dc, Style().gutterColour);
    const RECT strip{0, band.first, gutter, band.second};
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &strip, nullptr, 0, nullptr);
    SelectObject(dc, lineNumberFont_);
    SetBkMode(dc, TRANSPARENT);
    const int sign = SignSize();
    for (int line = firstLine; line <= lastLine; ++line) {
        const int y = (line - topLine_) * lineHeight_;
        if (page_.HasOption(kOptLineNumbers)) {
            const std::string number = std::to_string(line + 1);
            SetTextColor(
                dc, Style().lineNumberColour == Style().gutterColour ? RGB(0, 0, 0) : Style().lineNumberColour);
            RECT box{0, y, gutter - 4, y + lineHeight_};
            DrawTextA(dc, number.c_str(), static_cast<int>(number.size()), &box,
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        // Centres the sign in its row: a sign of 10 in a row of 16 starts 3 pixels down. The
        // bookmark takes x from 2 to 12 and the numbered mark 14 to 24, matching the room reserved
        // in GutterWidth.
        const int signTop = y + (lineHeight_ - sign) / 2;
        const GutterSigns signs = GutterSignsOf(document_, line);
        if (signs.bookmark) {
            HBRUSH brush = CreateSolidBrush(kBookmarkColour);
            const RECT mark{2, signTop, 2 + sign, signTop + sign};
            FillRect(dc, &mark, brush);
            DeleteObject(brush);
        }
        if (signs.number) {
            HBRUSH brush = CreateSolidBrush(kMarkColour);
            const RECT box{4 + sign, signTop, 4 + 2 * sign, signTop + sign};
            FillRect(dc, &box, brush);
            DeleteObject(brush);
            // Yields a single character, so the mark number has to be from 0 to 9.
            const char digit = static_cast<char>('0' + *signs.number);
            SetTextColor(dc, RGB(255, 255, 255));
            RECT textBox = box;
            DrawTextA(dc, &digit, 1, &textBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SetBkMode(dc, OPAQUE);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, gutter - 1, band.first, nullptr);
    LineTo(dc, gutter - 1, band.second);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Returns false if the page maps no command to the key, and WndProc then hands the key to the
// default procedure.
bool View::OnKeyDownMessage(uint16_t key) {
    const ui::ShiftState shift = ui::CurrentShiftState();
    const KeyCommand command = page_.CommandFor({key, shift.shift, shift.ctrl, shift.alt});
    if (command.command == EditorCommand::kNone) return false;
    ExecuteCommand(command);
    return true;
}

void View::OnCharMessage(char ch) {
    // Control characters arrive as keys; Ctrl+letters are no text.
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return;
    RunAndSettle([this, ch] { editor_.TypeCharacter(ch); });
}

// Runs an action with settling held back, then settles once and follows the caret. Calls may nest;
// inner ones merely count. On an exception the depth is still lowered before rethrowing, because a
// count left above 0 would stop every later Settle.
void View::RunAndSettle(const std::function<void()>& action) {
    ++settleDepth_;
    try {
        action();
    } catch (...) {
        --settleDepth_;
        throw;
    }
    --settleDepth_;
    Settle(true);
}

// A press inside the selection may be the start of a drag or just a click, so the selection is
// left alone until the mouse moves or the button comes up. The selection's end counts as outside.
// With Shift the press extends the selection even from within it.
void View::OnMouseDown(ui::Point at, bool shift) {
    SetFocus();
    const Position position = PositionAtPoint(at);
    // Capture keeps mouse moves coming when the pointer leaves the window, which dragging past the
    // edges depends on.
    SetCapture(Handle());
    const bool insideSelection =
        editor_.HasSelection() && position >= editor_.SelectionStart() && position < editor_.SelectionEnd();
    if (insideSelection && !shift) {
        mouseMode_ = MouseMode::kDragPending;
        dragFrom_ = at;
        dropAt_ = position;
        return;
    }
    mouseMode_ = MouseMode::kSelecting;
    editor_.MoveTo(position, shift);
    Settle(true);
}

void View::OnMouseMove(ui::Point at) {
    if (mouseMode_ == MouseMode::kNone) return;
    const Position position = PositionAtPoint(at);
    // More than 4 pixels in either direction, so 5 at the least, turn the press into a drag. The
    // mode changes before the branches below, so this same move already shows the drop position.
    if (mouseMode_ == MouseMode::kDragPending &&
        (std::abs(at.x - dragFrom_.x) > kDragThresholdPx || std::abs(at.y - dragFrom_.y) > kDragThresholdPx))
        mouseMode_ = MouseMode::kDraggingText;
    if (mouseMode_ == MouseMode::kSelecting) {
        editor_.MoveTo(position, true);
        Settle(true);
        // Above or below the view the selection goes on growing while the
        // button is held, as if the mouse kept moving.
        lastMouse_ = at;
        if (at.y < 0 || at.y >= ClientSize().height)
            SetTimer(Handle(), kAutoScrollTimer, kAutoScrollMs, nullptr);
        else
            KillTimer(Handle(), kAutoScrollTimer);
    } else if (mouseMode_ == MouseMode::kDraggingText) {
        dropAt_ = position;
        if (caretShown_) {
            HDC dc = GetDC(Handle());
            const int x = ColumnX(dc, position.line, position.column);
            ReleaseDC(Handle(), dc);
            // Moves only the visible caret to mark the drop position; the editor's caret and
            // selection must stay, as they still describe the text being dragged.
            SetCaretPos(TextLeft() + x - leftPx_, (position.line - topLine_) * lineHeight_);
        }
    }
}

void View::OnMouseUp(ui::Point at, bool ctrl) {
    // The mode is saved and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once
    // and resets mouseMode_.
    const MouseMode mode = mouseMode_;
    mouseMode_ = MouseMode::kNone;
    KillTimer(Handle(), kAutoScrollTimer);
    if (GetCapture() == Handle()) ReleaseCapture();
    if (mode == MouseMode::kDragPending) {
        // The button came up without a drag, so the press was a plain click after all: the caret
        // goes there and the selection ends.
        editor_.MoveTo(PositionAtPoint(at));
    } else if (mode == MouseMode::kDraggingText) {
        DropSelection(dropAt_, ctrl);
    }
    Settle(true);
}

// Moves the selected text to `at`, or copies it, and leaves it selected at its new place. Moving
// text onto itself only sets the caret. Everything lies in one undo group and one document update,
// so a single undo reverses the drop; a group that was already open is joined and left open.
void View::DropSelection(Position at, bool copy) {
    at = document_.Clamp(at);
    if (!copy && at >= editor_.SelectionStart() && at <= editor_.SelectionEnd()) {
        editor_.MoveTo(at);
        return;
    }
    // Text and length are read first, as removing the selection would lose both.
    const std::string text = editor_.SelectedText();
    const int64_t length = editor_.SelectionLength();
    int64_t target = document_.OffsetOf(at);
    const bool opened = !document_.UndoGroupOpen();
    if (opened) document_.BeginUndoGroup(kEditStepGroupId);
    document_.BeginUpdate();
    ++settleDepth_;
    if (!copy) {
        // Removing text before the target shifts it left. Moving "ab" in "abcdef" to offset 4: the
        // target becomes 2, the rest is "cdef" and the result "cdabef". A target before the
        // selection stays as it is.
        if (target > editor_.SelectionStartOffset()) target -= length;
        editor_.ReplaceSelection({});
    }
    editor_.SetSelectionOffsets(target, 0);
    editor_.ReplaceSelection(text);
    editor_.SetSelectionOffsets(target, length);
    --settleDepth_;
    document_.EndUpdate();
    if (opened) document_.EndUndoGroup();
}

void View::OnScrollMessage(bool vertical, WORD code) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), vertical ? SB_VERT : SB_HORZ, &info);
    const int page = vertical ? VisibleLineCount() : std::max(charWidth_, ClientSize().width - TextLeft());
    const int step = vertical ? 1 : charWidth_;
    int pos = vertical ? topLine_ : leftPx_;
    switch (code) {
        case SB_LINEUP:
            pos -= step;
            break;
        case SB_LINEDOWN:
            pos += step;
            break;
        case SB_PAGEUP:
            pos -= page;
            break;
        case SB_PAGEDOWN:
            pos += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from GetScrollInfo because the message itself carries just 16 bits of
            // position, too few for long texts.
            pos = info.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            // One past the last possible top; ScrollTo cuts it back.
            pos = vertical ? document_.LineCount() : info.nMax;
            break;
        default:
            // Other codes, such as the end of scrolling, change nothing.
            return;
    }
    if (vertical)
        ScrollTo(pos, leftPx_);
    else
        ScrollTo(topLine_, pos);
    Settle(false);
}

LRESULT View::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto point = [&] { return ui::Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; };
    // The find dialog's message number is registered at run time and cannot be a case label, so it
    // is tested before the switch.
    if (findDialog_ && msg == ui::FindReplaceDialog::Message() && findDialog_->HandleMessage(lParam))
        return 0;
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_GETDLGCODE:
            // Inside a dialog, Tab, Enter and the arrow keys would otherwise be taken for moving
            // between controls.
            return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
        case WM_KEYDOWN: {
            auto key = static_cast<uint16_t>(wParam);
            if (onKeyDown) onKeyDown(key, ui::CurrentShiftState());
            // Zero is tested after onKeyDown has run: a key that is 0 by then counts as dealt with
            // and goes no further. WM_CHAR treats its character the same way.
            if (key == 0 || OnKeyDownMessage(key)) return 0;
            return DefaultProc(msg, key, lParam);
        }
        case WM_CHAR: {
            char ch = static_cast<char>(wParam);
            if (onKeyPress) onKeyPress(ch);
            if (ch != 0) OnCharMessage(ch);
            return 0;
        }
        case WM_SETFOCUS:
            // Windows has one caret per message queue, so it is created on gaining focus and
            // destroyed on losing it. caretShown_ must be set before PlaceCaret, which does
            // nothing otherwise.
            CreateCaret(Handle(), nullptr, CaretWidth(), lineHeight_);
            caretShown_ = true;
            PlaceCaret();
            ShowCaret(Handle());
            break;
        case WM_KILLFOCUS:
            caretShown_ = false;
            DestroyCaret();
            break;
        case WM_LBUTTONDOWN:
            OnMouseDown(point(), (wParam & MK_SHIFT) != 0);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(point());
            break;
        case WM_LBUTTONUP:
            OnMouseUp(point(), (wParam & MK_CONTROL) != 0);
            break;
        // Also reached when another window takes the capture in the middle of a drag; the drag is
        // then dropped without changing the text, and the timer stops.
        case WM_CAPTURECHANGED:
            mouseMode_ = MouseMode::kNone;
            KillTimer(Handle(), kAutoScrollTimer);
            break;
        case WM_TIMER:
            if (wParam != kAutoScrollTimer) break;
            OnMouseMove(lastMouse_);
            return 0;
        case WM_LBUTTONDBLCLK:
            editor_.SelectWordAt(PositionAtPoint(point()));
            Settle(true);
            break;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            ScrollTo(topLine_ - notches * kWheelLines, leftPx_);
            Settle(false);
            return 0;
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The window's own scroll bars send 0 here; any other value is the handle of a scroll
            // bar control, which is not this view's to handle.
            if (lParam != 0) break;
            OnScrollMessage(msg == WM_VSCROLL, LOWORD(wParam));
            return 0;
        case WM_SIZE:
            // Page sizes and the top limit depend on the client area.
            UpdateScrollBars();
            break;
        case WM_CUT:
            // The standard edit messages let code that knows only ordinary edit controls drive the
            // view. Those that change text or caret run through RunAndSettle; copying and the
            // queries need no settling.
            RunAndSettle([this] { CutToClipboard(); });
            return 0;
        case WM_COPY:
            CopyToClipboard();
            return 0;
        case WM_PASTE:
            RunAndSettle([this] { PasteFromClipboard(); });
            return 0;
        case WM_CLEAR:
            RunAndSettle([this] { editor_.ReplaceSelection({}); });
            return 0;
        case EM_CANUNDO:
            return document_.CanUndo() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            RunAndSettle([this] { editor_.Undo(); });
            return TRUE;
        case kMsgCanRedo:
            return document_.CanRedo() ? 1 : 0;
        case kMsgRedo:
            RunAndSettle([this] { editor_.Redo(); });
            return 1;
        case kMsgBlockIndent:
            RunAndSettle([this, wParam] { editor_.BlockIndent(static_cast<int>(wParam)); });
            return 1;
        case kMsgBlockUnindent:
            RunAndSettle([this, wParam] { editor_.BlockUnindent(static_cast<int>(wParam) + 1); });
            return 1;
        default:
            break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

}  // namespace textedit
