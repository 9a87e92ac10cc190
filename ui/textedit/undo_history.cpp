// Undo steps: see undo_history.h.
#include "ui/textedit/undo_history.h"

#include <utility>

namespace textedit {

void UndoHistory::Record(UndoRecord::Kind kind, Position at, std::string text) {
    for (const UndoRecord& r : redo_) {
        if (r.step == savedStep_) savedStep_ = kNoStep;  // that text can no longer come back
    }
    redo_.clear();
    uint64_t step = 0;
    if (groupOpen_) {
        if (!groupUsed_) {
            groupStep_ = nextStep_++;
            groupUsed_ = true;
        }
        step = groupStep_;
    } else {
        step = nextStep_++;
    }
    undo_.push_back({kind, at, std::move(text), step, groupOpen_ ? groupId_ : 0});
}

void UndoHistory::BeginGroup(int groupId) {
    if (groupOpen_) return;
    groupOpen_ = true;
    groupUsed_ = false;
    groupId_ = groupId;
}

void UndoHistory::EndGroup() {
    groupOpen_ = false;
}

std::vector<UndoRecord> UndoHistory::TakeUndoStep() {
    std::vector<UndoRecord> step;
    if (undo_.empty()) return step;
    // Undo closes an open group: what is typed next is a step of its own.
    groupOpen_ = false;
    const uint64_t id = undo_.back().step;
    while (!undo_.empty() && undo_.back().step == id) {
        step.push_back(std::move(undo_.back()));
        undo_.pop_back();
    }
    for (const UndoRecord& r : step) redo_.push_back(r);  // the step's oldest record ends at the back
    return step;
}

std::vector<UndoRecord> UndoHistory::TakeRedoStep() {
    std::vector<UndoRecord> step;
    if (redo_.empty()) return step;
    groupOpen_ = false;
    const uint64_t id = redo_.back().step;
    while (!redo_.empty() && redo_.back().step == id) {
        step.push_back(std::move(redo_.back()));
        redo_.pop_back();
    }
    for (const UndoRecord& r : step) undo_.push_back(r);
    return step;
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    groupOpen_ = false;
    savedStep_ = 0;
}

}  // namespace textedit
