// The mark the generator leaves on the operation cell of an expression that
// is exactly the sum or difference of two function calls (a recursion's
// fib(n - 1) + fib(n - 2)). The cells' shape never changes once generated,
// so it is told here once; what the callees take can change (a plan, a
// callback's assignment), so a call still compares the argument runs noted
// here with the callees' own parameter counts on every run.
#ifndef ORBELIN_ENGINE_INTERP_CALL_SUM_MARK_H
#define ORBELIN_ENGINE_INTERP_CALL_SUM_MARK_H

#include <cstdint>

#include "engine/interp/argument_run.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

// The mark: a tag in the word's upper quarter, which no 32-bit constant
// (sign-extended), user-space address or lean return word holds, so the tag
// alone tells a marked operation; the second call cell's distance from the
// first in cells; each call's argument runs, the first's where a plan word
// keeps a procedure's parameter count (so a call compares them in one
// step), the second's 16 bits above; whether the operation subtracts; and
// whether the second call names the first's entry with as many runs (a
// recursion), so its callee is looked at once; and whether each call passes
// one run whose end cell carries its argument's mark (argument_run.h), so a
// callee of one number found for it reads that argument unasked. A plain
// operation's word is 0.
constexpr PqWord kCallSumTag = PqWord{0x4353} << 48;
constexpr PqWord kCallSumTagMask = ~PqWord{0} << 48;
constexpr PqWord kCallSumDistanceMask = 0xFF;
constexpr int32_t kCallSumRunsShift = 10;
constexpr int32_t kCallSumSecondShift = 16;
constexpr uint32_t kCallSumRunsMask = 0xFu << kCallSumRunsShift;
constexpr int32_t kCallSumMostRuns = 0xF;
constexpr PqWord kCallSumSubtracts = PqWord{1} << 32;
constexpr PqWord kCallSumSameCallee = PqWord{1} << 33;
constexpr PqWord kCallSumMarkedArguments = PqWord{1} << 34;

inline bool IsCallSumMark(PqWord mark) {
    return (mark & kCallSumTagMask) == kCallSumTag;
}
inline int32_t CallSumDistance(PqWord mark) {
    return static_cast<int32_t>(mark & kCallSumDistanceMask);
}
// The runs of each call, in place at kCallSumRunsShift.
inline uint32_t CallSumFirstRunBits(PqWord mark) {
    return static_cast<uint32_t>(mark) & kCallSumRunsMask;
}
inline uint32_t CallSumSecondRunBits(PqWord mark) {
    return static_cast<uint32_t>(mark) >> kCallSumSecondShift & kCallSumRunsMask;
}
inline int32_t CallSumFirstRuns(PqWord mark) {
    return static_cast<int32_t>(CallSumFirstRunBits(mark) >> kCallSumRunsShift);
}
inline int32_t CallSumSecondRuns(PqWord mark) {
    return static_cast<int32_t>(CallSumSecondRunBits(mark) >> kCallSumRunsShift);
}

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
    if (firstRuns < 0 || firstRuns > kCallSumMostRuns) return 0;
    const OperandCell* const second = end + 1;
    if (second >= operation || second->type != call) return 0;
    const int32_t secondRuns = ArgumentRunsOfCall(second, operation, end);
    if (secondRuns < 0 || secondRuns > kCallSumMostRuns || end + 1 != operation) return 0;
    const PqWord distance = second - first;
    if (distance > kCallSumDistanceMask) return 0;
    PqWord mark = kCallSumTag | distance | PqWord{firstRuns} << kCallSumRunsShift |
                  PqWord{secondRuns} << (kCallSumRunsShift + kCallSumSecondShift);
    if (operation->type == MicroOpWord(MicroOp::IntSub)) mark |= kCallSumSubtracts;
    if (second->value == first->value && secondRuns == firstRuns) mark |= kCallSumSameCallee;
    if (firstRuns == 1 && secondRuns == 1 && IsArgumentMark(second[-1].value) && IsArgumentMark(end->value))
        mark |= kCallSumMarkedArguments;
    return mark;
}

}  // namespace engine::interp

#endif
