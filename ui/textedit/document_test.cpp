/*
 * Exercises Document through its public calls and compares the results with texts, positions and
 * offsets worked out by hand. Each test builds its own Document and fills it with SetText, which
 * also gives a clean start for undo, marks and the modified flag. The edits that follow are
 * checked by reading the text back, by stepping through undo and redo, or by looking at what a
 * recording watcher was told. One test makes random edits instead and takes its expected positions
 * from the saved text itself.
 */
#include "ui/textedit/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace textedit {
namespace {

// Keeps the notices in the order they arrive, so a test can compare both their number and their
// line ranges. The document does not own it, so a test has to remove it before it goes out of
// scope.
struct RecordingWatcher : DocumentWatcher {
    std::vector<DocumentChange> changes;
    int updatesEnded = 0;
    void LinesChanged(const DocumentChange& change) override { changes.push_back(change); }
    void UpdateEnded() override { ++updatesEnded; }
    std::vector<std::pair<int, int>> looks;
    void LineLooksChanged(int firstLine, int lastLine) override { looks.emplace_back(firstLine, lastLine); }
};

TEST(Document, ReadsEveryLineEndAndWritesCrLf) {
    Document doc;
    // Four line ends of three kinds give five lines, the last one empty because the text ends with
    // a break. Written back, four letters and four CR LF pairs make 12 bytes, although only 10
    // were read.
    doc.SetText("a\r\nb\nc\rd\r\n");
    ASSERT_EQ(doc.LineCount(), 5);
    EXPECT_EQ(doc.Line(2), "c");
    EXPECT_EQ(doc.Line(4), "");
    EXPECT_EQ(doc.Text(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(doc.TextLength(), 12);
    EXPECT_FALSE(doc.Modified());
}

TEST(Document, InsertsAndDeletesAcrossLines) {
    Document doc;
    doc.SetText("one\r\ntwo");
    EXPECT_EQ(doc.Insert({0, 1}, "X\r\nY"), (Position{1, 1}));
    EXPECT_EQ(doc.Text(), "oX\r\nYne\r\ntwo");
    // What stays is the "o" before the start and the "wo" after the end, joined into one line.
    doc.Delete({0, 1}, {2, 1});
    EXPECT_EQ(doc.Text(), "owo");
    EXPECT_EQ(doc.TextRange({0, 0}, {0, 2}), "ow");
}

TEST(Document, OffsetsCountLineEndsAsTwo) {
    Document doc;
    doc.SetText("ab\r\ncde\r\n\r\nf");
    struct Case {
        Position at;
        int64_t offset;
    };
    const Case cases[] = {{{0, 0}, 0}, {{0, 2}, 2}, {{1, 0}, 4}, {{1, 3}, 7}, {{2, 0}, 9}, {{3, 1}, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(doc.OffsetOf(c.at), c.offset);
        EXPECT_EQ(doc.PositionAt(c.offset), c.at);
    }
    // Offsets follow an edit in an earlier line.
    doc.Insert({0, 0}, "xyz\r\n");
    // The new first line adds three letters and a line end, 5 bytes, so 12 becomes 17 and the line
    // number goes up by one.
    EXPECT_EQ(doc.OffsetOf({4, 1}), 17);
    EXPECT_EQ(doc.PositionAt(17), (Position{4, 1}));
    // An offset past the end gives the end of the text.
    EXPECT_EQ(doc.PositionAt(1000), (Position{4, 1}));
}

TEST(Document, UndoAndRedoWholeGroups) {
    Document doc;
    doc.SetText("x");
    doc.Insert({0, 1}, "a");
    doc.BeginUndoGroup(34);
    doc.Insert({0, 2}, "b");
    doc.BeginUndoGroup(34);  // already open: nothing happens
    doc.Insert({0, 3}, "\r\nc");
    // One end closes the group although it was begun twice, because the second begin was not
    // counted. The "d" below is therefore a step of its own.
    doc.EndUndoGroup();
    doc.Insert({1, 1}, "d");
    EXPECT_EQ(doc.Text(), "xab\r\ncd");

    EXPECT_EQ(doc.Undo(), (Position{1, 1}));
    EXPECT_EQ(doc.Text(), "xab\r\nc");
    // The "b", the line break and the "c" go in one step, and the caret returns to where the first
    // of them was put in.
    EXPECT_EQ(doc.Undo(), (Position{0, 2}));
    EXPECT_EQ(doc.Text(), "xa");
    ASSERT_TRUE(doc.CanRedo());
    EXPECT_EQ(doc.Redo(), (Position{1, 1}));
    EXPECT_EQ(doc.Text(), "xab\r\nc");
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(doc.Text(), "x");
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Undo().has_value());

    // A new change forgets what could be redone.
    doc.Insert({0, 0}, "z");
    EXPECT_FALSE(doc.CanRedo());
}

TEST(Document, ModifiedFollowsTheSavePointThroughUndo) {
    Document doc;
    doc.SetText("a");
    doc.Insert({0, 1}, "b");
    EXPECT_TRUE(doc.Modified());
    doc.MarkSaved(true);
    EXPECT_FALSE(doc.Modified());
    ASSERT_TRUE(doc.CanUndo());  // undo kept across the save
    // Leaves the saved text "ab" for "a", so the flag comes on; the redo below returns to the save
    // point and clears it again.
    doc.Undo();
    EXPECT_TRUE(doc.Modified());
    doc.Redo();
    EXPECT_FALSE(doc.Modified());

    // Undoing past the save point and typing something else can never get
    // back to the saved text.
    doc.Undo();
    // Typing here throws away the redo step that led back to "ab". The undo that follows gives
    // "a", which is not the saved text, so the document has to stay modified.
    doc.Insert({0, 0}, "q");
    doc.Undo();
    EXPECT_TRUE(doc.Modified());

    doc.MarkSaved(false);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Modified());
    // The flag can be raised without an edit.
    doc.SetModified(true);
    EXPECT_TRUE(doc.Modified());
}

TEST(Document, MarksAndColoursTravelWithTheirLines) {
    Document doc;
    doc.SetText("a\r\nb\r\nc");
    doc.SetLineMark(1, 13, true);
    doc.SetBookmark(1, true);
    doc.SetLineColours(2, LineColours{0xFFFFFF, 0x0000FF});

    doc.Insert({0, 0}, "new\r\n");  // a line above: the marks move down
    EXPECT_TRUE(doc.HasLineMark(2, 13));
    EXPECT_TRUE(doc.HasBookmark(2));
    EXPECT_EQ(doc.LineColoursOf(3), (LineColours{0xFFFFFF, 0x0000FF}));

    doc.Insert({2, 0}, "above\r\n");  // a break at the line start: the mark stays with "b"
    EXPECT_FALSE(doc.HasLineMark(2, 13));
    EXPECT_TRUE(doc.HasLineMark(3, 13));
    EXPECT_EQ(doc.Line(3), "b");

    // The end lies at column 0 of "b", so nothing of that line is removed. The joined line has to
    // take the marks of "b", not those of the line where the delete began.
    doc.Delete({0, 0}, {3, 0});  // the lines above go; "b" keeps its marks
    EXPECT_EQ(doc.Line(0), "b");
    EXPECT_TRUE(doc.HasLineMark(0, 13));
    EXPECT_TRUE(doc.HasBookmark(0));
    EXPECT_FALSE(doc.HasLineMark(0, 12));

    doc.ClearBookmarks();
    doc.ClearLineMarkEverywhere(13);
    EXPECT_FALSE(doc.HasBookmark(0));
    EXPECT_FALSE(doc.HasLineMark(0, 13));
    doc.SetLineColours(1, std::nullopt);
    EXPECT_FALSE(doc.LineColoursOf(1).has_value());
}

TEST(Document, NextLineWithMarkWrapsAndComesBackLast) {
    Document doc;
    doc.SetText("0\r\n1\r\n2\r\n3\r\n4");
    EXPECT_EQ(doc.NextLineWithMark(2, 13, true), std::nullopt);
    doc.SetLineMark(2, 13, true);
    EXPECT_EQ(doc.NextLineWithMark(2, 13, true), 2);  // only the caret line: it stays there
    doc.SetLineMark(0, 13, true);
    EXPECT_EQ(doc.NextLineWithMark(2, 13, true), 0);
    EXPECT_EQ(doc.NextLineWithMark(2, 13, false), 0);
    EXPECT_EQ(doc.NextLineWithMark(0, 13, false), 2);
    EXPECT_EQ(doc.NextLineWithMark(4, 13, true), 0);
}

// Random edits, then undo to the start and redo to the end; offsets are
// checked against the text itself along the way.
TEST(Document, RandomEditsUndoRedoAndOffsetsAgreeWithTheText) {
    static const char* const kPieces[] = {"a", "\r\n", "xy\r\nz", "\r\n\r\n", "long piece of text"};
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(7);
    Document doc;
    doc.SetText("one\r\ntwo");
    // Holds one text for each undo step, with the starting text first, so texts[i] is the text
    // after i recorded edits.
    std::vector<std::string> texts{doc.Text()};
    for (int round = 0; round < 300; ++round) {
        const int line = static_cast<int>(random() % static_cast<unsigned>(doc.LineCount()));
        // One more than the length, so that the line end can be picked as well.
        const Position at{line, static_cast<int>(random() % static_cast<unsigned>(doc.LineLength(line) + 1))};
        if (random() % 3 == 0) {
            doc.Delete(at, doc.PositionAt(doc.OffsetOf(at) + static_cast<int64_t>(random() % 8)));
        } else {
            doc.Insert(at, kPieces[random() % std::size(kPieces)]);
        }
        const std::string text = doc.Text();
        if (text != texts.back()) texts.push_back(text);  // an empty delete records nothing
        const size_t offset = random() % (text.size() + 1);
        if (offset > 0 && text[offset - 1] == '\r') continue;  // inside a line end
        const std::string_view before(text.data(), offset);
        const size_t lastBreak = before.rfind('\n');
        const Position want{
            static_cast<int>(std::count(before.begin(), before.end(), '\n')),
            static_cast<int>(lastBreak == std::string_view::npos ? offset : offset - lastBreak - 1)};
        ASSERT_EQ(doc.PositionAt(static_cast<int64_t>(offset)), want) << "round " << round;
        ASSERT_EQ(doc.OffsetOf(want), static_cast<int64_t>(offset)) << "round " << round;
    }
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(doc.Undo().has_value());
        ASSERT_EQ(doc.Text(), texts[i - 1]) << "undo to " << i - 1;
    }
    // Undoing each edit arrives at the text SetText left, which counts as unmodified.
    EXPECT_FALSE(doc.Modified());
    while (doc.Redo()) {
    }
    EXPECT_EQ(doc.Text(), texts.back());
}

TEST(Document, UpdateHoldsTheEndNoticeBack) {
    Document doc;
    RecordingWatcher watcher;
    doc.AddWatcher(&watcher);
    // The watcher is already listening, so this call accounts for the first end notice and for
    // changes[0].
    doc.SetText("a\r\nb\r\nc");
    EXPECT_EQ(watcher.updatesEnded, 1);
    doc.BeginUpdate();
    doc.Insert({1, 0}, "x\r\ny");
    doc.Delete({0, 0}, {0, 1});
    EXPECT_EQ(watcher.updatesEnded, 1);
    doc.EndUpdate();
    EXPECT_EQ(watcher.updatesEnded, 2);
    ASSERT_EQ(watcher.changes.size(), 3u);
    EXPECT_EQ(watcher.changes[1].firstLine, 1);
    EXPECT_EQ(watcher.changes[1].linesRemoved, 1);
    EXPECT_EQ(watcher.changes[1].linesInserted, 2);
    doc.RemoveWatcher(&watcher);
}

TEST(Document, MarkAndColourChangesTellTheWatchersWhichLines) {
    Document doc;
    doc.SetText("a\r\nb\r\nc");
    RecordingWatcher watcher;
    // Added after SetText, so that the list of text changes can be expected to stay empty.
    doc.AddWatcher(&watcher);
    doc.SetBookmark(1, true);
    doc.SetLineMark(2, 13, true);
    doc.SetLineColours(0, LineColours{1, 2});
    doc.ClearLineMarkEverywhere(13);
    doc.ClearBookmarks();
    const std::vector<std::pair<int, int>> want{{1, 1}, {2, 2}, {0, 0}, {0, 2}, {0, 2}};
    EXPECT_EQ(watcher.looks, want);
    EXPECT_FALSE(doc.HasLineMark(2, 13));
    EXPECT_TRUE(watcher.changes.empty());  // the text did not change
    doc.RemoveWatcher(&watcher);
}

}  // namespace
}  // namespace textedit
