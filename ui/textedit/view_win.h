// The window of an editor page: paints the text of its page with the
// highlighter's colours, a gutter with line numbers, the bookmark and
// numbered marks, the right margin, the selection and the caret; scrolls;
// turns keys, typed characters, the mouse and the clipboard into EditModel
// calls; and answers the private messages the editor shell sends it. It
// shows a Page it does not own (the page must outlive the view) and decides
// nothing about it: the rules live in the window-free units, the layout of
// a line in line_layout.h.
#ifndef ORBELIN_UI_TEXTEDIT_VIEW_WIN_H
#define ORBELIN_UI_TEXTEDIT_VIEW_WIN_H

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/textedit/key_commands.h"
#include "ui/textedit/page.h"
#include "ui/textedit/print_layout.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/control_win.h"

namespace textedit {

// The private messages of the control: can-redo answers 1 or 0; block
// indent takes the columns in wParam, block unindent the columns less one.
constexpr UINT kMsgRedo = 0xC0F;
constexpr UINT kMsgCanRedo = 0xC0E;
constexpr UINT kMsgBlockIndent = 0xC10;
constexpr UINT kMsgBlockUnindent = 0xC11;

// What an onChange call reports: the text changed, the view scrolled, or
// both.
struct ViewChange {
    bool textChanged = false;
    bool viewScrolled = false;
};

class View : public ui::Control, private DocumentWatcher, private PageWatcher {
public:
    struct CreateArgs : ui::ControlArgs {
        Page* page = nullptr;  // required; must outlive the view
    };

    View(ui::Control& parent, const CreateArgs& args);
    ~View() override;

    Page& page() { return page_; }
    Document& document() { return page_.document(); }
    EditModel& editor() { return page_.editor(); }
    Lexer& lexer() { return page_.lexer(); }

    const ParserStyle& Style() const { return page_.Style(); }
    int RightMargin() const { return page_.Options().rightMargin; }
    // Blanks, tabs and line ends drawn as signs, as the page's option says.
    bool ShowsAllCharacters() const { return page_.HasOption(kOptShowAllCharacters); }
    // Change the page's options, so every view of the page follows.
    void SetRightMargin(int column);
    bool ShowFocusLine() const { return page_.Options().showFocusLine; }
    void SetShowFocusLine(bool show);

    // --- what code assist and the page list ask ---
    int TopLine() const { return topLine_; }  // 0-based
    void SetTopLine(int lineIndex);
    int LineHeight() const { return lineHeight_; }
    int VisibleLineCount() const;
    // The caret's top-left corner in client coordinates.
    ui::Point CaretPoint();
    // The text position under a client point.
    Position PositionAtPoint(ui::Point at);
    // Scrolls so that the caret line and column show.
    void ScrollToCaret();

    // --- find ---
    // Searches forward from the caret; a match is selected and shown.
    bool FindNext(std::string_view text, FindOptions options);
    // The view's own find dialog, made once and kept: it starts with the
    // selected text (when on one line) or the search text, and each search
    // from it becomes the search text. A failed search beeps.
    void ShowFindDialog();
    ui::FindReplaceDialog* FindDialog() { return findDialog_.get(); }

    // --- clipboard (the view's answers to WM_CUT, WM_COPY and WM_PASTE) ---
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    // --- printing ---
    // Prints the text, or only the selection, on a printer the user picks,
    // with title (the page's file name), line numbers, date and page numbers
    // as the style's print options say. False when the user cancelled or
    // the printer failed.
    bool Print(const std::string& title, bool selectionOnly);
    // The layout of a printout on a device of the given size in pixels.
    std::vector<PrintPage> LayOutPrint(HDC dc, ui::Size area, const std::string& title, bool selectionOnly);
    // Draws one page of a printout on a device context, inside area.
    void PaintPrintPage(HDC dc, const PrintPage& page, const ui::Rect& area);

    // Expands the code template named by the word before the caret, after
    // onTemplate had its say; false when nothing expanded.
    bool ExpandTemplate();

    // Runs a keyboard command as if its key was pressed (the shell's line
    // start, line down with the selection, delete and so on); the command
    // is reported to onCommandRecognised first.
    void ExecuteCommand(KeyCommand command);

    // After every change of the text and whenever the view scrolled.
    std::function<void(const ViewChange& change)> onChange;
    // A key command is about to run.
    std::function<void(EditorCommand command)> onCommandRecognised;
    // A code template is about to be expanded into text; emptying the text
    // cancels the expansion.
    std::function<void(std::string& text)> onTemplate;

    ui::FocusWants WantsKeys() const override { return {.tab = true, .enter = true}; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool OnEraseBackground(HDC) override { return true; }

private:
    class Painter;

    void LinesChanged(const DocumentChange& change) override;
    void UpdateEnded() override;
    void LineLooksChanged(int firstLine, int lastLine) override { InvalidateLines(firstLine, lastLine); }
    void PageLookChanged() override;

    bool IsFocusLine(int lineIndex) const { return ShowFocusLine() && lineIndex == page_.editor().Caret().line; }
    bool Highlighted() const { return page_.Highlighted(); }
    void MakeFonts();
    int CaretWidth() const;
    // The text font for a device of the given vertical resolution.
    HFONT PrintFont(HDC dc) const;
    HFONT TextFont(const TokenStyle& look) const;
    int GutterWidth() const;
    int SignSize() const;  // of the bookmark and mark signs in the gutter
    int TextLeft() const { return GutterWidth() + 2; }
    // x of a column of a line, relative to the start of the text area.
    int ColumnX(HDC dc, int lineIndex, int column);
    void Paint();
    // One line of text at y, right of the gutter, up to width.
    void PaintLine(HDC dc, Painter& painter, int lineIndex, int y, int width);
    // The gutter over band (top and bottom y) with lines [firstLine, lastLine].
    void PaintGutter(HDC dc, int gutter, std::pair<int, int> band, int firstLine, int lastLine);
    void UpdateScrollBars();
    void ScrollTo(int topLine, int leftPx);
    void PlaceCaret();
    // Runs after each input message: follows the caret, repaints and tells
    // onChange what happened.
    void Settle(bool followCaret);
    // Marks for repainting the lines of [firstLine, lastLine] on screen.
    void InvalidateLines(int firstLine, int lastLine);
    // What changed since the last paint, as far as input and edits tell:
    // selection, focus line and colouring below an edit.
    void InvalidateWhatChanged();
    void RunAndSettle(const std::function<void()>& action);

    bool OnKeyDownMessage(uint16_t key);
    void OnCharMessage(char ch);
    void OnMouseDown(ui::Point at, bool shift);
    void OnMouseMove(ui::Point at);
    void OnMouseUp(ui::Point at, bool ctrl);
    void OnScrollMessage(bool vertical, WORD code);
    // Moves (or with copy copies) the selected text to a place, as one undo
    // step.
    void DropSelection(Position at, bool copy);

    Page& page_;
    // The page's own, named as the painting and input code reads them.
    Document& document_;
    EditModel& editor_;

    HFONT lineNumberFont_ = nullptr;
    int fontPx_ = 13;
    int lineHeight_ = 16;
    int charWidth_ = 8;
    int topLine_ = 0;
    int leftPx_ = 0;
    int widestPx_ = 0;      // the widest line painted so far, for the scroll range
    int scrollLines_ = -1;  // the line count the scroll bar shows

    enum class MouseMode { kNone, kSelecting, kDragPending, kDraggingText };
    MouseMode mouseMode_ = MouseMode::kNone;
    Position dropAt_;
    ui::Point dragFrom_;
    ui::Point lastMouse_;  // where a selecting mouse was last seen
    int settleDepth_ = 0;
    bool textChanged_ = false;
    bool scrolled_ = false;
    bool caretShown_ = false;
    std::unique_ptr<ui::FindReplaceDialog> findDialog_;
    // What the last paint showed, so a change repaints only its lines.
    int paintedGutter_ = -1;
    std::pair<Position, Position> paintedSelection_;
    int paintedCaretLine_ = 0;
    std::vector<LexState> paintedStates_;  // start states of the painted lines
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_VIEW_WIN_H
