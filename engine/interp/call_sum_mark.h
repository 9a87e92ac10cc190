// The mark the generator leaves on the operation cell of an expression that
// is exactly the sum or difference of two function calls (a recursion's
// fib(n - 1) + fib(n - 2)). The cells' shape never changes once generated,
// so it is told here once; what the callees take can change (a plan, a
// callback's assignment), so a call still compares the argument counts
// noted here with the callees' own on every run.
#ifndef ORBELIN_ENGINE_INTERP_CALL_SUM_MARK_H
#define ORBELIN_ENGINE_INTERP_CALL_SUM_MARK_H

#include <cstdint>

#include "engine/interp/operand_cell.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

// Tag, the first call's argument runs, the second's, and the second call
// cell's distance from the first in cells. A plain operation's word is 0.
constexpr PqWord kCallSumTag = 0x43530000;
constexpr PqWord kCallSumTagMask = ~PqWord{0xFFFF};
constexpr int32_t kCallSumCountMask = 0xF;
constexpr int32_t kCallSumSecondShift = 4;
constexpr int32_t kCallSumDistanceShift = 8;
constexpr int32_t kCallSumDistanceMask = 0xFF;

// The argument runs a call cell's list holds up to its end cell, or -1
// when the list does not end before limit.
inline int32_t ArgumentRunsOfCall(const OperandCell* call, const OperandCell* limit, const OperandCell*& end) {
    const OperandCell* position = call + 1;
    int32_t runs = 0;
    while (position < limit && position->type != kCellEnd) {
        const PqWord bytes = position->value;
        if (bytes <= 0 || bytes / static_cast<PqWord>(sizeof(OperandCell)) > limit - position) return -1;
        position = ReturnCellOf(position) + 1;
        ++runs;
    }
    if (position >= limit) return -1;
    end = position;
    return runs;
}

// The mark for the generated expression from header to its return cell
// last, or 0 when it is not two calls and an integer sum or difference.
inline PqWord CallSumMarkOf(const OperandCell* header, const OperandCell* last) {
    const PqWord call = MicroOpWord(MicroOp::CallFunction);
    const OperandCell* const first = header + 1;
    const OperandCell* const operation = last - 1;
    if (first >= operation || first->type != call || last->type != MicroOpWord(MicroOp::Return) ||
        (operation->type != MicroOpWord(MicroOp::IntAdd) && operation->type != MicroOpWord(MicroOp::IntSub))) {
        return 0;
    }
    const OperandCell* end = nullptr;
    const int32_t firstRuns = ArgumentRunsOfCall(first, operation, end);
    if (firstRuns < 0 || firstRuns > kCallSumCountMask) return 0;
    const OperandCell* const second = end + 1;
    if (second >= operation || second->type != call) return 0;
    const int32_t secondRuns = ArgumentRunsOfCall(second, operation, end);
    if (secondRuns < 0 || secondRuns > kCallSumCountMask || end + 1 != operation) return 0;
    const auto distance = static_cast<int32_t>(second - first);
    if (distance > kCallSumDistanceMask) return 0;
    return kCallSumTag | firstRuns | secondRuns << kCallSumSecondShift | distance << kCallSumDistanceShift;
}

}  // namespace engine::interp

#endif
