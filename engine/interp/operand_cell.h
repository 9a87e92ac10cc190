// The cells the expression compilers write into the code buffer and the
// evaluator reads: token lists as the compiler leaves them, and the threaded
// code that numeric and object-id expressions become in place.
//
// A cell is two engine words, so its value word holds a pointer (a
// VariableEntry, ProcedureEntry, InstructionEntry or string-pool text) as
// well as a 32-bit number, which travels in the low half. Lengths written
// into expression headers count bytes of these 16-byte cells.
#ifndef ORBELIN_ENGINE_INTERP_OPERAND_CELL_H
#define ORBELIN_ENGINE_INTERP_OPERAND_CELL_H

#include <cstdint>

#include "engine/abi/engine_types.h"

namespace engine::interp {

struct OperandCell {
    PqWord type;   // a CellType, a value type in a header, or a micro-operation once generated
    PqWord value;  // operand: the number, the operator code or the record's address
};
static_assert(sizeof(OperandCell) == 16, "OperandCell layout");

enum CellType : PqWord {
    kCellEnd = -1,  // end of an expression, an argument or an argument list; also a separator
    kCellVariable = 1,
    kCellOperator = 2,
    kCellInteger = 3,
    kCellParenthesis = 4,
    kCellIndex = 5,  // a complete generated numeric index expression follows
    kCellFunction = 6,
    kCellWord = 7,  // a string literal or a constant word
    kCellInstruction = 8,
    kCellFloat = 9,
    kCellCodeAddress = 10,
    kCellProcedureData = 11,
};

enum OperatorCode : PqWord {
    kOpAdd = 1,
    kOpSubtract = 2,  // also the prefix negation
    kOpShiftLeft = 3,
    kOpShiftRight = 4,       // logical
    kOpShiftRightArith = 5,  // arithmetic
    kOpBitAnd = 6,
    kOpBitOr = 7,
    kOpBitXor = 8,
    kOpMultiply = 9,
    kOpDivide = 10,
    kOpRemainder = 11,
    kOpEqual = 12,
    kOpNotEqual = 13,
    kOpLess = 14,
    kOpLessEqual = 15,
    kOpGreater = 16,
    kOpGreaterEqual = 17,
    kOpLogicAnd = 18,
    kOpLogicOr = 19,
    kParenOpen = 20,  // value of a kCellParenthesis cell
    kParenClose = 21,
};

// The 32-bit value a number cell or header carries in its value word.
inline uint32_t LowWord(PqWord word) {
    return static_cast<uint32_t>(static_cast<uintptr_t>(word));
}

// A header or cell value word made from a 32-bit value (integers sign-extend
// as handler arguments do; float bits and ids keep their pattern).
inline PqWord WordOf(int32_t value) {
    return static_cast<PqWord>(value);
}

}  // namespace engine::interp

#endif
