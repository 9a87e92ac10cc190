// The compiled turn of a call-table for loop without a step: what its head
// runs per turn when the body is a run of numeric stores.
//
// The compiler decides once, when next() closes the loop, whether every
// node between the head's EndIf and the closing until(0) is a numeric store
// of a shape the head can run without looking at the node again: a step
// (%n += constant), a lean value stored to a plain variable, a lean value
// stored to an element with one or two plain indexes, or any other value
// that calls no script function. It then lays the turn in the code buffer
// after the loop, and the loop's Mark names it in operand B. The head still
// runs each node as its own statement (the current node, the statement
// budget, the room checks, openIfCount, the pump), and a store whose target
// no longer has the shape the compiler saw (a variable since dimensioned,
// say) goes the general way; only the decoding of the nodes is done once.
// Lean values of one operand and a few operations with their own operands
// are read once more, as chains the turn applies without the evaluator.
#ifndef ORBELIN_ENGINE_INTERP_COMPILED_TURN_H
#define ORBELIN_ENGINE_INTERP_COMPILED_TURN_H

#include <cstddef>
#include <bit>
#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/abi/plugin_api.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/script_node.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

enum class TurnStepKind : int32_t {
    Step,             // the target plus a constant
    Lean,             // a lean value to a variable
    LeanFromElement,  // a chain whose first operand is an element, to a variable
    Element,          // a lean value to an element with plain indexes
    Call,             // a one-number instruction call with operations, to a variable
    General,          // anything else the general store runs
};

// The operations a chain applies, each to the value so far and one operand
// word: integer ones, then single-precision ones on float bits.
enum class ChainOp : uint8_t {
    Add,
    Sub,
    Mul,
    And,
    Or,
    Xor,
    ShiftLeft,
    ShiftRight,
    ShiftRightArith,
    FloatAdd,
    FloatSub,
    FloatMul,
    FloatDiv
};

// The most operations a chain holds.
constexpr int32_t kMaxChainOps = 3;

struct TurnStep {
    ScriptNode* node;
    VariableEntry* target;
    const OperandCell* value;  // Lean, Element: the value's first code cell
    const OperandCell* last;   // the value's return cell
    // Element: where each index is read, a variable's value word or one of
    // the constants below; the second is null for one index.
    const uint32_t* index[2];
    // A lean value that is one operand with up to kMaxChainOps
    // operations applied in turn, each with a constant or a variable (the
    // evaluator's cells of "%x * 3 + %y", or of "%m ^ (%x >> 16)" read as
    // "(%x >> 16) ^ %m"): where its first operand and each operation's
    // operand are read; chainLength is -1 for any other value.
    const uint32_t* chainFirst;
    // A chain whose first operand is an element with plain indexes: its
    // variable (else null) and where its indexes are read, as above.
    VariableEntry* chainElement;
    const uint32_t* chainElementIndex[2];
    const uint32_t* chainOperand[kMaxChainOps];
    // Lean, LeanFromElement, Element: the chain's operations applied to its
    // first operand's value, in code of their own for a chain of up to two
    // (no jump per operation); null when chainLength is -1.
    uint32_t (*chainCode)(const TurnStep& step, uint32_t value);
    // Call: the instruction and its argument run's header. The chain's
    // operations apply to the call's result; chainFirst, when set, is the
    // variable pushed before the call, the left operand of leftOp, which
    // closes the value.
    const InstructionEntry* instruction;
    const OperandCell* argument;
    // Call, read once when the turn is laid out: an argument run that is
    // one variable is read from argumentWord, with the room check of its
    // return cell argumentLast, when the handler published its float
    // function; the call then goes through function while the instruction
    // still names that handler (functionHandler). For any other call
    // functionHandler is one no instruction names, the others null.
    const uint32_t* argumentWord;
    const OperandCell* argumentLast;
    PqInstructionHandler functionHandler;
    float (*function)(float argument);
    uint32_t constants[2 + 2 + kMaxChainOps];  // the words constant operands are read from
    uint32_t step;                             // Step: the constant added
    TurnStepKind kind;
    int32_t chainLength;
    ChainOp chainOp[kMaxChainOps];
    ChainOp leftOp;
    uint8_t callPushes;  // the words the evaluator has pushed when it calls
    uint8_t callResult;  // the call cell's conversion: 0 none, 1 to integer, 2 to float
    bool floatArgument;  // the instruction's letter passes float bits, not a sign-extended integer
    uint8_t reserved[17];
};

struct CompiledTurn {
    ScriptNode* endIf;  // where the head goes on when its test fails
    ScriptNode* until;  // the until(0) that closes the turn
    // The highest top of the value stack at which a plain index still finds
    // the room its evaluation would check.
    const uint32_t* indexRoomTop;
    int32_t stepCount;  // the steps follow this header
    int32_t withCalls;  // 1 when a step is a Call step
};
// Both are laid in the code buffer as whole cells.
static_assert(sizeof(TurnStep) % sizeof(OperandCell) == 0 && sizeof(CompiledTurn) % sizeof(OperandCell) == 0);

inline const TurnStep* StepsOf(const CompiledTurn& turn) {
    return reinterpret_cast<const TurnStep*>(&turn + 1);
}

// One chain operation on its left and right operands.
[[gnu::always_inline]] inline uint32_t ApplyOp(ChainOp op, uint32_t value, uint32_t right) {
    switch (op) {
        case ChainOp::Add:
            return value + right;
        case ChainOp::Sub:
            return value - right;
        case ChainOp::Mul:
            return value * right;
        case ChainOp::And:
            return value & right;
        case ChainOp::Or:
            return value | right;
        case ChainOp::Xor:
            return value ^ right;
        case ChainOp::ShiftLeft:
            return value << (right & 31u);
        case ChainOp::ShiftRight:
            return value >> (right & 31u);
        case ChainOp::ShiftRightArith:
            return static_cast<uint32_t>(static_cast<int32_t>(value) >> (right & 31u));
        case ChainOp::FloatAdd:
            return std::bit_cast<uint32_t>(std::bit_cast<float>(value) + std::bit_cast<float>(right));
        case ChainOp::FloatSub:
            return std::bit_cast<uint32_t>(std::bit_cast<float>(value) - std::bit_cast<float>(right));
        case ChainOp::FloatMul:
            return std::bit_cast<uint32_t>(std::bit_cast<float>(value) * std::bit_cast<float>(right));
        case ChainOp::FloatDiv:
            return std::bit_cast<uint32_t>(std::bit_cast<float>(value) / std::bit_cast<float>(right));
    }
    return value;
}

// The operations of a step's chain applied to its first operand's value.
[[gnu::always_inline]] inline uint32_t ApplyChain(const TurnStep& step, uint32_t value) {
#pragma GCC unroll 3
    for (int32_t k = 0; k < kMaxChainOps; ++k) {
        if (k == step.chainLength) break;
        value = ApplyOp(step.chainOp[k], value, *step.chainOperand[k]);
    }
    return value;
}

// The call of a Call step through its instruction's handler, as the full
// evaluator makes it at its call cell: the value stack's top moved where
// the evaluator's pushes leave it and put back afterwards whatever is
// raised, 8 for an instruction without handler, the argument run
// evaluated, 2 for a run not closed where it should be, the slots past the
// first clear. The handler's result, not yet converted.
uint32_t CallTurnInstruction(const TurnStep& step);

// The value stack's end, for room checks made in place.
extern const uint32_t* const g_turnValueStackEnd;

// An operation on a call's value. The instructions a turn calls give
// floats, so the float operations are told apart by tests, which cost less
// than the table's jump.
[[gnu::always_inline]] inline uint32_t ApplyCallOp(ChainOp op, uint32_t value, uint32_t right) {
    if (op == ChainOp::FloatMul) return ApplyOp(ChainOp::FloatMul, value, right);
    if (op == ChainOp::FloatAdd) return ApplyOp(ChainOp::FloatAdd, value, right);
    if (op == ChainOp::FloatSub) return ApplyOp(ChainOp::FloatSub, value, right);
    if (op == ChainOp::FloatDiv) return ApplyOp(ChainOp::FloatDiv, value, right);
    return ApplyOp(op, value, right);
}

// The value of a Call step, as the full evaluator gives it: the room check
// of the whole value (1), the variable pushed before the call read before
// it, the call (through the handler's float function when the turn knows
// it and the instruction still names that handler, with the argument's own
// room check; else through the handler), its result converted as the call
// cell asks, then the operations. Inline, so a turn with calls runs it in
// its own code.
[[gnu::always_inline]] inline uint32_t CallStepValue(const TurnStep& step) {
    const uint32_t* const top = g_valueTop;
    const PqWord room = step.last->value;
    if (static_cast<size_t>(room) > static_cast<size_t>(g_turnValueStackEnd - top)) [[unlikely]] {
        CheckFullRoom(room);
    }
    const uint32_t left = step.chainFirst != nullptr ? *step.chainFirst : 0;
    uint32_t result = 0;
    if (step.instruction->handler == step.functionHandler) [[likely]] {
        // The handler neither reads the value stack nor raises, so its top
        // need not move for it; the argument's room is checked at the top
        // the evaluator's pushes would leave.
        const uintptr_t argumentTop = reinterpret_cast<uintptr_t>(top) + step.callPushes * sizeof(uint32_t);
        if (argumentTop > reinterpret_cast<uintptr_t>(LeanHighestTop(step.argumentLast->value)))
            [[unlikely]] {
            RaiseNoLeanRoom();
        }
        result = std::bit_cast<uint32_t>(step.function(std::bit_cast<float>(*step.argumentWord)));
    } else {
        result = CallTurnInstruction(step);
    }
    if (step.callResult != 0) [[unlikely]] {
        result = step.callResult == 1 ? static_cast<uint32_t>(FloatBitsToInt(result))
                                      : IntToFloatBits(static_cast<int32_t>(result));
    }
    uint32_t value = result;
#pragma GCC unroll 3
    for (int32_t k = 0; k < kMaxChainOps; ++k) {
        if (k == step.chainLength) break;
        value = ApplyCallOp(step.chainOp[k], value, *step.chainOperand[k]);
    }
    return step.chainFirst != nullptr ? ApplyCallOp(step.leftOp, left, value) : value;
}

// The most stores a compiled turn holds; a longer body is run node by node.
constexpr int32_t kMaxTurnSteps = 16;

// Writes the compiled turn of the loop whose head (a call-table loop head)
// is head into the room from at to at + roomBytes, and
// gives the bytes written: 0 when the loop's body is not a run of such
// stores or the room is too small. The turn points into the nodes and
// cells, so it lives as long as they do.
size_t WriteCompiledTurn(const ScriptNode* head, void* at, size_t roomBytes);

}  // namespace engine::interp

#endif
