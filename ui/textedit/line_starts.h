// The offset at which every line starts, kept up to date in time that
// follows the lines an edit touches: the starts below an edit are not
// rewritten but share one pending shift (the step), which is carried to the
// next edit place only as far as it moves. Offsets count each line end as
// two characters. One entry more than there are lines: the start of a line
// after the last, so every line's length is the difference of two entries.
#ifndef ORBELIN_UI_TEXTEDIT_LINE_STARTS_H
#define ORBELIN_UI_TEXTEDIT_LINE_STARTS_H

#include <cstdint>
#include <functional>

#include "ui/textedit/gap_vector.h"

namespace textedit {

class LineStarts {
public:
    LineStarts();  // one empty line

    int64_t StartOf(int lineIndex) const { return body_[lineIndex] + (lineIndex > stepAt_ ? step_ : 0); }
    int LineCount() const { return body_.Size() - 1; }
    // The line that holds offset (the last line for offsets past the end).
    int LineAt(int64_t offset) const;

    // Lines [first, first + removed) became [first, first + inserted);
    // lengthOf gives the length of a line of the new text.
    void LinesChanged(int first, int removed, int inserted, const std::function<int(int)>& lengthOf);

private:
    static constexpr int64_t kLineEnd = 2;
    void MoveStepTo(int index);

    GapVector<int64_t> body_;
    int stepAt_ = 0;  // entries after this one still lack step_
    int64_t step_ = 0;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_LINE_STARTS_H
