// The caret, the selection and the editing commands of one editor page, on
// top of its Document: typing with overwrite, line breaks with auto indent,
// tabs with smart tab, block indent and unindent, deleting, undo and redo.
// The caret may stand past a line's end; typing there fills up with blanks.
// Window-free: the view turns keys and mouse clicks into these calls.
#ifndef ORBELIN_UI_TEXTEDIT_EDIT_MODEL_H
#define ORBELIN_UI_TEXTEDIT_EDIT_MODEL_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/textedit/document.h"

namespace textedit {

struct EditOptions {
    bool autoIndent = true;
    // Tab moves to the column below the next word start of the line above.
    bool smartTab = false;
    int tabWidth = 2;
    bool caretAfterLineEnd = true;
    bool overwrite = false;
};

// Watches its document, so the caret and the anchor stay on their text
// when lines change above them, whoever changes them.
class EditModel : private DocumentWatcher {
public:
    explicit EditModel(Document& document);
    ~EditModel() override;
    EditModel(const EditModel&) = delete;
    EditModel& operator=(const EditModel&) = delete;

    Document& document() { return document_; }
    // Called after every caret move, the view's own and the callers'; the
    // view shows the new caret and selection through it.
    std::function<void()> onCaretMoved;
    const Document& document() const { return document_; }
    EditOptions options;

    // --- caret and selection ---
    Position Caret() const { return caret_; }
    Position Anchor() const { return anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    Position SelectionStart() const { return std::min(anchor_, caret_); }
    Position SelectionEnd() const { return std::max(anchor_, caret_); }
    // Puts the caret there; with extend the anchor stays, so the selection
    // grows or shrinks.
    void MoveTo(Position at, bool extend = false);
    void Select(Position anchor, Position caret);
    void SelectAll();
    // The word (letters, digits and "_") at or right before the position;
    // nothing happens outside a word.
    void SelectWordAt(Position at);
    // Offsets count each line end as two characters, as the saved file does.
    int64_t SelectionStartOffset() const;
    int64_t SelectionLength() const;
    void SetSelectionOffsets(int64_t start, int64_t length);
    std::string SelectedText() const;

    // --- caret moves ---
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveUp(bool extend, int lines = 1);
    void MoveDown(bool extend, int lines = 1);
    void MoveLineStart(bool extend);
    void MoveLineEnd(bool extend);
    void MoveWordLeft(bool extend);
    void MoveWordRight(bool extend);
    void MoveDocumentStart(bool extend);
    void MoveDocumentEnd(bool extend);

    // --- editing; each is one undo step ---
    // Replaces the selection (or inserts at the caret) and puts the caret
    // after the new text.
    void ReplaceSelection(std::string_view text);
    // A typed character: replaces the selection, or in overwrite mode the
    // character under the caret.
    void TypeCharacter(char c);
    void NewLine();
    void Tab();
    // Deletes the selection, or the character before (after) the caret; at
    // a line start (end) the line end.
    void Backspace();
    void DeleteForward();
    void DeletePreviousWord();
    // The lines the selection touches (the caret line without one) move
    // right by columns blanks, or lose up to columns leading blanks; a
    // leading tab counts as a whole step.
    void BlockIndent(int columns);
    void BlockUnindent(int columns);

    void Undo();
    void Redo();

private:
    void LinesChanged(const DocumentChange& change) override;
    // The caret pulled back into the text, blanks added first when it
    // stood past the line's end.
    Position MaterialiseCaret();
    void DeleteSelection();
    // Opens an undo group for a command of several edits unless one is open;
    // returns whether it did, so the command closes only its own.
    bool OpenStep();
    void CloseStep(bool opened);
    std::pair<int, int> SelectedLines() const;

    Document& document_;
    Position anchor_;
    Position caret_;
    int wantedColumn_ = -1;  // column kept while moving up and down
};

// The group id the commands of this unit use for their own steps.
constexpr int kEditStepGroupId = 1;

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_EDIT_MODEL_H
