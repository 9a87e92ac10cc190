/*
 * Checks the layout of a line as plain data, with no window: which pieces it is cut into, what
 * text and colours they carry, which columns a selection covers and which gutter signs show. Look
 * and TestStyle build the input for LayOutLine, while the selection and gutter tests set up a
 * Document, with an EditModel where a selection is needed. Expected token colours are read from
 * the style itself, so the tests check which style is picked and not its colour values.
 */
#include "ui/textedit/line_layout.h"

#include <gtest/gtest.h>

#include "ui/textedit/edit_model.h"

namespace textedit {
namespace {

// The defaults describe a line without runs, line colours, focus or selection, so a case names
// only what it varies.
LineLook Look(std::vector<StyleRun> runs = {}, std::optional<LineColours> colours = {}, bool focus = false,
              std::pair<int, int> selected = {0, 0}) {
    LineLook look;
    look.runs = std::move(runs);
    look.colours = colours;
    look.focusLine = focus;
    look.selected = selected;
    return look;
}

ParserStyle TestStyle() {
    ParserStyle style = BuiltInPreset(1);
    // With the signs off, a tab comes out as spaces only, which the table of cases relies on.
    style.options &= ~kOptShowAllCharacters;
    // Fixed selection colours let a case spell out the expected numbers.
    style.selectionColour = 0x111111;
    style.selectedTextColour = 0x222222;
    return style;
}

// The pieces' column ranges, shown text and colours for a table of lines:
// style runs and the selection's edges cut a line, and each cut piece
// takes the colours of what covers it, the selection first.
TEST(LineLayout, RunsAndSelectionCutALineIntoPiecesOfOneLook) {
    const ParserStyle style = TestStyle();
    const uint32_t ident = style.StyleOf(static_cast<int>(TokenClass::kIdentifier)).text;
    const uint32_t number = style.StyleOf(static_cast<int>(TokenClass::kNumber)).text;
    const uint32_t paper = style.StyleOf(0).background;
    struct Expect {
        int from, to;
        std::string shown;
        uint32_t text, background;
    };
    struct Case {
        std::string_view name;
        std::string_view line;
        LineLook look;
        std::vector<Expect> pieces;
    };
    // Columns of "x\t42": the identifier is 0, the tab 1 and the number 2 to 3. At tab width 4 the
    // tab starts at shown column 1 and fills three cells.
    const std::vector<StyleRun> runs{
        {0, 1, TokenClass::kIdentifier}, {1, 1, TokenClass::kDefault}, {2, 2, TokenClass::kNumber}};
    // The selection {3, 9} splits the number run at 3 and ends with the text at 4. In the line
    // colours case the end of the run still cuts the line, although both pieces get the same
    // colours. The empty line has its line end selected and still yields nothing.
    const Case cases[] = {
        {"plain", "ab", Look(), {{0, 2, "ab", style.StyleOf(0).text, paper}}},
        {"runs", "x\t42", Look(runs), {{0, 1, "x", ident, paper}, {1, 2, "   ", style.StyleOf(0).text, paper},
                                  {2, 4, "42", number, paper}}},
        {"selection inside a run", "x\t42", Look(runs, {}, false, {3, 9}),
         {{0, 1, "x", ident, paper}, {1, 2, "   ", style.StyleOf(0).text, paper}, {2, 3, "4", number, paper},
          {3, 4, "2", 0x222222, 0x111111}}},
        {"line colours win over the tokens", "x1", Look({{0, 1, TokenClass::kIdentifier}}, LineColours{7, 8}),
         {{0, 1, "x", 7, 8}, {1, 2, "1", 7, 8}}},
        {"focus line", "ab", Look({}, {}, true), {{0, 2, "ab", style.StyleOf(0).text, kFocusLineColour}}},
        {"empty line", "", Look({}, {}, false, {0, 1}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pieces = LayOutLine(c.line, c.look, style, 4);
        // Stops the test on a wrong count, because the loop below indexes both lists with i.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i].startColumn, c.pieces[i].from);
            EXPECT_EQ(pieces[i].endColumn, c.pieces[i].to);
            EXPECT_EQ(pieces[i].shown, c.pieces[i].shown);
            EXPECT_EQ(pieces[i].text, c.pieces[i].text);
            EXPECT_EQ(pieces[i].background, c.pieces[i].background);
        }
    }
}

TEST(LineLayout, APieceAfterATabStartsAtItsShownColumnAndShowsSignsOnRequest) {
    ParserStyle style = TestStyle();
    style.options |= kOptShowAllCharacters;
    LineLook look;
    look.runs = {{0, 3, TokenClass::kIdentifier}, {3, 2, TokenClass::kDefault}};
    // The tab starts at shown column 2 and fills two cells, its sign and one space, so the next
    // piece starts at shown column 4.
    const auto pieces = LayOutLine("ab\t c", look, style, 4);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].shown, "ab\xBB ");
    EXPECT_EQ(pieces[1].startDisplay, 4);
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(pieces[1].shown, "\xB7" "c");
}

TEST(LineLayout, SelectedColumnsReachPastTheEndWhereTheLineEndIsSelected) {
    Document doc;
    doc.SetText("one\r\ntwo\r\nthree");
    EditModel edit(doc);
    EXPECT_EQ(SelectedColumns(edit, 0), std::make_pair(0, 0));
    edit.Select({0, 1}, {2, 2});
    EXPECT_EQ(SelectedColumns(edit, 0), std::make_pair(1, 4));
    EXPECT_EQ(SelectedColumns(edit, 1), std::make_pair(0, 4));
    EXPECT_EQ(SelectedColumns(edit, 2), std::make_pair(0, 2));
}

// The bookmark is one sign whether the page set the line mark, the
// bookmark or both; only marks 0 to 9 show a digit.
TEST(LineLayout, GutterShowsTheBookmarkOnceAndDigitsOnlyForMarksZeroToNine) {
    Document doc;
    doc.SetText("a\r\nb\r\nc\r\nd\r\ne");
    doc.SetLineMark(0, kBookmarkLineMark, true);
    doc.SetBookmark(0, true);
    doc.SetLineMark(1, kBookmarkLineMark, true);
    // The higher mark is set first, so the expected 4 shows that the order of setting does not
    // matter.
    doc.SetLineMark(2, 7, true);
    doc.SetLineMark(2, 4, true);
    // Mark 23 is neither the bookmark mark nor a digit, so the line shows no sign.
    doc.SetLineMark(3, 23, true);
    EXPECT_EQ(GutterSignsOf(doc, 0), (GutterSigns{true, std::nullopt}));
    EXPECT_EQ(GutterSignsOf(doc, 1), (GutterSigns{true, std::nullopt}));
    EXPECT_EQ(GutterSignsOf(doc, 2), (GutterSigns{false, 4}));
    EXPECT_EQ(GutterSignsOf(doc, 3), (GutterSigns{}));
    EXPECT_EQ(GutterSignsOf(doc, 4), (GutterSigns{}));
}

}  // namespace
}  // namespace textedit
