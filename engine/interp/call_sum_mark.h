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

// The mark for the generated expression from header to its return cell
// last, or 0 when it is not two calls and an integer sum or difference.
// Defined beside the call that reads it; the generator calls it once per
// expression.
PqWord CallSumMarkOf(const OperandCell* header, const OperandCell* last);

}  // namespace engine::interp

#endif
