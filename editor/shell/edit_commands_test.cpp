/*
 * Runs the editing commands, find and replace, the typing groups and the key chords on a document
 * and edit model without a window. The editing tests set a text, place the caret or a selection,
 * run one command and compare text, caret and selection; several then undo to show how many edits
 * form one step. The chord test uses no document: it passes sets of pressed keys with a context to
 * ShortCutChords and compares the steps it returns.
 */
#include "editor/shell/edit_commands.h"

#include <gtest/gtest.h>

#include "base/ascii.h"
#include "editor/shell/find_replace.h"
#include "editor/shell/key_chords.h"

namespace shell {
namespace {

using textedit::Position;

// The model is built on the document, so document has to stay declared before editor: members are
// constructed in order of declaration. The text is set once both exist.
struct Editor {
    explicit Editor(std::string_view text) : editor(document) { document.SetText(text); }
    textedit::Document document;
    textedit::EditModel editor;
};

TEST(ToggleComment, AddsAndRemovesThePrefixAndWalksDown) {
    struct Case {
        const char* line;
        bool slashes;
        const char* want;
    };
    // Both prefixes come off under either style, and the style matters only where a prefix goes
    // on. A single slash is no prefix, so "/x" becomes ";/x".
    const Case cases[] = {
        {"x", true, "//x"}, {"//x", true, "x"}, {"//x", false, "x"}, {"x", false, ";x"},
        {";x", true, "x"},  {";x", false, "x"}, {"", true, "//"},    {"/x", false, ";/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Editor e(std::string(c.line).append("\r\nnext"));
        e.editor.MoveTo({0, 1});
        ToggleComment(e.editor, c.slashes);
        EXPECT_EQ(e.document.Line(0), c.want);
        EXPECT_EQ(e.editor.Caret(), (Position{1, 0}));
    }
    // With a single line there is nowhere to walk down to, and the caret ends at the start of the
    // same line.
    Editor e("x");
    ToggleComment(e.editor, true);
    EXPECT_EQ(e.editor.Caret(), (Position{0, 0}));
    EXPECT_EQ(CommentStyleCaption("Comment style is", true), "Comment style is //");
    EXPECT_EQ(CommentStyleCaption("Comment style is", false), "Comment style is  ;");
}

TEST(FindNext, FindsSuccessiveAndAdjacentMatchesWithTheCaretAtTheirStart) {
    Editor e("abab ABAB\r\nab");
    // The search starts one column after the caret, so a match under it
    // is not found again.
    ASSERT_TRUE(FindNextMatch(e.editor, "ab"));
    EXPECT_EQ(e.editor.Caret(), (Position{0, 2}));
    EXPECT_EQ(e.editor.SelectedText(), "ab");
    // In "abab ABAB" the matches start at columns 0, 2, 5 and 7. The one at 0 was skipped because
    // the caret stood on it; the upper-case ones count because the search ignores case by default.
    const Position want[] = {{0, 5}, {0, 7}, {1, 0}};
    for (Position at : want) {
        ASSERT_TRUE(FindNextMatch(e.editor, "ab"));
        EXPECT_EQ(e.editor.Caret(), at);
    }
    // The search doesn't wrap round to the top, and a failed one leaves caret and selection on the
    // last match.
    EXPECT_FALSE(FindNextMatch(e.editor, "ab"));
    EXPECT_EQ(e.editor.Caret(), (Position{1, 0}));
    EXPECT_EQ(e.editor.SelectedText(), "ab");

    // Going on one column after the caret, and not after the match, also finds overlapping
    // matches: "aa" at 1 and again at 2.
    Editor overlap("xaaa");
    ASSERT_TRUE(FindNextMatch(overlap.editor, "aa"));
    EXPECT_EQ(overlap.editor.Caret(), (Position{0, 1}));
    ASSERT_TRUE(FindNextMatch(overlap.editor, "aa"));
    EXPECT_EQ(overlap.editor.Caret(), (Position{0, 2}));
    // An empty search text finds nothing.
    EXPECT_FALSE(FindNextMatch(overlap.editor, ""));
}

TEST(Replace, StepsReplaceTheSelectedMatchAndFindTheNextRightAfterIt) {
    Editor e("aaa");
    bool found = false;
    ASSERT_TRUE(FindStep(e.editor, "a", {.matchCase = true}, found));
    EXPECT_EQ(e.editor.Caret(), (Position{0, 1}));  // one column on from the caret at 0
    e.editor.MoveTo({0, 0});
    // The caret is put at the start of the match, with the anchor at its end, just as a find
    // leaves it.
    e.editor.Select({0, 1}, {0, 0});  // the user selected the first "a" by hand
    found = false;
    // Replaces the selected "a" at column 0 and searches from directly behind the new text, so the
    // "a" at column 1 is selected next. Searching one column further, as a plain find does, would
    // skip it.
    ReplaceStep(e.editor, "a", "b", {}, found);
    EXPECT_EQ(e.document.Text(), "baa");
    EXPECT_TRUE(found);
    EXPECT_EQ(e.editor.Caret(), (Position{0, 1}));
    // The second step gives "bba" and selects the last "a"; the third gives "bbb" and finds no
    // more, which clears found.
    ReplaceStep(e.editor, "a", "b", {}, found);
    ReplaceStep(e.editor, "a", "b", {}, found);
    EXPECT_EQ(e.document.Text(), "bbb");
    EXPECT_FALSE(found);
}

TEST(Replace, AllIsOneUndoStepFromTheFirstCharacterAndNeverLoops) {
    Editor e("ab x ab\r\nab");
    // The caret stands behind the first match, so a count of 3 shows that replacing starts at the
    // top of the text and not at the caret.
    e.editor.MoveTo({0, 3});
    bool found = true;
    // The new text contains the search text twice. The count stays at 3 only if searching goes on
    // behind what was just inserted.
    EXPECT_EQ(ReplaceAllMatches(e.editor, "ab", "abab", {}, found), 3);
    EXPECT_EQ(e.document.Text(), "abab x abab\r\nabab");
    EXPECT_FALSE(found);
    EXPECT_EQ(e.editor.Caret(), (Position{0, 3}));
    // One undo must bring back all three places, on both lines.
    e.document.Undo();
    EXPECT_EQ(e.document.Text(), "ab x ab\r\nab");

    Editor words("cat Cat concat");
    // "Cat" fails on case and the end of "concat" on the whole-word rule, which leaves one match.
    EXPECT_EQ(ReplaceAllMatches(words.editor, "cat", "dog", {.matchCase = true, .wholeWord = true}, found), 1);
    EXPECT_EQ(words.document.Text(), "dog Cat concat");
}

TEST(Replace, AllClosesAnOpenTypingGroupFirst) {
    Editor e("x");
    WordUndo typing;
    // Opens a typing group that is left open on purpose, so that the replacement meets it.
    typing.KeyDown(e.document, 'A', false);
    e.editor.TypeCharacter('a');
    bool found = false;
    ReplaceAllMatches(e.editor, "x", "y", {}, found);
    EXPECT_FALSE(e.document.UndoGroupOpen());
    e.document.Undo();
    // Only the replacement is undone and the typed "a" stays. Had both shared one group, the text
    // would be back to "x".
    EXPECT_EQ(e.document.Text(), "ax");
}

TEST(WholeLines, ShiftDeleteCutsTheCaretLineWithItsLineEnd) {
    Editor e("one\r\ntwo\r\nthree");
    e.editor.MoveTo({1, 1});
    EXPECT_EQ(CutLineOrSelection(e.editor), "two\r\n");
    EXPECT_EQ(e.document.Text(), "one\r\nthree");

    e.editor.MoveTo({1, 2});
    // "three" has no line end of its own, yet the clipboard text has one. The line end added for
    // the cut also explains the empty last line that remains.
    EXPECT_EQ(CutLineOrSelection(e.editor), "three\r\n");
    EXPECT_EQ(e.document.Text(), "one\r\n");
    // A single undo takes back both the added line end and the deletion.
    e.document.Undo();
    EXPECT_EQ(e.document.Text(), "one\r\nthree");

    e.editor.Select({0, 1}, {0, 3});
    // A selection is cut exactly as it is, with no line end added.
    EXPECT_EQ(CutLineOrSelection(e.editor), "ne");
    EXPECT_EQ(e.document.Text(), "o\r\nthree");

    e.editor.MoveTo({0, 0});
    DeleteLineOrSelection(e.editor);
    EXPECT_EQ(e.document.Text(), "three");
}

TEST(WholeLines, CtrlInsertCopiesTheCaretLineAndMovesDown) {
    Editor e("one\r\ntwo");
    EXPECT_EQ(CopyLineOrSelection(e.editor), "one\r\n");
    EXPECT_EQ(e.editor.Caret().line, 1);
    e.editor.Select({1, 0}, {1, 2});
    EXPECT_EQ(CopyLineOrSelection(e.editor), "tw");
    // The copied line and the copied selection both leave the text alone.
    EXPECT_EQ(e.document.Text(), "one\r\ntwo");
}

TEST(CaseCommands, ChangeOnlyTheSelection) {
    Editor e("abc Def");
    EXPECT_FALSE(ChangeSelectionCase(e.editor, true));
    // Columns 2 to 6 hold "c De", so the "ab" before and the "f" behind must keep their case.
    e.editor.Select({0, 2}, {0, 6});
    EXPECT_TRUE(ChangeSelectionCase(e.editor, true));
    EXPECT_EQ(e.document.Text(), "abC DEf");
    EXPECT_EQ(e.editor.SelectedText(), "C DE");
    // Works without selecting again because the first change left the text selected.
    EXPECT_TRUE(ChangeSelectionCase(e.editor, false));
    EXPECT_EQ(e.document.Text(), "abc def");
}

TEST(Bookmarks, ToggleAndGoRoundTheText) {
    Editor e("0\r\n1\r\n2\r\n3\r\n4");
    e.editor.MoveTo({2, 0});
    // No line is marked yet, so the caret stays.
    GoToBookmark(e.editor, true);
    EXPECT_EQ(e.editor.Caret().line, 2);
    ToggleBookmark(e.editor);
    EXPECT_TRUE(e.document.HasBookmark(2));
    // The only bookmark is on the caret's own line; the search comes round to it and the caret
    // doesn't move.
    GoToBookmark(e.editor, true);
    EXPECT_EQ(e.editor.Caret().line, 2);
    e.editor.MoveTo({4, 0});
    ToggleBookmark(e.editor);
    e.editor.MoveTo({0, 0});
    ToggleBookmark(e.editor);
    e.editor.MoveTo({3, 0});
    GoToBookmark(e.editor, true);
    EXPECT_EQ(e.editor.Caret().line, 4);
    GoToBookmark(e.editor, true);
    EXPECT_EQ(e.editor.Caret().line, 0);
    GoToBookmark(e.editor, false);
    EXPECT_EQ(e.editor.Caret().line, 4);
    e.editor.MoveTo({2, 0});
    ToggleBookmark(e.editor);
    // Mark and gutter bookmark are checked separately, since the document keeps them apart and a
    // toggle has to clear both.
    EXPECT_FALSE(e.document.HasLineMark(2, kBookmarkMark));
    EXPECT_FALSE(e.document.HasBookmark(2));
    ClearBookmarks(e.document);
    EXPECT_FALSE(e.document.HasLineMark(4, kBookmarkMark));
    e.editor.MoveTo({1, 0});
    GoToBookmark(e.editor, false);
    EXPECT_EQ(e.editor.Caret().line, 1);
}

TEST(Answers, GoToLineAndTheColumnMarker) {
    EXPECT_EQ(ParseLineNumber("12"), 12);
    EXPECT_EQ(ParseLineNumber(""), std::nullopt);
    // The go-to-line answer must be a number from end to end, while the column marker below
    // accepts text after its number but refuses 0.
    EXPECT_EQ(ParseLineNumber("12a"), std::nullopt);
    EXPECT_EQ(ParseLineNumber("x"), std::nullopt);
    EXPECT_EQ(ParseMarkerColumn("80 columns"), 80);
    EXPECT_EQ(ParseMarkerColumn("0"), std::nullopt);
    EXPECT_EQ(ParseMarkerColumn("abc"), std::nullopt);
    Editor e("a\r\nb\r\nc");
    GoToLine(e.editor, 2);
    EXPECT_EQ(e.editor.Caret(), (Position{1, 0}));
    // Past the end of the three lines, the caret goes to the last one, index 2.
    GoToLine(e.editor, 99);
    EXPECT_EQ(e.editor.Caret(), (Position{2, 0}));
}

TEST(WordUndo, EachWordIsUndoneAsOneStep) {
    Editor e("");
    WordUndo typing;
    const auto type = [&](std::string_view text) {
        for (char c : text) {
            // The key comes before the character, so the group is open when the edit happens.
            // Letters are passed in upper case as key codes: a lower-case "n" is 0x6E, which
            // KeyDown would take for a numeric pad key and treat as the end of a word.
            typing.KeyDown(e.document, static_cast<uint16_t>(base::AsciiUpper(c)), false);
            e.editor.TypeCharacter(c);
        }
    };
    type("red blue");
    // The last word has no separator after it, so its group is still open and must be closed
    // before the undo.
    typing.Close(e.document);
    e.document.Undo();
    // The blank was typed while the first group was still open, so it stays with "red" when "blue"
    // is undone.
    EXPECT_EQ(e.document.Text(), "red ");
    e.document.Undo();
    EXPECT_EQ(e.document.Text(), "");
}

TEST(KeyChords, RunInTheTablesOrderOnTheKeysThatAreDown) {
    // Builds the set of keys held down together. A set keeps no order of pressing, so the order of
    // the steps must come from the chord table.
    const auto keys = [](std::initializer_list<uint16_t> codes) {
        KeysDown down;
        for (uint16_t code : codes) down.set(code);
        return down;
    };
    ChordContext editor;
    editor.editorActive = true;
    editor.pageCount = 10;
    editor.currentPage = 1;
    using A = ChordAction;
    struct Case {
        const char* what;
        KeysDown down;
        ChordContext context;
        std::vector<ChordStep> want;
        bool handled;
    };
    // A selection across a line break is what makes Tab indent a block. The one-line selection
    // below must leave Tab unhandled.
    ChordContext block = editor;
    block.selectionHasLineBreak = true;
    block.hasSelection = true;
    ChordContext oneLine = editor;
    oneLine.hasSelection = true;
    ChordContext nine = editor;
    nine.pageCount = 9;
    ChordContext none;
    ChordContext assistant;
    assistant.productionAssistantPage = true;
    assistant.pageCount = 1;
    // kForgetErrorLine is expected wherever an editor page is active, even if no chord matches,
    // and doesn't by itself make the result handled. Its place among the steps follows the table:
    // after kSave, but before kRedo. Digit 0 means page 10 and needs ten pages, selecting the
    // current page does nothing, and with 3 and 5 both down the only step is for page 5.
    const Case cases[] = {
        {"Shift+Delete", keys({vk::kShift, vk::kDelete}), editor, {{A::kCutLine}, {A::kForgetErrorLine}}, true},
        {"Alt+Delete", keys({vk::kMenu, vk::kDelete}), editor, {{A::kDeleteLine}, {A::kForgetErrorLine}}, true},
        {"Tab over lines", keys({vk::kTab}), block, {{A::kBlockIndent}, {A::kForgetErrorLine}}, true},
        {"Shift+Tab over lines", keys({vk::kShift, vk::kTab}), block,
         {{A::kBlockUnindent}, {A::kForgetErrorLine}}, true},
        {"Tab inside a line", keys({vk::kTab}), oneLine, {{A::kForgetErrorLine}}, false},
        {"F2", keys({vk::kF2}), editor, {{A::kSave}, {A::kForgetErrorLine}}, true},
        {"Ctrl+Y", keys({vk::kControl, vk::kY}), editor, {{A::kForgetErrorLine}, {A::kRedo}}, true},
        {"Ctrl+pad minus", keys({vk::kControl, vk::kSubtract}), editor, {{A::kForgetErrorLine}, {A::kUndo}}, true},
        {"Ctrl+U", keys({vk::kControl, vk::kU}), oneLine, {{A::kForgetErrorLine}, {A::kUpperCase}}, true},
        {"Ctrl+L without selection", keys({vk::kControl, vk::kL}), editor, {{A::kForgetErrorLine}}, false},
        {"Ctrl+Tab over lines", keys({vk::kControl, vk::kTab}), block,
         {{A::kForgetErrorLine}, {A::kNextPage}}, true},
        {"Ctrl+Shift+Tab", keys({vk::kControl, vk::kShift, vk::kTab}), none, {{A::kPreviousPage}}, true},
        {"Alt+Left", keys({vk::kMenu, vk::kLeft}), none, {{A::kPreviousPage}}, true},
        {"Alt+F4", keys({vk::kMenu, vk::kF4}), editor, {{A::kForgetErrorLine}, {A::kQuit}}, true},
        {"F4", keys({vk::kF4}), editor, {{A::kForgetErrorLine}, {A::kClosePage}}, true},
        {"F4 without pages", keys({vk::kF4}), none, {}, false},
        {"Ctrl+0 with ten pages", keys({vk::kControl, vk::kDigit0}), editor,
         {{A::kForgetErrorLine}, {A::kSelectPage, 10}}, true},
        {"Ctrl+0 with nine pages", keys({vk::kControl, vk::kDigit0}), nine, {{A::kForgetErrorLine}}, false},
        {"Ctrl+1 on page 1", keys({vk::kControl, vk::kDigit0 + 1}), editor, {{A::kForgetErrorLine}}, false},
        {"Ctrl+3 and Ctrl+5", keys({vk::kControl, vk::kDigit0 + 5, vk::kDigit0 + 3}), editor,
         {{A::kForgetErrorLine}, {A::kSelectPage, 5}}, true},
        {"Ctrl+Alt+2", keys({vk::kControl, vk::kMenu, vk::kDigit0 + 2}), editor, {{A::kForgetErrorLine}}, false},
        {"Escape on the assistant", keys({vk::kEscape}), assistant, {{A::kStopThumbnails}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChordResult result = ShortCutChords(c.down, c.context);
        EXPECT_EQ(result.steps, c.want);
        EXPECT_EQ(result.handled, c.handled);
        // Keys that match no chord still count as looked at, which sets them apart from the
        // ignored ones below.
        EXPECT_TRUE(result.counted);
    }
    // An open member list keeps the chords from running: F2 gives neither kSave nor
    // kForgetErrorLine, and the result is not counted.
    ChordContext listOpen = editor;
    listOpen.memberListOpen = true;
    const ChordResult ignored = ShortCutChords(keys({vk::kF2}), listOpen);
    EXPECT_TRUE(ignored.steps.empty());
    EXPECT_FALSE(ignored.counted);
}

}  // namespace
}  // namespace shell
