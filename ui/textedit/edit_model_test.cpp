/*
 * Drives an EditModel over a real Document and compares the resulting text, caret and selection
 * with literal values. A test usually builds a Fixture, places the caret with MoveTo or a range
 * with Select, issues editing calls and checks both doc and edit. Positions are {line, column},
 * both counted from 0, and line ends in the texts are "\r\n". Steps within one test build on each
 * other, so an expectation holds only for the edits and undos that ran before it.
 */
#include "ui/textedit/edit_model.h"

#include <gtest/gtest.h>

namespace textedit {
namespace {

// edit is built from doc, so doc has to stay declared first: members are constructed in
// declaration order and destroyed in reverse. The text is set in the constructor body, when edit
// is already attached.
struct Fixture {
    explicit Fixture(std::string_view text) { doc.SetText(text); }
    Document doc;
    EditModel edit{doc};
};

TEST(EditModel, NewLineKeepsTheIndentUpToTheCaret) {
    Fixture f("    if a\r\n  x");
    // Four blanks and "if a" make 8 characters, so column 8 is the line end and the new line
    // receives the whole indent of four.
    f.edit.MoveTo({0, 8});
    f.edit.NewLine();
    EXPECT_EQ(f.doc.Text(), "    if a\r\n    \r\n  x");
    EXPECT_EQ(f.edit.Caret(), (Position{1, 4}));

    f.edit.MoveTo({2, 1});  // inside the indent: only what lies left of the caret
    f.edit.NewLine();
    EXPECT_EQ(f.doc.Line(3), "  x");  // " " of the indent, then the rest " x"
    EXPECT_EQ(f.doc.Line(2), " ");

    f.edit.options.autoIndent = false;
    f.edit.MoveTo({0, 8});
    f.edit.NewLine();
    EXPECT_EQ(f.edit.Caret(), (Position{1, 0}));
}

TEST(EditModel, TabGoesToTheNextStopOrUnderTheNextWordAbove) {
    struct Case {
        bool smart;
        Position caret;
        std::string_view want;
    };
    // The word "foo" starts at column 4 of the line above, so the smart cases insert 4 blanks from
    // column 0 and 3 from column 1.
    const Case cases[] = {
        {false, {1, 0}, "  b"},   // tab stops every 2 columns
        {false, {1, 1}, "b "},    // from column 1 to 2
        {true, {1, 0}, "    b"},  // under "foo" of "set foo  bar"
        {true, {1, 1}, "b   "},   // from column 1 to column 4: "foo"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        Fixture f("set foo  bar\r\nb");
        f.edit.options.smartTab = c.smart;
        f.edit.MoveTo(c.caret);
        f.edit.Tab();
        // Only the first characters, as many as want has, are compared; the rest of the line is
        // not checked.
        EXPECT_EQ(f.doc.Line(1).substr(0, c.want.size()), c.want);
    }
}

TEST(EditModel, BlockIndentAndUnindentTheSelectedLinesAsOneStep) {
    Fixture f("a\r\n b\r\n\r\nc\r\nd");
    f.edit.Select({0, 0}, {4, 0});  // reaches only the start of "d"
    f.edit.BlockIndent(2);
    EXPECT_EQ(f.doc.Text(), "  a\r\n   b\r\n\r\n  c\r\nd");
    f.edit.BlockUnindent(2);
    EXPECT_EQ(f.doc.Text(), "a\r\n b\r\n\r\nc\r\nd");
    f.edit.BlockUnindent(2);  // takes what blanks there are
    EXPECT_EQ(f.doc.Text(), "a\r\nb\r\n\r\nc\r\nd");
    // Only the last unindent comes back: the single blank before "b".
    f.edit.Undo();
    EXPECT_EQ(f.doc.Text(), "a\r\n b\r\n\r\nc\r\nd");
    f.edit.Undo();
    f.edit.Undo();
    EXPECT_EQ(f.doc.Text(), "a\r\n b\r\n\r\nc\r\nd");
    // Three block edits took three undos, and the text set by the Fixture does not count as a
    // step.
    EXPECT_FALSE(f.doc.CanUndo());

    Fixture tab("\tx\r\n  y");
    // One tab is removed as a whole for an amount of 2, as are the two blanks before "y". The
    // selection began behind the tab, so its start moves from column 1 to 0.
    tab.edit.Select({0, 1}, {1, 1});
    tab.edit.BlockUnindent(2);
    EXPECT_EQ(tab.doc.Text(), "x\r\ny");
    EXPECT_EQ(tab.edit.SelectionStart(), (Position{0, 0}));
}

TEST(EditModel, TypingPastTheLineEndFillsWithBlanks) {
    Fixture f("ab\r\nlonger line");
    f.edit.MoveTo({1, 8});
    f.edit.MoveUp(false);
    EXPECT_EQ(f.edit.Caret(), (Position{0, 8}));
    f.edit.TypeCharacter('z');
    // The line held 2 characters, so 6 blanks fill columns 2 to 7 and the letter lands in column
    // 8.
    EXPECT_EQ(f.doc.Line(0), "ab      z");
    f.edit.Undo();
    EXPECT_EQ(f.doc.Line(0), "ab");  // the blanks and the letter are one step
}

TEST(EditModel, OverwriteReplacesTheCharacterUnderTheCaret) {
    Fixture f("abc");
    f.edit.options.overwrite = true;
    f.edit.MoveTo({0, 1});
    f.edit.TypeCharacter('X');
    f.edit.TypeCharacter('Y');
    // X and Y replace "b" and "c"; at the line end there is nothing to replace, so Z is appended.
    // The undo below takes back Z alone.
    f.edit.TypeCharacter('Z');
    EXPECT_EQ(f.doc.Text(), "aXYZ");
    f.edit.Undo();
    EXPECT_EQ(f.doc.Text(), "aXY");
}

TEST(EditModel, DeletingJoinsLinesAndRemovesSelections) {
    Fixture f("ab\r\ncd");
    f.edit.MoveTo({1, 0});
    f.edit.Backspace();
    EXPECT_EQ(f.doc.Text(), "abcd");
    EXPECT_EQ(f.edit.Caret(), (Position{0, 2}));
    f.edit.DeleteForward();
    EXPECT_EQ(f.doc.Text(), "abd");
    f.edit.SetSelectionOffsets(1, 1);
    EXPECT_EQ(f.edit.SelectedText(), "b");
    // With "b" selected, Backspace removes the selection and leaves the "a" before it alone.
    f.edit.Backspace();
    EXPECT_EQ(f.doc.Text(), "ad");
    f.edit.MoveTo({0, 0});
    f.edit.Backspace();  // at the very start: nothing
    EXPECT_EQ(f.doc.Text(), "ad");
}

TEST(EditModel, ReplaceSelectionIsOneUndoStep) {
    Fixture f("hello world");
    f.edit.Select({0, 6}, {0, 11});
    f.edit.ReplaceSelection("there\r\nfriend");
    EXPECT_EQ(f.doc.Text(), "hello there\r\nfriend");
    EXPECT_EQ(f.edit.Caret(), (Position{1, 6}));
    f.edit.Undo();
    EXPECT_EQ(f.doc.Text(), "hello world");
    f.edit.Redo();
    EXPECT_EQ(f.doc.Text(), "hello there\r\nfriend");
}

TEST(EditModel, SelectionOffsetsCountLineEnds) {
    Fixture f("ab\r\ncd");
    f.edit.SelectAll();
    EXPECT_EQ(f.edit.SelectionStartOffset(), 0);
    EXPECT_EQ(f.edit.SelectionLength(), 6);
    EXPECT_EQ(f.edit.SelectedText(), "ab\r\ncd");
    f.edit.SetSelectionOffsets(4, 1);
    EXPECT_EQ(f.edit.SelectionStart(), (Position{1, 0}));
    EXPECT_EQ(f.edit.SelectedText(), "c");
}

TEST(EditModel, WordMovesAndDeletePreviousWord) {
    Fixture f("obj.move  (12)");
    f.edit.MoveTo({0, 14});
    f.edit.MoveWordLeft(false);
    EXPECT_EQ(f.edit.Caret().column, 13);  // ")"
    // Column 8 is right behind "move", so columns 4 to 7 go while the "." and both blanks stay.
    f.edit.MoveTo({0, 8});
    f.edit.DeletePreviousWord();
    EXPECT_EQ(f.doc.Text(), "obj.  (12)");
    f.edit.MoveTo({0, 0});
    f.edit.MoveWordRight(false);
    // The move stops at the "." in column 3, as punctuation ends a word.
    EXPECT_EQ(f.edit.Caret().column, 3);
}

}  // namespace
}  // namespace textedit

namespace textedit {
namespace {

TEST(EditModel, CaretFollowsChangesMadeElsewhere) {
    Fixture f("a\r\nb\r\nc\r\nd");
    // The anchor is {1, 1} and the caret {3, 1}; the edits that follow go straight to doc, so edit
    // has to adjust both by itself.
    f.edit.Select({1, 1}, {3, 1});
    f.doc.Insert({0, 0}, "x\r\ny\r\n");  // two lines above both ends
    EXPECT_EQ(f.edit.Anchor(), (Position{3, 1}));
    EXPECT_EQ(f.edit.Caret(), (Position{5, 1}));
    f.doc.Delete({4, 0}, {5, 1});  // the caret's line goes: it stays on the line left
    EXPECT_EQ(f.edit.Caret(), (Position{4, 1}));
    f.doc.SetText("short");
    EXPECT_EQ(f.edit.Caret().line, 0);
    f.edit.TypeCharacter('!');  // still a place in the text
    EXPECT_EQ(f.doc.Line(0), "s!hort");  // the caret kept its column
}

TEST(EditModel, SelectWordAt) {
    Fixture f("obj.move_to (x)");
    // The underscore belongs to the word, the "." does not.
    f.edit.SelectWordAt({0, 6});
    EXPECT_EQ(f.edit.SelectedText(), "move_to");
    f.edit.SelectWordAt({0, 3});  // right behind "obj"
    EXPECT_EQ(f.edit.SelectedText(), "obj");
    f.edit.SelectWordAt({0, 12});  // on "(" after a blank: nothing changes
    EXPECT_EQ(f.edit.SelectedText(), "obj");
}

}  // namespace
}  // namespace textedit
