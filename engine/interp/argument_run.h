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

}  // namespace engine::interp

#endif
