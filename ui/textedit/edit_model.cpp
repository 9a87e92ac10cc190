// Caret, selection and editing commands: see edit_model.h.
#include "ui/textedit/edit_model.h"

#include <algorithm>
#include <utility>

#include "ui/textedit/text_rules.h"

namespace textedit {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the line passed in, so it has to be copied before the document
// changes.
std::string_view LeadingBlanks(std::string_view line) {
    size_t n = 0;
    while (n < line.size() && IsBlank(line[n])) ++n;
    return line.substr(0, n);
}

// The position after lines [first, first + removed) became [first, first +
// inserted): below the change it moves with its line, inside it it keeps
// its column on the nearest line that is left.
Position Follow(Position p, const DocumentChange& change) {
    const int removedEnd = change.firstLine + change.linesRemoved;
    if (p.line >= removedEnd) {
        p.line += change.linesInserted - change.linesRemoved;
    } else if (p.line >= change.firstLine) {
        p.line = std::min(p.line, change.firstLine + change.linesInserted - 1);
    }
    return p;
}

}  // namespace

// The document is held by reference and has to outlive the model, whose destructor still calls it.
EditModel::EditModel(Document& document) : document_(document) {
    document_.AddWatcher(this);
}

EditModel::~EditModel() {
    document_.RemoveWatcher(this);
}

// Moves both ends without calling onCaretMoved and without fitting the column to the line's new
// length; that is left to the next MoveTo.
void EditModel::LinesChanged(const DocumentChange& change) {
    caret_ = Follow(caret_, change);
    anchor_ = Follow(anchor_, change);
}

// The other caret commands end up here, so limits, anchor and callback are handled in one place.
// The line is always brought into the text, but the column is cut at the line end only when the
// caret may not stand past it. Code that passes the caret to the document must therefore clamp it
// or fill the gap first.
void EditModel::MoveTo(Position at, bool extend) {
    at.line = std::clamp(at.line, 0, document_.LineCount() - 1);
    at.column = std::max(at.column, 0);
    if (!options.caretAfterLineEnd) at.column = std::min(at.column, document_.LineLength(at.line));
    caret_ = at;
    if (!extend) anchor_ = at;
    // Forgets the column kept for vertical moves; MoveUp and MoveDown set it again after calling
    // this.
    wantedColumn_ = -1;
    if (onCaretMoved) onCaretMoved();
}

// The first call collapses the selection at the anchor, the second extends it from there.
// onCaretMoved thus runs twice, the first time with nothing selected.
void EditModel::Select(Position anchor, Position caret) {
    MoveTo(anchor);
    MoveTo(caret, true);
}

void EditModel::SelectAll() {
    const int last = document_.LineCount() - 1;
    Select({0, 0}, {last, document_.LineLength(last)});
}

// Grows left and right from the position. In "ab cd" column 2 still selects "ab", since the
// character before it belongs to a word. If neither side finds a word character, the old selection
// stays.
void EditModel::SelectWordAt(Position at) {
    at = document_.Clamp(at);
    const std::string_view line = document_.Line(at.line);
    int start = at.column;
    int end = at.column;
    while (start > 0 && IsWordCharacter(line[static_cast<size_t>(start - 1)])) --start;
    while (end < static_cast<int>(line.size()) && IsWordCharacter(line[static_cast<size_t>(end)])) ++end;
    if (start < end) Select({at.line, start}, {at.line, end});
}

int64_t EditModel::SelectionStartOffset() const {
    return document_.OffsetOf(SelectionStart());
}

int64_t EditModel::SelectionLength() const {
    return document_.OffsetOf(SelectionEnd()) - document_.OffsetOf(SelectionStart());
}

void EditModel::SetSelectionOffsets(int64_t start, int64_t length) {
    Select(document_.PositionAt(start), document_.PositionAt(start + std::max<int64_t>(length, 0)));
}

std::string EditModel::SelectedText() const {
    return document_.TextRange(SelectionStart(), SelectionEnd());
}

void EditModel::MoveLeft(bool extend) {
    // Without extend, a selection collapses to its left edge and the caret takes no further step.
    if (!extend && HasSelection()) return MoveTo(SelectionStart());
    Position at = caret_;
    if (at.column > 0) {
        --at.column;
    } else if (at.line > 0) {
        at = {at.line - 1, document_.LineLength(at.line - 1)};
    }
    MoveTo(at, extend);
}

void EditModel::MoveRight(bool extend) {
    if (!extend && HasSelection()) return MoveTo(SelectionEnd());
    Position at = caret_;
    // When the caret may stand past the line end, it keeps moving right on the same line;
    // otherwise the line end leads to the start of the next line.
    if (options.caretAfterLineEnd || at.column < document_.LineLength(at.line)) {
        ++at.column;
    } else if (at.line + 1 < document_.LineCount()) {
        at = {at.line + 1, 0};
    }
    MoveTo(at, extend);
}

void EditModel::MoveUp(bool extend, int lines) {
    // The first vertical move takes the caret's column, later ones reuse it. With the caret held
    // inside lines, going from column 10 over a line of 3 characters shows column 3, and the next
    // long line gets column 10 again.
    const int column = wantedColumn_ >= 0 ? wantedColumn_ : caret_.column;
    MoveTo({caret_.line - lines, column}, extend);
    wantedColumn_ = column;
}

void EditModel::MoveDown(bool extend, int lines) {
    const int column = wantedColumn_ >= 0 ? wantedColumn_ : caret_.column;
    MoveTo({caret_.line + lines, column}, extend);
    wantedColumn_ = column;
}

void EditModel::MoveLineStart(bool extend) {
    MoveTo({caret_.line, 0}, extend);
}

void EditModel::MoveLineEnd(bool extend) {
    MoveTo({caret_.line, document_.LineLength(caret_.line)}, extend);
}

void EditModel::MoveWordLeft(bool extend) {
    Position at = document_.Clamp(caret_);
    if (at.column == 0) {
        if (at.line > 0) at = {at.line - 1, document_.LineLength(at.line - 1)};
        return MoveTo(at, extend);
    }
    const std::string_view line = document_.Line(at.line);
    // Skips blanks, then one run of either word characters or other signs. In "foo  bar" column 5
    // goes to 0; in "foo.bar" column 7 goes to 4, then 3, then 0.
    int c = at.column;
    while (c > 0 && IsBlank(line[static_cast<size_t>(c - 1)])) --c;
    const bool word = c > 0 && IsWordCharacter(line[static_cast<size_t>(c - 1)]);
    while (c > 0 && !IsBlank(line[static_cast<size_t>(c - 1)]) &&
           IsWordCharacter(line[static_cast<size_t>(c - 1)]) == word) {
        --c;
    }
    MoveTo({at.line, c}, extend);
}

void EditModel::MoveWordRight(bool extend) {
    Position at = document_.Clamp(caret_);
    const std::string_view line = document_.Line(at.line);
    const int length = static_cast<int>(line.size());
    if (at.column >= length) {
        if (at.line + 1 < document_.LineCount()) at = {at.line + 1, 0};
        return MoveTo(at, extend);
    }
    // Skips the run under the caret first and the blanks behind it afterwards, so the caret lands
    // on the start of the next run: in "foo  bar" column 0 goes to 5. Starting on a blank, only
    // the blanks are skipped.
    int c = at.column;
    const bool word = IsWordCharacter(line[static_cast<size_t>(c)]);
    while (c < length && !IsBlank(line[static_cast<size_t>(c)]) &&
           IsWordCharacter(line[static_cast<size_t>(c)]) == word) {
        ++c;
    }
    while (c < length && IsBlank(line[static_cast<size_t>(c)])) ++c;
    MoveTo({at.line, c}, extend);
}

void EditModel::MoveDocumentStart(bool extend) {
    MoveTo({0, 0}, extend);
}

void EditModel::MoveDocumentEnd(bool extend) {
    const int last = document_.LineCount() - 1;
    MoveTo({last, document_.LineLength(last)}, extend);
}

// A group that is already open, for instance one of a caller around several commands, stays in
// charge: the edits join it and CloseStep leaves it open.
bool EditModel::OpenStep() {
    if (document_.UndoGroupOpen()) return false;
    document_.BeginUndoGroup(kEditStepGroupId);
    return true;
}

void EditModel::CloseStep(bool opened) {
    if (opened) document_.EndUndoGroup();
}

// Insert needs a position inside the text. With the caret at column 7 of a line of 4 characters,
// three blanks are added at the end, and the caret's column then exists without being moved.
Position EditModel::MaterialiseCaret() {
    const int length = document_.LineLength(caret_.line);
    if (caret_.column > length) {
        document_.Insert({caret_.line, length},
                         std::string(static_cast<size_t>(caret_.column - length), ' '));
    }
    anchor_ = caret_;
    return caret_;
}

void EditModel::DeleteSelection() {
    // Both ends are worked out before the text goes, because the change notice moves the anchor
    // and the caret. Clamping is needed since either may stand past its line end.
    const Position start = document_.Clamp(SelectionStart());
    document_.Delete(start, document_.Clamp(SelectionEnd()));
    MoveTo(start);
}

void EditModel::ReplaceSelection(std::string_view text) {
    const bool opened = OpenStep();
    // Keeps the end notice back until the old text is gone and the new one is in, so watchers get
    // one notice for both edits.
    document_.BeginUpdate();
    if (HasSelection()) {
        DeleteSelection();
    } else {
        MaterialiseCaret();
    }
    MoveTo(document_.Insert(caret_, text));
    document_.EndUpdate();
    CloseStep(opened);
}

void EditModel::TypeCharacter(char c) {
    // At or past the line end there is nothing to overwrite, so the character is inserted below
    // and the line break survives.
    if (options.overwrite && !HasSelection() && caret_.column < document_.LineLength(caret_.line)) {
        const bool opened = OpenStep();
        document_.BeginUpdate();
        // Delete and insert share one step, so a single undo brings the overwritten character
        // back.
        document_.Delete(caret_, {caret_.line, caret_.column + 1});
        MoveTo(document_.Insert(caret_, std::string_view(&c, 1)));
        document_.EndUpdate();
        CloseStep(opened);
        return;
    }
    ReplaceSelection(std::string_view(&c, 1));
}

void EditModel::NewLine() {
    std::string text = "\r\n";
    if (options.autoIndent) {
        const Position at = document_.Clamp(SelectionStart());
        const std::string_view indent = LeadingBlanks(document_.Line(at.line));
        // Takes no more indent than stands before the caret. At column 2 of a line indented by 4,
        // two blanks are copied and the other two move down with the text, so the new line again
        // has 4.
        text.append(indent.substr(0, std::min(indent.size(), static_cast<size_t>(at.column))));
    }
    ReplaceSelection(text);
}

void EditModel::Tab() {
    const Position at = SelectionStart();
    int target = NextTabStop(at.column, options.tabWidth);
    if (options.smartTab) {
        // The next word start at or right of the caret column in the nearest
        // line above that has one.
        for (int line = at.line - 1; line >= 0; --line) {
            const std::string_view above = document_.Line(line);
            // A word starting exactly at this column is passed over too, so that Tab always
            // advances. With "ab  cd ef" above, column 0 goes to 4 and column 4 goes to 7. Lines
            // too short to reach the column, or without a later word, leave the search to the line
            // above them.
            size_t c = static_cast<size_t>(at.column);
            if (c >= above.size()) continue;
            while (c < above.size() && !IsBlank(above[c])) ++c;
            while (c < above.size() && IsBlank(above[c])) ++c;
            if (c < above.size()) {
                target = static_cast<int>(c);
                break;
            }
        }
    }
    // Inserts blanks, not a tab character, and at least one of them.
    ReplaceSelection(std::string(static_cast<size_t>(std::max(target - at.column, 1)), ' '));
}

void EditModel::Backspace() {
    if (HasSelection()) {
        const bool opened = OpenStep();
        DeleteSelection();
        CloseStep(opened);
        return;
    }
    // Past the line end there is no character to delete, so only the caret moves back and nothing
    // is recorded for undo.
    if (caret_.column > document_.LineLength(caret_.line)) return MoveTo({caret_.line, caret_.column - 1});
    if (caret_.column > 0) {
        document_.Delete({caret_.line, caret_.column - 1}, caret_);
        MoveTo({caret_.line, caret_.column - 1});
    } else if (caret_.line > 0) {
        // Taken before the delete, because afterwards the length of that line includes the text
        // joined to it.
        const Position end{caret_.line - 1, document_.LineLength(caret_.line - 1)};
        document_.Delete(end, caret_);
        MoveTo(end);
    }
}

void EditModel::DeleteForward() {
    if (HasSelection()) {
        const bool opened = OpenStep();
        DeleteSelection();
        CloseStep(opened);
        return;
    }
    // Filling up with blanks and deleting can be two edits. Past the line end the blanks go in
    // first, so the next line is joined at the caret's column.
    const bool opened = OpenStep();
    const Position at = MaterialiseCaret();
    if (at.column < document_.LineLength(at.line)) {
        document_.Delete(at, {at.line, at.column + 1});
    } else if (at.line + 1 < document_.LineCount()) {
        document_.Delete(at, {at.line + 1, 0});
    }
    CloseStep(opened);
}

void EditModel::DeletePreviousWord() {
    if (HasSelection()) return Backspace();
    // The old position is kept because the word move changes the caret; the text between the two
    // is deleted. At column 0 that is the line end before it.
    const Position end = document_.Clamp(caret_);
    MoveWordLeft(false);
    document_.Delete(caret_, end);
}

std::pair<int, int> EditModel::SelectedLines() const {
    const Position start = SelectionStart();
    const Position end = SelectionEnd();
    int last = end.line;
    if (end.line > start.line && end.column == 0) --last;  // the selection only reaches that line's start
    return {start.line, last};
}

void EditModel::BlockIndent(int columns) {
    if (columns <= 0) return;
    // Named copies, not a structured binding: the lambda below uses them, and
    // capturing a binding is beyond clang 14, which builds the fuzz targets.
    const auto lines = SelectedLines();
    const int first = lines.first;
    const int last = lines.second;
    const std::string blanks(static_cast<size_t>(columns), ' ');
    const bool opened = OpenStep();
    document_.BeginUpdate();
    for (int line = first; line <= last; ++line) {
        // Empty lines are left alone, so they do not get trailing blanks.
        if (document_.LineLength(line) > 0) document_.Insert({line, 0}, blanks);
    }
    document_.EndUpdate();
    CloseStep(opened);
    auto shift = [&](Position p) {
        // An end at column 0 stays there, so the new blanks become part of a selection that starts
        // at the line start. The other ends move along with their text, except on empty lines,
        // which got no blanks.
        if (p.line >= first && p.line <= last && p.column > 0 && document_.LineLength(p.line) > 0)
            p.column += columns;
        return p;
    };
    const Position anchor = shift(anchor_);
    const Position caret = shift(caret_);
    Select(anchor, caret);
}

void EditModel::BlockUnindent(int columns) {
    if (columns <= 0) return;
    const auto [first, last] = SelectedLines();
    // Copies to be adjusted line by line, since the model's own positions keep their columns when
    // text goes from the front of a line.
    Position anchor = anchor_;
    Position caret = caret_;
    const bool opened = OpenStep();
    document_.BeginUpdate();
    for (int line = first; line <= last; ++line) {
        const std::string_view text = document_.Line(line);
        int removed = 0;
        if (!text.empty() && text[0] == '\t') {
            removed = 1;
        } else {
            // With columns 2, a line with three leading blanks loses two and a line with one loses
            // one.
            while (removed < columns && static_cast<size_t>(removed) < text.size() &&
                   text[static_cast<size_t>(removed)] == ' ') {
                ++removed;
            }
        }
        if (removed == 0) continue;
        document_.Delete({line, 0}, {line, removed});
        for (Position* p : {&anchor, &caret}) {
            // An end inside the removed blanks stops at column 0: column 1 with two blanks removed
            // would otherwise become -1.
            if (p->line == line) p->column = std::max(0, p->column - removed);
        }
    }
    document_.EndUpdate();
    CloseStep(opened);
    Select(anchor, caret);
}

void EditModel::Undo() {
    // With no step to undo, the caret and the selection stay; otherwise the selection collapses at
    // the returned position.
    if (auto at = document_.Undo()) MoveTo(*at);
}

void EditModel::Redo() {
    if (auto at = document_.Redo()) MoveTo(*at);
}

}  // namespace textedit
