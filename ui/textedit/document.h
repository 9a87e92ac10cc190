// The text of one editor page: its lines, the marks and colours that travel
// with them, undo and redo in groups, the modified flag and the watchers
// told about every change. Positions are 0-based lines and columns; offsets
// count the text as it is saved, each line end as the two bytes CR LF.
// Window-free: the lexer and the view watch a Document, the view owns none
// of its state.
#ifndef ORBELIN_UI_TEXTEDIT_DOCUMENT_H
#define ORBELIN_UI_TEXTEDIT_DOCUMENT_H

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/textedit/gap_vector.h"
#include "ui/textedit/line_starts.h"
#include "ui/textedit/undo_history.h"

namespace textedit {

// Colours of a whole line, as 0x00BBGGRR like the platform's colour values.
struct LineColours {
    uint32_t text = 0;
    uint32_t background = 0;
    bool operator==(const LineColours&) const = default;
};

// Lines [firstLine, firstLine + linesRemoved) of the text before the change
// are now lines [firstLine, firstLine + linesInserted).
struct DocumentChange {
    int firstLine = 0;
    int linesRemoved = 0;
    int linesInserted = 0;
};

class DocumentWatcher {
public:
    virtual ~DocumentWatcher() = default;
    virtual void LinesChanged(const DocumentChange& change) = 0;
    // The outermost update ended (or a change was made outside any update):
    // the time to repaint and to run the page's change hook.
    virtual void UpdateEnded() {}
    // Marks, the bookmark or the colours of lines [firstLine, lastLine]
    // changed; the text did not.
    virtual void LineLooksChanged(int /*firstLine*/, int /*lastLine*/) {}
};

// Mark numbers are 0 to 31; the bookmark of the gutter is apart from them.
constexpr int kMaxLineMark = 31;

class Document {
public:
    Document();

    // --- text ---
    int LineCount() const { return lines_.Size(); }
    // The line without its line end; the view lasts until the next change.
    std::string_view Line(int lineIndex) const { return lines_[lineIndex].text; }
    int LineLength(int lineIndex) const { return static_cast<int>(lines_[lineIndex].text.size()); }
    // The whole text with CR LF line ends.
    std::string Text() const;
    std::string TextRange(Position from, Position to) const;
    // Replaces everything: line ends CR LF, LF and a lone CR all end a line.
    // Forgets undo, marks and colours; the document is unmodified after it.
    void SetText(std::string_view text);
    int64_t TextLength() const;

    // The nearest position inside the text.
    Position Clamp(Position at) const;
    int64_t OffsetOf(Position at) const;
    Position PositionAt(int64_t offset) const;

    // --- changes (recorded for undo) ---
    // Returns the position after the inserted text. at must lie in the text.
    Position Insert(Position at, std::string_view text);
    void Delete(Position from, Position to);

    // Notifications of changes inside an update wait for its end; updates nest.
    void BeginUpdate();
    void EndUpdate();

    // --- undo ---
    // Every change until EndUndoGroup is undone and redone as one step;
    // opening a group while one is open does nothing.
    void BeginUndoGroup(int groupId);
    void EndUndoGroup();
    bool UndoGroupOpen() const { return history_.GroupOpen(); }
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    // Each returns where the caret goes, or nothing when there was no step.
    std::optional<Position> Undo();
    std::optional<Position> Redo();

    // --- modified flag and saving ---
    bool Modified() const;
    void SetModified(bool modified);
    // The text was written: unmodified from here; the undo history is kept
    // only when keepUndo says so.
    void MarkSaved(bool keepUndo);

    // --- marks and colours of lines ---
    void SetLineMark(int lineIndex, int mark, bool on);
    bool HasLineMark(int lineIndex, int mark) const;
    void ClearLineMarkEverywhere(int mark);
    void SetBookmark(int lineIndex, bool on);
    bool HasBookmark(int lineIndex) const { return lines_[lineIndex].bookmark; }
    void ClearBookmarks();
    // The first line after (or before) fromLine that carries the mark,
    // wrapping round the text; fromLine itself is looked at last.
    std::optional<int> NextLineWithMark(int fromLine, int mark, bool forward) const;
    void SetLineColours(int lineIndex, std::optional<LineColours> colours);
    std::optional<LineColours> LineColoursOf(int lineIndex) const;

    // --- watchers (not owned; they remove themselves before they go) ---
    void AddWatcher(DocumentWatcher* watcher);
    void RemoveWatcher(DocumentWatcher* watcher);

private:
    struct LineRecord {
        std::string text;
        uint32_t marks = 0;
        bool bookmark = false;
        bool hasColours = false;
        LineColours colours;
    };

    Position InsertRaw(Position at, std::string_view text);
    void DeleteRaw(Position from, Position to);
    void Apply(const UndoRecord& record, bool reverse, Position& caret);
    void Notify(const DocumentChange& change);
    void NotifyLooks(int firstLine, int lastLine);
    void LinesMoved(int fromLine);

    GapVector<LineRecord> lines_;
    UndoHistory history_;
    std::vector<DocumentWatcher*> watchers_;
    int updateDepth_ = 0;
    bool changedInUpdate_ = false;
    LineStarts starts_;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_DOCUMENT_H
