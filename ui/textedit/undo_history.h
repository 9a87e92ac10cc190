// Undo and redo as records of the edits themselves, never copies of the
// text. Records made while a group is open share one step; a step is undone
// and redone whole. The save point is the step the file on disk matches, so
// undoing back to it makes the text unmodified again.
#ifndef ORBELIN_UI_TEXTEDIT_UNDO_HISTORY_H
#define ORBELIN_UI_TEXTEDIT_UNDO_HISTORY_H

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace textedit {

struct Position {
    int line = 0;
    int column = 0;
    auto operator<=>(const Position&) const = default;
};

struct UndoRecord {
    enum class Kind { kInsert, kDelete };
    Kind kind = Kind::kInsert;
    Position at;       // where the text was inserted or from where it was deleted
    std::string text;  // with CR LF between lines
    uint64_t step = 0;
    int groupId = 0;  // the id the group was opened with; 0 outside groups
};

class UndoHistory {
public:
    // Starts a step of its own unless a group is open; forgets what could be
    // redone.
    void Record(UndoRecord::Kind kind, Position at, std::string text);
    void BeginGroup(int groupId);
    void EndGroup();
    bool GroupOpen() const { return groupOpen_; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Moves the records of the newest step to the redo side and returns
    // them, newest first.
    std::vector<UndoRecord> TakeUndoStep();
    // Moves the records of the next redo step back and returns them, oldest
    // first.
    std::vector<UndoRecord> TakeRedoStep();

    bool AtSavePoint() const { return TopStep() == savedStep_; }
    void SetSavePointHere() { savedStep_ = TopStep(); }
    void ForgetSavePoint() { savedStep_ = kNoStep; }
    void Clear();

private:
    static constexpr uint64_t kNoStep = UINT64_MAX;
    uint64_t TopStep() const { return undo_.empty() ? 0 : undo_.back().step; }

    std::vector<UndoRecord> undo_;
    std::vector<UndoRecord> redo_;  // next step to redo at the back
    uint64_t nextStep_ = 1;
    uint64_t groupStep_ = 0;
    int groupId_ = 0;
    bool groupOpen_ = false;
    bool groupUsed_ = false;
    uint64_t savedStep_ = 0;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_UNDO_HISTORY_H
