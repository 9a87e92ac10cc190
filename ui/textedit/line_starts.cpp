// Line start offsets with a pending step: see line_starts.h.
#include "ui/textedit/line_starts.h"

#include <algorithm>

namespace textedit {

// One empty line: its start at 0, and the start of the line after it, one line end further.
LineStarts::LineStarts() {
    body_.Insert(0, 0);
    body_.Insert(1, kLineEnd);
}

int LineStarts::LineAt(int64_t offset) const {
    int low = 0;
    int high = LineCount() - 1;
    while (low < high) {
        // Rounds up, so that low = middle always makes progress; with low 2 and high 3, rounding
        // down would loop forever.
        const int middle = low + (high - low + 1) / 2;
        if (StartOf(middle) <= offset) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

void LineStarts::MoveStepTo(int index) {
    index = std::clamp(index, 0, body_.Size() - 1);
    if (step_ == 0) {
        stepAt_ = index;
        return;
    }
    // Moving down, the entries passed receive the step; moving up, they give it back. StartOf
    // returns the same values before and after.
    for (int i = stepAt_ + 1; i <= index; ++i) body_[i] += step_;
    for (int i = index + 1; i <= stepAt_; ++i) body_[i] -= step_;
    stepAt_ = index;
}

void LineStarts::LinesChanged(int first, int removed, int inserted, const std::function<int(int)>& lengthOf) {
    // Read before the entries change. removed and inserted must both be at least 1, as line first
    // itself stays.
    const int64_t oldNext = StartOf(first + removed);
    MoveStepTo(first);
    // Entries after first now hold their values less step_.
    body_.Erase(first + 1, removed - 1);
    int64_t start = StartOf(first);
    for (int k = 1; k < inserted; ++k) {
        // Stored less step_, because the second MoveStepTo adds it.
        start += lengthOf(first + k - 1) + kLineEnd;
        body_.Insert(first + k, start - step_);
    }
    const int64_t newNext = start + lengthOf(first + inserted - 1) + kLineEnd;
    MoveStepTo(first + inserted - 1);
    step_ += newNext - oldNext;
}

}  // namespace textedit
