// The argument runs that calls mostly pass, one variable or one variable
// plus or minus a constant (a sine's angle, a recursion's n - 1), read where
// the call binds them, without entering the evaluator. Every other run goes
// to EvaluateNumber.
#ifndef ORBELIN_ENGINE_INTERP_ARGUMENT_RUN_H
#define ORBELIN_ENGINE_INTERP_ARGUMENT_RUN_H

#include <cstdint>

#include "engine/core/variable_records.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

// The lean cells of those runs. Until PublishArgumentShapes sets them they
// are 0, which no cell holds, so every run is evaluated.
struct ArgumentShapeWords {
    PqWord pushVar = 0;
    PqWord addConst = 0;
    PqWord subConst = 0;
    PqWord leanReturn = 0;
};
inline ArgumentShapeWords g_argumentShapes;

inline void PublishArgumentShapes() {
    g_argumentShapes = {LeanMicroOpWord(MicroOp::PushVar), LeanMicroOpWord(MicroOp::IntAddConst),
                        LeanMicroOpWord(MicroOp::IntSubConst), LeanMicroOpWord(MicroOp::Return)};
}

// EvaluateNumber for an argument run whose header is at position. The
// shapes above make the room check the lean evaluator would make, and raise
// what it raises.
[[gnu::always_inline]] inline uint32_t EvaluateArgumentRun(const OperandCell*& position) {
    const OperandCell* const last = ReturnCellOf(position);
    const OperandCell* const first = position + 1;
    const ArgumentShapeWords& shapes = g_argumentShapes;
    if (last->type == shapes.leanReturn && first->type == shapes.pushVar && last->value < 0) {
        const uint32_t value = reinterpret_cast<const VariableEntry*>(first->value)->value;
        if (last == first + 1) {
            CheckLeanRoom(last->value);
            position = last + 1;
            return value;
        }
        if (last == first + 2) {
            const OperandCell& operation = first[1];
            if (operation.type == shapes.subConst) {
                CheckLeanRoom(last->value);
                position = last + 1;
                return value - LowWord(operation.value);
            }
            if (operation.type == shapes.addConst) {
                CheckLeanRoom(last->value);
                position = last + 1;
                return value + LowWord(operation.value);
            }
        }
    }
    return EvaluateNumber(position);
}

// The end cell of a call's argument list, which the call consumes, has a
// value word nothing reads (-1). Where the run just before it is one of the
// shapes above, the compiler writes there what that run computes: a tag in
// the word's upper half, which no 32-bit constant (sign-extended) and no
// user-space address holds, and in the lower half the constant to add to
// the variable's value (0 for the variable alone, the negated constant for a
// difference). The cells never change once compiled, so a call that takes
// one number reads its argument from the mark and the variable's cell,
// without telling the run's shape again.
constexpr PqWord kArgumentMarkTag = PqWord{0x4152} << 48;
constexpr PqWord kArgumentMarkTagMask = ~PqWord{0xFFFFFFFF};

inline bool IsArgumentMark(PqWord word) {
    return (word & kArgumentMarkTagMask) == kArgumentMarkTag;
}

// For a call that takes one number: when the end cell behind the run at
// position carries a mark, gives the run's value with the room check the
// lean evaluator would make, moves position past the end cell and returns
// true; otherwise changes nothing and returns false.
[[gnu::always_inline]] inline bool ReadMarkedOnlyArgument(const OperandCell*& position, uint32_t& value) {
    const OperandCell* const last = ReturnCellOf(position);
    const OperandCell& end = last[1];
    const PqWord mark = end.value;
    if (end.type != kCellEnd || !IsArgumentMark(mark)) return false;
    CheckLeanRoom(last->value);
    value = reinterpret_cast<const VariableEntry*>(position[1].value)->value + LowWord(mark);
    position = last + 2;
    return true;
}

// The same for a run whose end cell is known to carry a mark (the compile
// told so once): the argument with the room check, position past the end.
[[gnu::always_inline]] inline uint32_t ReadMarkedArgument(const OperandCell*& position) {
    const OperandCell* const last = ReturnCellOf(position);
    CheckLeanRoom(last->value);
    const uint32_t value = reinterpret_cast<const VariableEntry*>(position[1].value)->value + LowWord(last[1].value);
    position = last + 2;
    return value;
}

}  // namespace engine::interp

#endif
