// The text model: see document.h. Lines and their start offsets live in gap
// vectors, so the cost of an edit follows the lines it touches.
#include "ui/textedit/document.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace textedit {
namespace {

// Splits at CR LF, LF or a lone CR; always at least one piece.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The pieces are views into text and last only as long as it does. A line end at the very end
    // gives a last empty piece: "a\r\n" splits into "a" and "".
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        pieces.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Where text inserted at at ends.
Position EndOfInserted(Position at, std::string_view text) {
    // Has to agree with the end InsertRaw returns, as Apply uses it to find what an insertion
    // covered. "ab\r\nc" put in at {2, 5} ends at {3, 1}: on a new line only the last piece
    // counts.
    const std::vector<std::string_view> pieces = SplitLines(text);
    if (pieces.size() == 1) return {at.line, at.column + static_cast<int>(text.size())};
    return {at.line + static_cast<int>(pieces.size()) - 1, static_cast<int>(pieces.back().size())};
}

}  // namespace

Document::Document() {
    // A document has at least one line, also when empty; Clamp and TextLength rely on it by using
    // LineCount() - 1.
    lines_.Insert(0, LineRecord{});
}

std::string Document::Text() const {
    std::string text;
    text.reserve(static_cast<size_t>(TextLength()));
    for (int i = 0; i < LineCount(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines_[i].text;
    }
    return text;
}

std::string Document::TextRange(Position from, Position to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    if (from.line == to.line) {
        return lines_[from.line].text.substr(static_cast<size_t>(from.column),
                                             static_cast<size_t>(to.column - from.column));
    }
    std::string text = lines_[from.line].text.substr(static_cast<size_t>(from.column));
    for (int i = from.line + 1; i < to.line; ++i) {
        text += "\r\n";
        text += lines_[i].text;
    }
    text += "\r\n";
    text.append(lines_[to.line].text, 0, static_cast<size_t>(to.column));
    return text;
}

void Document::SetText(std::string_view text) {
    const int oldCount = LineCount();
    lines_.Clear();
    int index = 0;
    for (std::string_view piece : SplitLines(text)) {
        LineRecord line;
        line.text.assign(piece);
        lines_.Insert(index++, std::move(line));
    }
    // The recorded positions belong to the old text, so undoing across a SetText would hit the
    // wrong places.
    history_.Clear();
    Notify({0, oldCount, LineCount()});
}

int64_t Document::TextLength() const {
    return OffsetOf({LineCount() - 1, LineLength(LineCount() - 1)});
}

Position Document::Clamp(Position at) const {
    at.line = std::clamp(at.line, 0, LineCount() - 1);
    at.column = std::clamp(at.column, 0, LineLength(at.line));
    return at;
}

int64_t Document::OffsetOf(Position at) const {
    at = Clamp(at);
    return starts_.StartOf(at.line) + at.column;
}

Position Document::PositionAt(int64_t offset) const {
    if (offset <= 0) return {0, 0};
    const int line = starts_.LineAt(offset);
    // An offset beyond the line's text is brought back to the end of the line.
    const int64_t column = std::min<int64_t>(offset - starts_.StartOf(line), LineLength(line));
    return {line, static_cast<int>(column)};
}

Position Document::Insert(Position at, std::string_view text) {
    at = Clamp(at);
    if (text.empty()) return at;
    const Position end = InsertRaw(at, text);
    // Records the text as read back from the lines, so its line ends are CR LF whatever text had:
    // "a\nb" is recorded as "a\r\nb".
    history_.Record(UndoRecord::Kind::kInsert, at, TextRange(at, end));
    return end;
}

void Document::Delete(Position from, Position to) {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    if (from == to) return;
    // Recorded first, as the text cannot be read any more once DeleteRaw has run.
    history_.Record(UndoRecord::Kind::kDelete, from, TextRange(from, to));
    DeleteRaw(from, to);
}

// Changes the lines without recording, so that Apply can replay history through it; at must
// already be clamped.
Position Document::InsertRaw(Position at, std::string_view text) {
    const std::vector<std::string_view> pieces = SplitLines(text);
    std::string& first = lines_[at.line].text;
    const auto column = static_cast<size_t>(at.column);
    if (pieces.size() == 1) {
        first.insert(column, pieces[0]);
        Notify({at.line, 1, 1});
        return {at.line, at.column + static_cast<int>(pieces[0].size())};
    }
    std::string tail = first.substr(column);
    first.erase(column);
    first += pieces[0];
    const int added = static_cast<int>(pieces.size()) - 1;
    // Adding lines can move the records, so first is not used after this and the lines are reached
    // by index.
    lines_.InsertCopies(at.line + 1, added, LineRecord{});
    for (int i = 1; i <= added; ++i) lines_[at.line + i].text.assign(pieces[static_cast<size_t>(i)]);
    LineRecord& last = lines_[at.line + added];
    // Taken before the tail is added, because the inserted text ends there: "x\r\ny" put into "ab"
    // at column 1 gives "ax" and "yb", with the end at column 1 of the second line.
    const Position end{at.line + added, static_cast<int>(last.text.size())};
    last.text += tail;
    if (at.column == 0) {
        // The line's own text now starts on the last line: its marks go along.
        LineRecord& origin = lines_[at.line];
        // The new record has no marks, so swapping moves them down and leaves the upper line
        // without any.
        std::swap(last.marks, origin.marks);
        std::swap(last.bookmark, origin.bookmark);
        std::swap(last.hasColours, origin.hasColours);
        std::swap(last.colours, origin.colours);
    }
    Notify({at.line, 1, added + 1});
    return end;
}

// Expects clamped ends with from not after to, and like InsertRaw records nothing.
void Document::DeleteRaw(Position from, Position to) {
    if (from.line == to.line) {
        lines_[from.line].text.erase(static_cast<size_t>(from.column),
                                     static_cast<size_t>(to.column - from.column));
        Notify({from.line, 1, 1});
        return;
    }
    LineRecord& first = lines_[from.line];
    LineRecord& last = lines_[to.line];
    first.text.erase(static_cast<size_t>(from.column));
    first.text.append(last.text, static_cast<size_t>(to.column));
    if (from.column == 0) {
        // Only the last line's text is left: the line keeps its marks.
        first.marks = last.marks;
        first.bookmark = last.bookmark;
        first.hasColours = last.hasColours;
        first.colours = last.colours;
    }
    lines_.Erase(from.line + 1, to.line - from.line);
    Notify({from.line, to.line - from.line + 1, 1});
}

void Document::BeginUpdate() {
    ++updateDepth_;
}

void Document::EndUpdate() {
    if (updateDepth_ == 0) return;
    // Watchers hear of the end only when the outermost update closes and something changed in it.
    if (--updateDepth_ > 0 || !changedInUpdate_) return;
    changedInUpdate_ = false;
    for (DocumentWatcher* w : watchers_) w->UpdateEnded();
}

void Document::Notify(const DocumentChange& change) {
    // The lines must already be changed here, as the new starts are worked out from their lengths.
    // starts_ goes first so that a watcher asking for offsets gets the new ones. LinesChanged goes
    // out at once even inside an update; only UpdateEnded waits.
    starts_.LinesChanged(change.firstLine, change.linesRemoved, change.linesInserted,
                         [this](int line) { return LineLength(line); });
    for (DocumentWatcher* w : watchers_) w->LinesChanged(change);
    if (updateDepth_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    for (DocumentWatcher* w : watchers_) w->UpdateEnded();
}

void Document::NotifyLooks(int firstLine, int lastLine) {
    for (DocumentWatcher* w : watchers_) w->LineLooksChanged(firstLine, lastLine);
}

void Document::BeginUndoGroup(int groupId) {
    history_.BeginGroup(groupId);
}
void Document::EndUndoGroup() {
    history_.EndGroup();
}

void Document::Apply(const UndoRecord& record, bool reverse, Position& caret) {
    // reverse flips the kind: undoing an insert deletes, undoing a delete inserts.
    const bool insert = (record.kind == UndoRecord::Kind::kInsert) != reverse;
    if (insert) {
        caret = InsertRaw(record.at, record.text);
    } else {
        DeleteRaw(record.at, EndOfInserted(record.at, record.text));
        caret = record.at;
    }
}

std::optional<Position> Document::Undo() {
    if (!CanUndo()) return std::nullopt;
    Position caret;
    // Makes one update of the whole step, so that its records do not each bring an UpdateEnded;
    // the caret ends where the last record applied leaves it.
    BeginUpdate();
    for (const UndoRecord& r : history_.TakeUndoStep()) Apply(r, true, caret);
    EndUpdate();
    return caret;
}

std::optional<Position> Document::Redo() {
    if (!CanRedo()) return std::nullopt;
    Position caret;
    BeginUpdate();
    for (const UndoRecord& r : history_.TakeRedoStep()) Apply(r, false, caret);
    EndUpdate();
    return caret;
}

bool Document::Modified() const {
    return !history_.AtSavePoint();
}

void Document::SetModified(bool modified) {
    if (modified) {
        history_.ForgetSavePoint();
    } else {
        history_.SetSavePointHere();
    }
}

void Document::MarkSaved(bool keepUndo) {
    if (!keepUndo) history_.Clear();
    history_.SetSavePointHere();
}

void Document::SetLineMark(int lineIndex, int mark, bool on) {
    // mark is a bit number: mark 3 is the value 8 in marks. lineIndex is not clamped, so it must
    // name an existing line.
    assert(mark >= 0 && mark <= kMaxLineMark);
    const uint32_t bit = 1u << mark;
    uint32_t& marks = lines_[lineIndex].marks;
    marks = on ? (marks | bit) : (marks & ~bit);
    NotifyLooks(lineIndex, lineIndex);
}

bool Document::HasLineMark(int lineIndex, int mark) const {
    assert(mark >= 0 && mark <= kMaxLineMark);
    return (lines_[lineIndex].marks & (1u << mark)) != 0;
}

void Document::ClearLineMarkEverywhere(int mark) {
    assert(mark >= 0 && mark <= kMaxLineMark);
    for (int i = 0; i < LineCount(); ++i) lines_[i].marks &= ~(1u << mark);
    NotifyLooks(0, LineCount() - 1);
}

void Document::SetBookmark(int lineIndex, bool on) {
    lines_[lineIndex].bookmark = on;
    NotifyLooks(lineIndex, lineIndex);
}

void Document::ClearBookmarks() {
    for (int i = 0; i < LineCount(); ++i) lines_[i].bookmark = false;
    NotifyLooks(0, LineCount() - 1);
}

std::optional<int> Document::NextLineWithMark(int fromLine, int mark, bool forward) const {
    const int count = LineCount();
    for (int step = 1; step <= count; ++step) {
        const int line = ((forward ? fromLine + step : fromLine - step) % count + count) % count;
        if (HasLineMark(line, mark)) return line;
    }
    return std::nullopt;
}

void Document::SetLineColours(int lineIndex, std::optional<LineColours> colours) {
    LineRecord& line = lines_[lineIndex];
    // The flag tells a line without colours from one whose colours happen to equal the default.
    line.hasColours = colours.has_value();
    line.colours = colours.value_or(LineColours{});
    NotifyLooks(lineIndex, lineIndex);
}

std::optional<LineColours> Document::LineColoursOf(int lineIndex) const {
    const LineRecord& line = lines_[lineIndex];
    if (!line.hasColours) return std::nullopt;
    return line.colours;
}

void Document::AddWatcher(DocumentWatcher* watcher) {
    // Only the pointer is kept, so a watcher must be removed before it is destroyed. It must not
    // be added or removed from within a call either, as Notify walks this list directly.
    watchers_.push_back(watcher);
}

void Document::RemoveWatcher(DocumentWatcher* watcher) {
    std::erase(watchers_, watcher);
}

}  // namespace textedit
