// Threaded code of numeric and object-id expressions and the value machine
// that runs it.
//
// A generated expression is a header cell {generation type, length in bytes
// with the header}, then code cells {micro-operation, operand word}, the last
// of them a return cell. A cell's type word is the address of its routine
// inside EvaluateNumber, so running a cell is one indirect jump: nothing is
// decoded and no loop dispatches. The accumulator (the top of the value
// stack) lives in a register; pending left operands sit on one value stack
// shared by nested evaluations, each working above the level it found. The
// operand word of a return cell holds the expression's greatest stack depth,
// so an evaluation checks its room once, at entry, and allocates nothing.
//
// An expression that calls nothing (no element read with an index other
// than a plain variable or a constant, no function or instruction call, no
// float remainder) is lean: the generator writes its cells with the
// routines of a second, smaller evaluator that keeps its few values in
// registers the caller already gives up, so entering it saves nothing and
// sets up no level to restore. Its return cell holds, inverted
// so that the word is negative, the highest stack top at which its depth
// still fits: the sign tells the two kinds apart at entry, and the room
// check is one comparison.
//
// Script numbers are 32-bit: integers wrap, shift counts are taken modulo 32,
// floats are single precision with every result rounded to single. Results
// with no 32-bit answer are defined here: -2147483648 / -1 gives
// -2147483648 and -2147483648 mod -1 gives 0.
#ifndef ORBELIN_ENGINE_INTERP_THREADED_CODE_H
#define ORBELIN_ENGINE_INTERP_THREADED_CODE_H

#include <cstddef>
#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/core/variable_records.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp {

// The two-operand micro-operations. Each also comes in a form whose right
// operand is the cell's own operand word, a constant (...Const) or a plain
// variable read there (...Var): the generator writes one of them for an
// operand followed at once by its operator, which saves a cell, a push and
// a pop.
#define ORBELIN_BINARY_MICRO_OPS(X) ORBELIN_INLINE_BINARY_MICRO_OPS(X) X(FloatMod)

// The two-operand micro-operations that call no library routine: the lean
// evaluator runs them.
#define ORBELIN_INLINE_BINARY_MICRO_OPS(X) \
    X(IntAdd)                              \
    X(IntSub)                              \
    X(IntMul)                              \
    X(IntDiv)                              \
    X(IntMod)                              \
    X(BitAnd)                              \
    X(BitOr)                               \
    X(BitXor)                              \
    X(ShiftLeft)                           \
    X(ShiftRight)                          \
    X(ShiftRightArith)                     \
    X(IntEq)                               \
    X(IntNe)                               \
    X(IntLt)                               \
    X(IntLe)                               \
    X(IntGt)                               \
    X(IntGe)                               \
    X(LogicAnd)                            \
    X(LogicOr)                             \
    X(FloatAdd)                            \
    X(FloatSub)                            \
    X(FloatMul)                            \
    X(FloatDiv)                            \
    X(FloatEq)                             \
    X(FloatNe)                             \
    X(FloatLt)                             \
    X(FloatLe)                             \
    X(FloatGt)                             \
    X(FloatGe)

#define ORBELIN_MICRO_OP_NAME(name) name,
#define ORBELIN_MICRO_OP_CONST_NAME(name) name##Const,
#define ORBELIN_MICRO_OP_VAR_NAME(name) name##Var,

enum class MicroOp : int32_t {
    Return,
    ReturnToInt,
    ReturnToFloat,
    PushConst,
    PushVar,
    PushVarToFloat,
    PushElement,
    PushElementToFloat,
    CallFunction,
    CallFunctionToInt,
    CallFunctionToFloat,
    CallFunctionFree,
    CallFunctionFreeToInt,
    CallFunctionFreeToFloat,
    CallInstr,
    CallInstrToInt,
    CallInstrToFloat,
    OpenParen,
    CloseParen,
    IntNeg,
    FloatNeg,
    ORBELIN_BINARY_MICRO_OPS(ORBELIN_MICRO_OP_NAME) ORBELIN_BINARY_MICRO_OPS(ORBELIN_MICRO_OP_CONST_NAME)
        ORBELIN_BINARY_MICRO_OPS(ORBELIN_MICRO_OP_VAR_NAME) Count
};

// The form of a two-operand micro-operation whose right operand is a
// constant or a plain variable; MicroOp::Count for any other operation.
MicroOp WithConstOperand(MicroOp op);
MicroOp WithVarOperand(MicroOp op);

// The type word of a cell that runs op.
PqWord MicroOpWord(MicroOp op);

// The micro-operation a type word names, or MicroOp::Count when it names
// none (a header, an index marker, a copied argument cell).
MicroOp MicroOpOf(PqWord typeWord);

// The type word of a lean expression's cell that runs op; 0 when the lean
// evaluator does not run op.
PqWord LeanMicroOpWord(MicroOp op);

// The operand word of a lean expression's return cell for its greatest
// stack depth, and the depth any return cell's word stands for.
PqWord LeanReturnOperand(int32_t depth);
int32_t ReturnDepth(PqWord returnOperand);

// The evaluators behind EvaluateNumber: the full one from the header at
// cursor, the lean one from the first code cell with the highest stack top
// its return cell names.
uint32_t ExecuteFull(const OperandCell*& cursor);
uint32_t ExecuteLean(const OperandCell* first, const uint32_t* highestTop);

inline const OperandCell* ReturnCellOf(const OperandCell* header) {
    return header + static_cast<size_t>(header->value) / sizeof(OperandCell) - 1;
}
inline const uint32_t* LeanHighestTop(PqWord returnOperand) {
    return reinterpret_cast<const uint32_t*>(~returnOperand);
}

// The top of the shared value stack: where the next evaluation starts.
extern uint32_t* g_valueTop;

// Puts the value stack's top back where an evaluation began when it ends, by
// return or by error, as the full evaluator does.
class ValueStackLevel {
public:
    explicit ValueStackLevel(uint32_t* base = g_valueTop) : base_(base) {}
    ~ValueStackLevel() { g_valueTop = base_; }
    ValueStackLevel(const ValueStackLevel&) = delete;
    ValueStackLevel& operator=(const ValueStackLevel&) = delete;
    uint32_t* base() const { return base_; }

private:
    uint32_t* const base_;
};

[[noreturn]] void RaiseNoLeanRoom();

// Raises 1 when the lean expression whose return cell holds returnOperand
// would find no room on the value stack, as ExecuteLean does; for a node
// that does the expression's work itself. Inline, as such nodes run in
// every turn of the loops they test.
inline void CheckLeanRoom(PqWord returnOperand) {
    if (reinterpret_cast<uintptr_t>(g_valueTop) > reinterpret_cast<uintptr_t>(LeanHighestTop(returnOperand)))
        [[unlikely]] {
        RaiseNoLeanRoom();
    }
}

// Raises 1 when the full expression whose return cell holds returnOperand
// (its greatest stack depth) would find no room on the value stack, as
// ExecuteFull does; for a caller that does the expression's work itself.
void CheckFullRoom(PqWord returnOperand);

// Runs the generated expression whose header is at cursor and returns its
// 32-bit result (integer, float bits or object id); cursor moves past the
// expression's return cell. Raises the errors of its micro-operations (13,
// 50, 60, and what called functions and instructions raise) and 1 when the
// value stack has no room left for the expression. Inline, so that a
// statement handler goes straight into the evaluator the expression needs.
inline uint32_t EvaluateNumber(const OperandCell*& cursor) {
    const OperandCell* const last = ReturnCellOf(cursor);
    if (last->value < 0) {
        const OperandCell* const first = cursor + 1;
        cursor = last + 1;
        return ExecuteLean(first, LeanHighestTop(last->value));
    }
    return ExecuteFull(cursor);
}

// The same for a caller that has no use for the cursor afterwards.
inline uint32_t EvaluateNumberAt(const OperandCell* header) {
    const OperandCell* const last = ReturnCellOf(header);
    if (last->value < 0) return ExecuteLean(header + 1, LeanHighestTop(last->value));
    return ExecuteFull(header);
}

// Whether the lean evaluator reads an element whose index groups run from
// groups to end itself: each is one plain variable or one constant, so
// reading it calls nothing. The element's expression can then stay lean.
bool LeanReadsIndexes(const OperandCell* groups, const OperandCell* end);

// The cell of a numeric array element whose one or two index groups, from
// groups on, are plain (as LeanReadsIndexes says): their values are read
// in place, with the room their evaluations check, and error 50 is raised
// outside the array. Null for any other variable or index, or when the
// value stack has no room, which evaluating the indexes then reports.
uint32_t* PlainIndexedElement(const VariableEntry& variable, const OperandCell* groups);

// EvaluateNumber for an index expression, quicker for the most common
// index, one plain integer variable.
uint32_t EvaluateIndex(const OperandCell*& cursor);

// What call cells run: the interpreter's argument marshalling and procedure
// binding. Each is given the first cell behind the call cell, consumes the
// argument runs (a procedure call also its end cell, an instruction call the
// separator behind its last run) and leaves position behind them. Until the
// interpreter sets them, a call cell raises error 8.
using ProcedureCallRoutine = uint32_t (*)(ProcedureEntry& procedure, const OperandCell*& position);
using InstructionCallRoutine = uint32_t (*)(const InstructionEntry& instruction,
                                            const OperandCell*& position);
void SetCallRoutines(ProcedureCallRoutine callProcedure, InstructionCallRoutine callInstruction);

// Words on the shared value stack. A run of nested script function calls
// holds the pending operands of every level; 2048 nested calls of
// expressions 64 operands deep fit.
constexpr int32_t kValueStackWords = 131072;

// The conversions of the micro-operations, for the statement operations that
// convert the same way. Float to integer rounds to nearest, ties to even,
// and gives -2147483648 for NaN and outside the 32-bit range; integer to
// float rounds to the nearest float.
int32_t FloatBitsToInt(uint32_t floatBits);
uint32_t IntToFloatBits(int32_t value);

// The integer division of the micro-operations, for the statement
// operations that divide the same way: truncates toward zero, raises 60 for
// a zero divisor, and -2147483648 / -1 gives -2147483648.
uint32_t DivideInt(uint32_t leftBits, uint32_t rightBits);

[[noreturn]] void RaiseIndexOutsideArray();

// The array rule of numeric element reads: the cell at first index `index1`
// and second index `index2` (each already offset by the origin, given as
// present or not); error 50 outside the array. Inline, as every element
// read and store goes through it.
inline uint32_t* NumericElement(const VariableEntry& variable, bool hasIndex1, int32_t index1, bool hasIndex2,
                                int32_t index2) {
    uint32_t column = 0;
    uint32_t row = 0;
    if (hasIndex1) column = static_cast<uint32_t>(index1) + static_cast<uint32_t>(variable.origin1);
    if (hasIndex2) row = static_cast<uint32_t>(index2) + static_cast<uint32_t>(variable.origin2);
    const auto columns = static_cast<uint32_t>(variable.dimension1);
    if (!(column < columns && row < static_cast<uint32_t>(variable.dimension2)) || variable.data == nullptr) {
        RaiseIndexOutsideArray();
    }
    return static_cast<uint32_t*>(variable.data) + size_t{row} * columns + column;
}

}  // namespace engine::interp

#endif
