// A sequence with a movable hole at the last edit place: inserting or erasing
// near the previous edit moves only the elements between the two places, so
// typing and deleting in a 100,000-line script cost the lines touched, not
// the length of the script. Reading an element is one comparison more than a
// plain vector.
#ifndef ORBELIN_UI_TEXTEDIT_GAP_VECTOR_H
#define ORBELIN_UI_TEXTEDIT_GAP_VECTOR_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace textedit {

template <class T>
class GapVector {
public:
    int Size() const { return static_cast<int>(items_.size() - gapLength_); }

    T& operator[](int index) { return items_[Slot(index)]; }
    const T& operator[](int index) const { return items_[Slot(index)]; }

    void Insert(int at, T value) {
        assert(at >= 0 && at <= Size());
        MakeRoom(at, 1);
        items_[gapStart_] = std::move(value);
        ++gapStart_;
        --gapLength_;
    }

    // count copies of value at index at.
    void InsertCopies(int at, int count, const T& value) {
        assert(at >= 0 && at <= Size() && count >= 0);
        MakeRoom(at, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) items_[gapStart_++] = value;
        gapLength_ -= static_cast<size_t>(count);
    }

    void Erase(int at, int count) {
        assert(at >= 0 && count >= 0 && at + count <= Size());
        MoveGap(static_cast<size_t>(at));
        for (int i = 0; i < count; ++i) items_[gapStart_ + gapLength_ + static_cast<size_t>(i)] = T{};
        gapLength_ += static_cast<size_t>(count);
    }

    void Clear() {
        items_.clear();
        gapStart_ = gapLength_ = 0;
    }

private:
    size_t Slot(int index) const {
        assert(index >= 0 && index < Size());
        const auto i = static_cast<size_t>(index);
        return i < gapStart_ ? i : i + gapLength_;
    }

    void MoveGap(size_t at) {
        // Without a gap there is nothing to move, and moving an element onto
        // itself would empty it.
        if (gapLength_ == 0) {
            gapStart_ = at;
            return;
        }
        if (at < gapStart_) {
            for (size_t i = gapStart_; i > at; --i) items_[i - 1 + gapLength_] = std::move(items_[i - 1]);
        } else {
            for (size_t i = gapStart_; i < at; ++i) items_[i] = std::move(items_[i + gapLength_]);
        }
        gapStart_ = at;
    }

    void MakeRoom(int at, size_t count) {
        if (gapLength_ < count) {
            // Grows by half again at least, so appending line by line stays
            // amortised constant.
            MoveGap(items_.size() - gapLength_);
            const size_t used = items_.size() - gapLength_;
            const size_t newSize = std::max(used + count, used + used / 2 + 16);
            items_.resize(newSize);
            gapLength_ = newSize - used;
        }
        MoveGap(static_cast<size_t>(at));
    }

    std::vector<T> items_;
    size_t gapStart_ = 0;
    size_t gapLength_ = 0;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_GAP_VECTOR_H
