// The editor page's window under wine: a script opened, typed into, undone,
// searched, scrolled, marked, and its screenshot written.
#include "ui/textedit/view_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ui/harness/harness_win.h"
#include "ui/model/shortcut.h"
#include "ui/textedit/script_file.h"
#include "ui/win/form_win.h"

namespace textedit {
namespace {

using ui::harness::PumpUntilIdle;
namespace vk = ui::vk;

const std::string kSample = std::string(ORBELIN_TEXTEDIT_TESTDATA) + "/sample.pq";

KeywordTable TestKeywords() {
    KeywordTable keywords;
    keywords.Add("if", TokenClass::kInstruction);
    keywords.Add("endif", TokenClass::kInstruction);
    keywords.Add("while", TokenClass::kInstruction);
    keywords.Add("proc", TokenClass::kInstruction);
    keywords.Add("endproc", TokenClass::kInstruction);
    keywords.Add("Mesh", TokenClass::kObject);
    keywords.AddNameParts("mesh.position.x.get", TokenClass::kProperty);
    return keywords;
}

class ViewFixture : public testing::Test {
protected:
    void SetUp() override {
        parser_.SetKeywords(TestKeywords());
        page_ = std::make_unique<Page>(&parser_);
        PageOptions options = page_->Options();
        options.rightMargin = 60;
        options.tabWidth = 2;
        page_->SetOptions(options);

        ui::Form::CreateArgs f;
        f.className = "TOrbelinTestScriptView";
        f.caption = "Script view";
        f.clientSize = {560, 360};
        form_ = std::make_unique<ui::Form>(f);
        View::CreateArgs v;
        v.align = ui::Align::Client;
        v.page = page_.get();
        view_ = &form_->Add<View>(v);
        view_->onChange = [this](const ViewChange& change) { changes_.push_back(change); };
        form_->Show();
        view_->SetFocus();
        PumpUntilIdle();
    }
    void TearDown() override {
        form_.reset();
        PumpUntilIdle();
    }

    // The client point of a text position, as the view paints it.
    ui::Point PointOf(Position at) {
        view_->editor().MoveTo(at);
        return view_->CaretPoint();
    }

    Parser parser_;
    std::unique_ptr<Page> page_;
    std::unique_ptr<ui::Form> form_;
    View* view_ = nullptr;
    std::vector<ViewChange> changes_;
};

TEST_F(ViewFixture, TypingUndoFindMarksAndAScreenshot) {
    Document& doc = view_->document();
    ASSERT_TRUE(LoadTextFile(base::RealFileSystem(), doc, kSample)) << kSample;
    ASSERT_EQ(doc.LineCount(), 20);  // the last line end starts an empty line
    view_->SetTopLine(0);

    // A click right of the end of the first statement puts the caret there.
    const ui::Point end = PointOf({8, 28});
    view_->editor().MoveTo({0, 0});
    ui::harness::ClickAt(view_->Handle(), end.x + 1, end.y + view_->LineHeight() / 2);
    PumpUntilIdle();
    EXPECT_EQ(view_->editor().Caret(), (Position{8, 28}));

    changes_.clear();
    ui::harness::PressKey(view_->Handle(), vk::kReturn);
    ui::harness::TypeText(view_->Handle(), "if ok");
    PumpUntilIdle();
    EXPECT_EQ(doc.Line(9), "  if ok");  // auto indent from the line above
    ASSERT_FALSE(changes_.empty());
    EXPECT_TRUE(changes_.back().textChanged);

    // Each key was one undo step: Ctrl+Z takes back the last letter, the
    // shell's undo message the one before; redo brings it back.
    ui::harness::PressKey(view_->Handle(), 'Z', {.ctrl = true});
    PumpUntilIdle();
    EXPECT_EQ(doc.Line(9), "  if o");
    EXPECT_TRUE(SendMessageA(view_->Handle(), EM_CANUNDO, 0, 0));
    SendMessageA(view_->Handle(), EM_UNDO, 0, 0);
    EXPECT_EQ(doc.Line(9), "  if ");
    EXPECT_EQ(SendMessageA(view_->Handle(), kMsgCanRedo, 0, 0), 1);
    SendMessageA(view_->Handle(), kMsgRedo, 0, 0);
    EXPECT_EQ(doc.Line(9), "  if o");

    // Ctrl+Backspace is reported as the "delete previous word" command.
    std::vector<EditorCommand> commands;
    view_->onCommandRecognised = [&](EditorCommand c) { commands.push_back(c); };
    ui::harness::PressKey(view_->Handle(), vk::kBack, {.ctrl = true});
    PumpUntilIdle();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), EditorCommand::kDeletePreviousWord);
    EXPECT_EQ(doc.Line(9), "  if ");

    // Find selects the match and a second search finds the next one.
    view_->editor().MoveTo({0, 0});
    ASSERT_TRUE(view_->FindNext("count", {.matchCase = true}));
    EXPECT_EQ(view_->editor().SelectionStart(), (Position{8, 3}));
    EXPECT_EQ(view_->editor().SelectedText(), "count");
    EXPECT_TRUE(view_->FindNext("count", {.matchCase = true}));
    EXPECT_EQ(view_->editor().SelectionStart(), (Position{13, 6}));
    EXPECT_FALSE(view_->FindNext("no such text", {}));
    EXPECT_EQ(view_->editor().SelectionStart(), (Position{13, 6}));  // left as it was

    // The block indent messages of the shell: columns, and columns less one.
    view_->editor().Select({10, 0}, {11, 3});
    SendMessageA(view_->Handle(), kMsgBlockIndent, 2, 0);
    EXPECT_EQ(doc.Line(10), "    $name = \"Mesh: ; not a comment\"");
    EXPECT_EQ(doc.Line(11), "    !ratio = 1.5 / 3");
    SendMessageA(view_->Handle(), kMsgBlockUnindent, 1, 0);
    EXPECT_EQ(doc.Line(11), "  !ratio = 1.5 / 3");

    // A bookmark with its line mark, another mark and the error line.
    doc.SetBookmark(3, true);
    doc.SetLineMark(3, 13, true);
    doc.SetLineMark(5, 2, true);
    doc.SetLineColours(12, LineColours{0xFFFFFF, 0x0000C0});
    view_->SetShowFocusLine(true);
    view_->editor().Select({8, 3}, {8, 8});
    view_->Invalidate();
    PumpUntilIdle();

    const std::string shot = std::string(ORBELIN_SCREENSHOT_DIR) + "/textedit_view.png";
    ASSERT_TRUE(ui::harness::SaveScreenshot(form_->Handle(), shot));
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(std::filesystem::path(shot.substr(2)), error), 1000u);
}

TEST_F(ViewFixture, ScrollingIsReportedAndFollowsTheCaret) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    view_->document().SetText(text);
    changes_.clear();
    ui::harness::PressKey(view_->Handle(), vk::kEnd, {.ctrl = true});
    PumpUntilIdle();
    EXPECT_EQ(view_->editor().Caret().line, 300);
    EXPECT_GT(view_->TopLine(), 250);
    EXPECT_LE(view_->TopLine(), 300);
    ASSERT_FALSE(changes_.empty());
    EXPECT_TRUE(changes_.back().viewScrolled);
    EXPECT_FALSE(changes_.back().textChanged);

    // Go to line: a caret moved by the shell is scrolled into view.
    view_->editor().MoveTo({10, 0});
    EXPECT_EQ(view_->TopLine(), 10);
    view_->editor().MoveTo({300, 0});
    EXPECT_GT(view_->TopLine(), 250);

    // Selecting with the mouse held below the view scrolls on by itself.
    view_->SetTopLine(0);
    view_->editor().MoveTo({0, 0});
    const LPARAM inside = MAKELPARAM(60, 5);
    const LPARAM below = MAKELPARAM(60, view_->ClientSize().height + 5);
    SendMessageA(view_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageA(view_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, below);
    const int firstTop = view_->TopLine();
    EXPECT_TRUE(ui::harness::PumpUntil([&] { return view_->TopLine() > firstTop + 3; }, 3000));
    SendMessageA(view_->Handle(), WM_LBUTTONUP, 0, below);
    const int stoppedAt = view_->TopLine();
    EXPECT_EQ(view_->editor().Anchor().line, 0);
    EXPECT_GT(view_->editor().Caret().line, stoppedAt);
    PumpUntilIdle();
    EXPECT_EQ(view_->TopLine(), stoppedAt);  // the button is up: no more scrolling
    view_->editor().MoveTo({300, 0});

    // The wheel scrolls without moving the caret.
    const int top = view_->TopLine();
    SendMessageA(view_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(view_->TopLine(), top - 3);
    EXPECT_EQ(view_->editor().Caret().line, 300);

    // The clipboard messages: copy a line, paste it at the top.
    view_->editor().Select({5, 0}, {6, 0});
    SendMessageA(view_->Handle(), WM_COPY, 0, 0);
    view_->editor().MoveTo({0, 0});
    SendMessageA(view_->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(view_->document().Line(0), "line 5");
    EXPECT_EQ(view_->document().Line(1), "line 0");
    EXPECT_EQ(view_->TopLine(), 0);  // the caret moved to the top came into view
}

TEST_F(ViewFixture, DraggingTheSelectionMovesItAsOneUndoStep) {
    Document& doc = view_->document();
    doc.SetText("alpha beta\r\ngamma");
    view_->editor().Select({0, 0}, {0, 5});
    const ui::Point from = PointOf({0, 2});
    const ui::Point to = PointOf({1, 5});
    view_->editor().Select({0, 0}, {0, 5});
    const int mid = view_->LineHeight() / 2;
    ui::harness::DragAt(view_->Handle(), from.x, from.y + mid, to.x, to.y + mid);
    PumpUntilIdle();
    EXPECT_EQ(doc.Line(0), " beta");
    EXPECT_EQ(doc.Line(1), "gammaalpha");
    EXPECT_EQ(view_->editor().SelectedText(), "alpha");
    view_->editor().Undo();
    EXPECT_EQ(doc.Text(), "alpha beta\r\ngamma");
}

TEST_F(ViewFixture, TheShellRunsKeyboardCommandsOnTheView) {
    Document& doc = view_->document();
    doc.SetText("one\r\ntwo\r\nthree");
    view_->editor().MoveTo({1, 2});
    std::vector<EditorCommand> seen;
    view_->onCommandRecognised = [&](EditorCommand c) { seen.push_back(c); };
    // Shift+Delete without a selection: the caret line with its line end
    // is cut.
    view_->ExecuteCommand({EditorCommand::kLineStart});
    view_->ExecuteCommand({EditorCommand::kDown, true});
    SendMessageA(view_->Handle(), WM_CUT, 0, 0);
    EXPECT_EQ(doc.Text(), "one\r\nthree");
    EXPECT_EQ(seen, (std::vector<EditorCommand>{EditorCommand::kLineStart, EditorCommand::kDown}));
    view_->editor().MoveTo({0, 0});
    SendMessageA(view_->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(doc.Text(), "two\r\none\r\nthree");

    // Insert switches to overwriting.
    view_->editor().MoveTo({0, 0});
    ui::harness::PressKey(view_->Handle(), vk::kInsert);
    ui::harness::TypeText(view_->Handle(), "TW");
    PumpUntilIdle();
    EXPECT_EQ(doc.Line(0), "TWo");
}

TEST_F(ViewFixture, TheOwnFindDialogSearchesAndKeepsTheSearchText) {
    view_->document().SetText("Red green\r\nred RED");
    view_->editor().Select({0, 4}, {0, 9});
    view_->ShowFindDialog();
    PumpUntilIdle();
    HWND dialog = view_->FindDialog()->Handle();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ui::harness::WindowText(GetDlgItem(dialog, 0x480)), "green");  // the selection

    SetWindowTextA(GetDlgItem(dialog, 0x480), "red");
    view_->editor().MoveTo({0, 1});
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // Find Next
    PumpUntilIdle();
    EXPECT_EQ(view_->page().searchText, "red");
    EXPECT_EQ(view_->editor().SelectionStart(), (Position{1, 0}));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    PumpUntilIdle();
    EXPECT_EQ(view_->editor().SelectionStart(), (Position{1, 4}));  // no match case

    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpUntilIdle();
    EXPECT_EQ(view_->FindDialog()->Handle(), nullptr);
}

// Pixels of a colour on one row of the view as the screen shows it.
int PixelsOnRow(View& view, int row, COLORREF colour) {
    HDC dc = GetDC(view.Handle());
    int count = 0;
    const int top = row * view.LineHeight();
    for (int y = top; y < top + view.LineHeight(); ++y)
        for (int x = 0; x < 300; ++x) count += GetPixel(dc, x, y) == colour ? 1 : 0;
    ReleaseDC(view.Handle(), dc);
    return count;
}

TEST_F(ViewFixture, AnEditRepaintsTheLinesItRecolouredAndTheSelection) {
    view_->document().SetText("x\r\nwhile endif while\r\nendif");
    const COLORREF comment = view_->Style().StyleOf(static_cast<int>(TokenClass::kBlockComment)).text;
    const COLORREF selection = view_->Style().selectionColour;
    PumpUntilIdle();
    EXPECT_EQ(PixelsOnRow(*view_, 2, comment), 0);

    // Opening a block comment on the first line colours the lines below.
    view_->editor().MoveTo({0, 0});
    ui::harness::TypeText(view_->Handle(), "/*");
    PumpUntilIdle();
    EXPECT_GT(PixelsOnRow(*view_, 2, comment), 20);
    ui::harness::PressKey(view_->Handle(), 'Z', {.ctrl = true});
    ui::harness::PressKey(view_->Handle(), 'Z', {.ctrl = true});
    PumpUntilIdle();
    EXPECT_EQ(view_->document().Line(0), "x");
    EXPECT_EQ(PixelsOnRow(*view_, 2, comment), 0);

    // A bookmark set by the shell shows without a word to the view.
    const COLORREF bookmark = RGB(0, 0, 200);
    EXPECT_EQ(PixelsOnRow(*view_, 1, bookmark), 0);
    view_->document().SetBookmark(1, true);
    PumpUntilIdle();
    EXPECT_GT(PixelsOnRow(*view_, 1, bookmark), 20);

    // A selection made by the shell shows at once.
    view_->editor().SetSelectionOffsets(3, 5);
    PumpUntilIdle();
    EXPECT_GT(PixelsOnRow(*view_, 1, selection), 20);
    view_->editor().MoveTo({0, 0});
    PumpUntilIdle();
    EXPECT_EQ(PixelsOnRow(*view_, 1, selection), 0);

    // Shift+Down selects into the next line; a click elsewhere clears it.
    ui::harness::PressKey(view_->Handle(), vk::kDown, {.shift = true});
    PumpUntilIdle();
    EXPECT_GT(PixelsOnRow(*view_, 0, selection), 20);
    const ui::Point elsewhere = PointOf({2, 2});
    view_->editor().Select({0, 0}, {1, 0});
    ui::harness::ClickAt(view_->Handle(), elsewhere.x, elsewhere.y + 2);
    PumpUntilIdle();
    EXPECT_EQ(PixelsOnRow(*view_, 0, selection), 0);
}

TEST_F(ViewFixture, APrintoutHasItsHeaderNumberedLinesAndFooter) {
    view_->document().SetText("first line\r\nsecond line\r\nthird");
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 400, 300};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    const auto pages = view_->LayOutPrint(dc, {400, 300}, "demo.pq", false);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].headerLeft, "demo.pq");
    EXPECT_FALSE(pages[0].headerRight.empty());  // the date
    EXPECT_EQ(pages[0].footer, "Page 1");
    ASSERT_EQ(pages[0].lines.size(), 3u);
    EXPECT_EQ(pages[0].lines[2], (PrintLine{3, "third"}));

    view_->editor().Select({1, 0}, {1, 6});
    const auto selection = view_->LayOutPrint(dc, {400, 300}, "demo.pq", true);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].lines, (std::vector<PrintLine>{{2, "second"}}));

    // Something dark is drawn in the header row and none below the footer.
    view_->PaintPrintPage(dc, pages[0], {10, 10, 380, 260});
    int dark = 0;
    for (int x = 10; x < 390; ++x)
        for (int y = 10; y < 24; ++y) dark += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(dark, 10);
    for (int x = 0; x < 400; x += 3) EXPECT_EQ(GetPixel(dc, x, 290), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Two pages share one parser and a second view shows the first page: an
// edit through one view shows in the other, and a change of the parser's
// look repaints every view of every page that uses it.
TEST_F(ViewFixture, ViewsShareAPageAndAParserChangeRepaintsEveryEditor) {
    Page other(&parser_);
    View::CreateArgs args;
    args.bounds = {0, 200, 560, 160};
    args.page = &other;
    View& second = form_->Add<View>(args);
    args.bounds = {280, 0, 280, 160};
    args.page = page_.get();
    View& sameText = form_->Add<View>(args);
    view_->document().SetText("while x\r\nendif");
    other.document().SetText("while y");
    PumpUntilIdle();

    view_->editor().MoveTo({1, 5});
    ui::harness::TypeText(view_->Handle(), "!");
    PumpUntilIdle();
    EXPECT_EQ(sameText.document().Line(1), "endif!");
    EXPECT_EQ(other.document().Line(0), "while y");

    const COLORREF paper = RGB(10, 200, 30);
    EXPECT_EQ(PixelsOnRow(second, 0, paper), 0);
    ParserStyle look = parser_.Style();
    for (TokenStyle& token : look.classes) token.background = paper;
    parser_.SetStyle(look);
    PumpUntilIdle();
    EXPECT_GT(PixelsOnRow(*view_, 0, paper), 20);
    EXPECT_GT(PixelsOnRow(second, 0, paper), 20);

    // Switching a page to a parser without the words stops the colouring of
    // that page alone.
    Parser plain(look);
    other.SetParser(&plain);
    EXPECT_EQ(other.lexer().RunsOf(0).front().tokenClass, TokenClass::kIdentifier);
    EXPECT_EQ(page_->lexer().RunsOf(0).front().tokenClass, TokenClass::kInstruction);
    other.SetParser(nullptr);
    form_->Destroy(second);
    form_->Destroy(sameText);
}

TEST_F(ViewFixture, CtrlJExpandsACodeTemplateUnlessTheShellCancelsIt) {
    TemplateStore templates;
    templates.Load({"[abs | absolute value]", "abs (|)"});
    page_->templates = &templates;
    std::vector<std::string> offered;
    view_->onTemplate = [&](std::string& text) {
        offered.push_back(text);
        if (view_->editor().Caret().line == 1) text.clear();  // the shell says no here
    };
    view_->document().SetText("  x = abs\r\n; abs");
    view_->editor().MoveTo({0, 9});
    ui::harness::PressKey(view_->Handle(), 'J', {.ctrl = true});
    PumpUntilIdle();
    EXPECT_EQ(view_->document().Line(0), "  x = abs ()");
    EXPECT_EQ(view_->editor().Caret(), (Position{0, 11}));
    view_->editor().MoveTo({1, 5});
    ui::harness::PressKey(view_->Handle(), 'J', {.ctrl = true});
    PumpUntilIdle();
    EXPECT_EQ(view_->document().Line(1), "; abs");
    EXPECT_EQ(offered, (std::vector<std::string>{"abs ()", "abs ()"}));
    // Undo takes the whole expansion back.
    view_->editor().MoveTo({0, 0});
    SendMessageA(view_->Handle(), EM_UNDO, 0, 0);
    EXPECT_EQ(view_->document().Line(0), "  x = abs");
}

// Script columns line up: narrow and wide letters take the same room, also
// where the preset's face is missing and the system substitutes one.
TEST_F(ViewFixture, TheTextIsDrawnInAFixedPitchFont) {
    for (const char* face : {"Courier New", "No Such Face"}) {
        SCOPED_TRACE(face);
        ParserStyle look = parser_.Style();
        look.fontName = face;
        parser_.SetStyle(look);
        view_->document().SetText("iiiiiiii\r\nWWWWWWWW\r\n........");
        const int narrow = PointOf({0, 8}).x;
        EXPECT_EQ(PointOf({1, 8}).x, narrow);
        EXPECT_EQ(PointOf({2, 8}).x, narrow);
        EXPECT_GT(narrow, PointOf({0, 0}).x + 8 * 4);
    }
}

}  // namespace
}  // namespace textedit
