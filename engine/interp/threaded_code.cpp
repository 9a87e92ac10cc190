// The micro-operations and the value machine. Execute holds every
// micro-operation as a label, so the accumulator, the stack pointer and the
// cursor stay in registers from cell to cell; each cell ends by jumping to
// the label its successor names (labels as values, a GNU extension both our
// compilers have). Anything slow or rare (element reads, calls, errors)
// calls out to a helper. ExecuteLean holds the micro-operations that never
// call out and return, so it needs no saved registers at all.
#include "engine/interp/threaded_code.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"

namespace engine::interp {

namespace {

uint32_t valueStack[kValueStackWords];
uint32_t* const valueStackEnd = valueStack + kValueStackWords;

}  // namespace

// Where the next evaluation starts: above every pending value. An
// evaluation sets it before it calls out and puts back its own base when it
// ends, by return or by error.
uint32_t* g_valueTop = valueStack;

namespace {

constexpr int32_t kErrorUnknownStatement = 8;
constexpr int32_t kErrorCallDepth = 13;
constexpr int32_t kErrorIndexOutsideArray = 50;
constexpr int32_t kErrorDivisionByZero = 60;
constexpr int32_t kMaxCallDepth = 2048;
constexpr uint32_t kFloatOne = 0x3F800000;
constexpr uint32_t kSignBit = 0x80000000;

uint32_t NoProcedureCall(ProcedureEntry&, const OperandCell*&) {
    RaiseError(kErrorUnknownStatement);
}
uint32_t NoInstructionCall(const InstructionEntry&, const OperandCell*&) {
    RaiseError(kErrorUnknownStatement);
}
ProcedureCallRoutine callProcedure = NoProcedureCall;
InstructionCallRoutine callInstruction = NoInstructionCall;

float AsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}
uint32_t BitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}
uint32_t Flag(bool holds) {
    return holds ? 1u : 0u;
}
uint32_t FloatFlag(bool holds) {
    return holds ? kFloatOne : 0u;
}
bool Unordered(float left, float right) {
    return std::isnan(left) || std::isnan(right);
}

[[gnu::always_inline]] inline uint32_t DivideBits(uint32_t leftBits, uint32_t rightBits) {
    const auto left = static_cast<int32_t>(leftBits);
    const auto right = static_cast<int32_t>(rightBits);
    if (right == 0) RaiseError(kErrorDivisionByZero);
    if (right == -1) return 0u - leftBits;  // -2147483648 / -1 wraps to itself
    return static_cast<uint32_t>(left / right);
}

[[gnu::always_inline]] inline uint32_t RemainderInt(uint32_t leftBits, uint32_t rightBits) {
    const auto left = static_cast<int32_t>(leftBits);
    const auto right = static_cast<int32_t>(rightBits);
    if (right == 0) RaiseError(kErrorDivisionByZero);
    if (right == -1) return 0;
    return static_cast<uint32_t>(left % right);
}

// The two-operand micro-operations on their left and right operands, for
// the forms that take the right one from the value stack, the cell's
// constant or its variable alike.
// Float to integer without a library call, so the lean evaluator can
// convert at its return. Truncation to 64 bits and the fraction are exact
// inside the 32-bit range, so the result does not depend on the processor's
// rounding mode.
[[gnu::always_inline]] inline int32_t RoundFloatBits(uint32_t floatBits) {
    const double value = AsFloat(floatBits);
    if (!(value >= -2147483648.0 && value < 2147483648.0)) return INT32_MIN;
    const auto whole = static_cast<int64_t>(value);
    const double fraction = value - static_cast<double>(whole);
    const bool odd = (whole & 1) != 0;
    int64_t rounded = whole;
    if (fraction > 0.5 || (fraction == 0.5 && odd)) {
        ++rounded;
    } else if (fraction < -0.5 || (fraction == -0.5 && odd)) {
        --rounded;
    }
    return static_cast<int32_t>(rounded);
}

#define ORBELIN_BINARY(name, expression)                                         \
    [[gnu::always_inline]] inline uint32_t name(uint32_t left, uint32_t right) { \
        return expression;                                                       \
    }
ORBELIN_BINARY(IntAdd, left + right)
ORBELIN_BINARY(IntSub, left - right)
ORBELIN_BINARY(IntMul, left* right)
ORBELIN_BINARY(IntDiv, DivideBits(left, right))
ORBELIN_BINARY(IntMod, RemainderInt(left, right))
ORBELIN_BINARY(BitAnd, left& right)
ORBELIN_BINARY(BitOr, left | right)
ORBELIN_BINARY(BitXor, left ^ right)
ORBELIN_BINARY(ShiftLeft, left << (right & 31u))
ORBELIN_BINARY(ShiftRight, left >> (right & 31u))
ORBELIN_BINARY(ShiftRightArith, static_cast<uint32_t>(static_cast<int32_t>(left) >> (right & 31u)))
ORBELIN_BINARY(IntEq, Flag(left == right))
ORBELIN_BINARY(IntNe, Flag(left != right))
ORBELIN_BINARY(IntLt, Flag(static_cast<int32_t>(left) < static_cast<int32_t>(right)))
ORBELIN_BINARY(IntLe, Flag(static_cast<int32_t>(left) <= static_cast<int32_t>(right)))
ORBELIN_BINARY(IntGt, Flag(static_cast<int32_t>(left) > static_cast<int32_t>(right)))
ORBELIN_BINARY(IntGe, Flag(static_cast<int32_t>(left) >= static_cast<int32_t>(right)))
ORBELIN_BINARY(LogicAnd, right != 0 ? left : 0u)
ORBELIN_BINARY(LogicOr, left | right)
ORBELIN_BINARY(FloatAdd, BitsOf(AsFloat(left) + AsFloat(right)))
ORBELIN_BINARY(FloatSub, BitsOf(AsFloat(left) - AsFloat(right)))
ORBELIN_BINARY(FloatMul, BitsOf(AsFloat(left) * AsFloat(right)))
ORBELIN_BINARY(FloatDiv, BitsOf(AsFloat(left) / AsFloat(right)))
ORBELIN_BINARY(FloatMod, BitsOf(std::fmod(AsFloat(left), AsFloat(right))))
ORBELIN_BINARY(FloatEq,
               FloatFlag(AsFloat(left) == AsFloat(right) || Unordered(AsFloat(left), AsFloat(right))))
ORBELIN_BINARY(FloatNe,
               FloatFlag(AsFloat(left) != AsFloat(right) && !Unordered(AsFloat(left), AsFloat(right))))
ORBELIN_BINARY(FloatLt, FloatFlag(AsFloat(left) < AsFloat(right) || Unordered(AsFloat(left), AsFloat(right))))
ORBELIN_BINARY(FloatLe,
               FloatFlag(AsFloat(left) <= AsFloat(right) || Unordered(AsFloat(left), AsFloat(right))))
ORBELIN_BINARY(FloatGt, FloatFlag(AsFloat(left) > AsFloat(right)))
ORBELIN_BINARY(FloatGe, FloatFlag(AsFloat(left) >= AsFloat(right)))
#undef ORBELIN_BINARY

// The type words of the cells of an index that is one plain variable, set
// when the label tables are published (before any cell is generated).
PqWord leanPushVarWord = 0;
PqWord leanPushConstWord = 0;
PqWord leanReturnWord = 0;
constexpr PqWord kPlainIndexBytes = 3 * static_cast<PqWord>(sizeof(OperandCell));
// An index group of one plain variable or constant: the index marker, the
// header, the push and the return cell.
constexpr ptrdiff_t kPlainIndexCells = 4;

// Most indexes are one plain variable: the lean cells PushVar and Return.
// Such an index is read here without entering an evaluator, with the value
// stack's room checked as the lean evaluator checks it for its one value.
[[gnu::always_inline]] inline uint32_t IndexAt(const OperandCell*& cursor) {
    if (cursor->value == kPlainIndexBytes && cursor[1].type == leanPushVarWord &&
        cursor[2].type == leanReturnWord && g_valueTop < valueStackEnd) {
        const uint32_t value = reinterpret_cast<const VariableEntry*>(cursor[1].value)->value;
        cursor += 3;
        return value;
    }
    return EvaluateNumber(cursor);
}

// The index groups behind an element cell, then the element; position
// starts behind the cell and ends on the last cell the groups hold.
[[gnu::noinline]] uint32_t ReadElement(const OperandCell*& position, uint32_t* top) {
    const auto& variable = *reinterpret_cast<const VariableEntry*>(position[-1].value);
    int32_t indexes[2] = {0, 0};
    int32_t count = 0;
    while (count < 2 && position->type == kCellIndex) {
        ++position;
        g_valueTop = top;
        indexes[count++] = static_cast<int32_t>(IndexAt(position));
    }
    --position;
    if (count == 0) return variable.value;
    return *NumericElement(variable, count >= 1, indexes[0], count >= 2, indexes[1]);
}

[[gnu::always_inline]] inline uint32_t CallFunctionCell(const OperandCell*& position, uint32_t* top,
                                                        bool countsDepth) {
    auto& procedure = *reinterpret_cast<ProcedureEntry*>(position[-1].value);
    if (countsDepth) {
        if (State().callDepth >= kMaxCallDepth) RaiseError(kErrorCallDepth);
        ++State().callDepth;
    }
    g_valueTop = top;
    const uint32_t result = callProcedure(procedure, position);
    --position;
    return result;
}

[[gnu::noinline]] uint32_t CallInstructionCell(const OperandCell*& position, uint32_t* top) {
    const auto& instruction = *reinterpret_cast<const InstructionEntry*>(position[-1].value);
    g_valueTop = top;
    const uint32_t result = callInstruction(instruction, position);
    --position;
    return result;
}

// The value of a plain index group, which the lean evaluator reads without
// evaluating it: it pushes nothing, and the generator has counted the room
// its evaluation would check into the enclosing expression's.
[[gnu::always_inline]] inline int32_t PlainIndex(const OperandCell* group) {
    const OperandCell& operand = group[2];
    if (operand.type == leanPushVarWord) {
        return static_cast<int32_t>(reinterpret_cast<const VariableEntry*>(operand.value)->value);
    }
    return static_cast<int32_t>(LowWord(operand.value));
}

// The element a lean element cell reads, its index groups all plain; cell
// moves to the last cell the groups hold.
[[gnu::always_inline]] inline uint32_t LeanElement(const OperandCell*& cell) {
    const auto& variable = *reinterpret_cast<const VariableEntry*>(cell->value);
    const OperandCell* const first = cell + 1;
    if (first->type != kCellIndex) return variable.value;
    const OperandCell* const second = first + kPlainIndexCells;
    if (second->type != kCellIndex) {
        cell = second - 1;
        return *NumericElement(variable, true, PlainIndex(first), false, 0);
    }
    cell = second + kPlainIndexCells - 1;
    return *NumericElement(variable, true, PlainIndex(first), true, PlainIndex(second));
}

[[noreturn, gnu::noinline]] void RaiseStackFull() {
    RaiseError(kErrorOutOfMemory);
}

void* const* labelTable = nullptr;
void* const* leanLabelTable = nullptr;

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"

// What both evaluators' cells do alike. Each evaluator keeps the cell in
// `cell`, the value stack's top in `sp`, the result so far in `acc` and a
// popped left operand in `left`. A variable operand of a two-operand cell is
// read when its operator runs, which is when its own push cell would have
// read it: nothing runs in between.
#define ORBELIN_JUMP() goto* reinterpret_cast<void*>(cell->type)
#define ORBELIN_NEXT() \
    ++cell;            \
    ORBELIN_JUMP()
#define ORBELIN_POP() left = *--sp
#define ORBELIN_SHARED_BODIES                                         \
    PushConst:                                                        \
    *sp++ = acc;                                                      \
    acc = LowWord(cell->value);                                       \
    ORBELIN_NEXT();                                                   \
    PushVar:                                                          \
    *sp++ = acc;                                                      \
    acc = reinterpret_cast<const VariableEntry*>(cell->value)->value; \
    ORBELIN_NEXT();                                                   \
    OpenParen:                                                        \
    *sp++ = acc;                                                      \
    acc = 0;                                                          \
    ORBELIN_NEXT();                                                   \
    CloseParen:                                                       \
    --sp;                                                             \
    ORBELIN_NEXT();                                                   \
    IntNeg:                                                           \
    acc = 0u - acc;                                                   \
    ORBELIN_NEXT();                                                   \
    FloatNeg:                                                         \
    acc ^= kSignBit;                                                  \
    ORBELIN_NEXT();
#define ORBELIN_BINARY_BODIES(name)                                                          \
    name:                                                                                    \
    ORBELIN_POP();                                                                           \
    acc = name(left, acc);                                                                   \
    ORBELIN_NEXT();                                                                          \
    name##Const : acc = name(acc, LowWord(cell->value));                                     \
    ORBELIN_NEXT();                                                                          \
    name##Var : acc = name(acc, reinterpret_cast<const VariableEntry*>(cell->value)->value); \
    ORBELIN_NEXT();

// With a null cursor it only publishes its label table. The labels follow
// the order of MicroOp. A copy of this function would have labels of its
// own, so it is never inlined or cloned.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noinline, gnu::noclone]]
#endif
uint32_t
ExecuteFull(const OperandCell*& cursor) {
    static void* const kLabels[] = {
        &&Return,
        &&ReturnToInt,
        &&ReturnToFloat,
        &&PushConst,
        &&PushVar,
        &&PushVarToFloat,
        &&PushElement,
        &&PushElementToFloat,
        &&CallFunction,
        &&CallFunctionToInt,
        &&CallFunctionToFloat,
        &&CallFunctionFree,
        &&CallFunctionFreeToInt,
        &&CallFunctionFreeToFloat,
        &&CallInstr,
        &&CallInstrToInt,
        &&CallInstrToFloat,
        &&OpenParen,
        &&CloseParen,
        &&IntNeg,
        &&FloatNeg,
#define ORBELIN_LABEL(name) &&name,
#define ORBELIN_CONST_LABEL(name) &&name##Const,
#define ORBELIN_VAR_LABEL(name) &&name##Var,
        ORBELIN_BINARY_MICRO_OPS(ORBELIN_LABEL) ORBELIN_BINARY_MICRO_OPS(ORBELIN_CONST_LABEL)
            ORBELIN_BINARY_MICRO_OPS(ORBELIN_VAR_LABEL)
#undef ORBELIN_VAR_LABEL
#undef ORBELIN_CONST_LABEL
#undef ORBELIN_LABEL
    };
    static_assert(std::size(kLabels) == static_cast<size_t>(MicroOp::Count));
    if (cursor == nullptr) {
        labelTable = kLabels;
        return 0;
    }

    const OperandCell* const header = cursor;
    const auto lengthBytes = static_cast<size_t>(header->value);
    const OperandCell* const last = header + lengthBytes / sizeof(OperandCell) - 1;
    uint32_t* const base = g_valueTop;
    if (static_cast<size_t>(last->value) > static_cast<size_t>(valueStackEnd - base)) RaiseStackFull();
    const ValueStackLevel level(base);
    uint32_t* sp = base;
    uint32_t acc = 0;
    uint32_t left = 0;
    const OperandCell* cell = header + 1;
    // Helpers move this one, so the cursor itself can stay in a register.
    const OperandCell* position = nullptr;

    ORBELIN_JUMP();

ReturnToInt:
    acc = static_cast<uint32_t>(RoundFloatBits(acc));
    goto Return;
ReturnToFloat:
    acc = IntToFloatBits(static_cast<int32_t>(acc));
    goto Return;
Return:
    cursor = cell + 1;
    return acc;

PushVarToFloat:
    *sp++ = acc;
    acc = IntToFloatBits(static_cast<int32_t>(reinterpret_cast<const VariableEntry*>(cell->value)->value));
    ORBELIN_NEXT();
PushElement:
    *sp++ = acc;
    position = cell + 1;
    acc = ReadElement(position, sp);
    cell = position;
    ORBELIN_NEXT();
PushElementToFloat:
    *sp++ = acc;
    position = cell + 1;
    acc = IntToFloatBits(static_cast<int32_t>(ReadElement(position, sp)));
    cell = position;
    ORBELIN_NEXT();

CallFunction:
    *sp++ = acc;
    position = cell + 1;
    acc = CallFunctionCell(position, sp, true);
    cell = position;
    ORBELIN_NEXT();
CallFunctionToInt:
    *sp++ = acc;
    position = cell + 1;
    acc = static_cast<uint32_t>(FloatBitsToInt(CallFunctionCell(position, sp, true)));
    cell = position;
    ORBELIN_NEXT();
CallFunctionToFloat:
    *sp++ = acc;
    position = cell + 1;
    acc = IntToFloatBits(static_cast<int32_t>(CallFunctionCell(position, sp, true)));
    cell = position;
    ORBELIN_NEXT();
CallFunctionFree:
    *sp++ = acc;
    position = cell + 1;
    acc = CallFunctionCell(position, sp, false);
    cell = position;
    ORBELIN_NEXT();
CallFunctionFreeToInt:
    *sp++ = acc;
    position = cell + 1;
    acc = static_cast<uint32_t>(FloatBitsToInt(CallFunctionCell(position, sp, false)));
    cell = position;
    ORBELIN_NEXT();
CallFunctionFreeToFloat:
    *sp++ = acc;
    position = cell + 1;
    acc = IntToFloatBits(static_cast<int32_t>(CallFunctionCell(position, sp, false)));
    cell = position;
    ORBELIN_NEXT();
CallInstr:
    *sp++ = acc;
    position = cell + 1;
    acc = CallInstructionCell(position, sp);
    cell = position;
    ORBELIN_NEXT();
CallInstrToInt:
    *sp++ = acc;
    position = cell + 1;
    acc = static_cast<uint32_t>(FloatBitsToInt(CallInstructionCell(position, sp)));
    cell = position;
    ORBELIN_NEXT();
CallInstrToFloat:
    *sp++ = acc;
    position = cell + 1;
    acc = IntToFloatBits(static_cast<int32_t>(CallInstructionCell(position, sp)));
    cell = position;
    ORBELIN_NEXT();

    ORBELIN_SHARED_BODIES
    ORBELIN_BINARY_MICRO_OPS(ORBELIN_BINARY_BODIES)
}

// The same cells for an expression that calls nothing: the value stack's
// room is checked as the full evaluator checks it, but nothing moves the
// stack's top, so there is no level to put back. A null first cell (with a
// null highest top, so that one comparison sends both cases aside) only
// publishes the label table, which lists every micro-operation and names
// NotLean for those this evaluator does not run.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noinline, gnu::noclone]]
#endif
uint32_t
ExecuteLean(const OperandCell* first, const uint32_t* highestTop) {
    static void* const kLabels[] = {
        &&Return,
        &&ReturnToInt,
        &&ReturnToFloat,
        &&PushConst,
        &&PushVar,
        &&PushVarToFloat,
        &&PushElement,  // only with plain indexes: the generator sees to it
        &&PushElementToFloat,
        &&NotLean,  // function and instruction calls
        &&NotLean,
        &&NotLean,
        &&NotLean,
        &&NotLean,
        &&NotLean,
        &&NotLean,
        &&NotLean,
        &&NotLean,
        &&OpenParen,
        &&CloseParen,
        &&IntNeg,
        &&FloatNeg,
#define ORBELIN_LABEL(name) &&name,
#define ORBELIN_CONST_LABEL(name) &&name##Const,
#define ORBELIN_VAR_LABEL(name) &&name##Var,
        ORBELIN_INLINE_BINARY_MICRO_OPS(ORBELIN_LABEL) && NotLean,  // the float remainder calls out
        ORBELIN_INLINE_BINARY_MICRO_OPS(ORBELIN_CONST_LABEL) && NotLean,
        ORBELIN_INLINE_BINARY_MICRO_OPS(ORBELIN_VAR_LABEL) && NotLean,
#undef ORBELIN_VAR_LABEL
#undef ORBELIN_CONST_LABEL
#undef ORBELIN_LABEL
    };
    static_assert(std::size(kLabels) == static_cast<size_t>(MicroOp::Count));
    uint32_t* sp = g_valueTop;
    if (reinterpret_cast<uintptr_t>(sp) > reinterpret_cast<uintptr_t>(highestTop)) [[unlikely]] {
        if (first != nullptr) RaiseStackFull();
        leanLabelTable = kLabels;
        return 0;
    }
    uint32_t acc = 0;
    uint32_t left = 0;
    const OperandCell* cell = first;

    ORBELIN_JUMP();

ReturnToInt:
    return static_cast<uint32_t>(RoundFloatBits(acc));
ReturnToFloat:
    return BitsOf(static_cast<float>(static_cast<int32_t>(acc)));
Return:
    return acc;

PushVarToFloat:
    *sp++ = acc;
    acc = BitsOf(
        static_cast<float>(static_cast<int32_t>(reinterpret_cast<const VariableEntry*>(cell->value)->value)));
    ORBELIN_NEXT();
PushElement:
    *sp++ = acc;
    acc = LeanElement(cell);
    ORBELIN_NEXT();
PushElementToFloat:
    *sp++ = acc;
    acc = BitsOf(static_cast<float>(static_cast<int32_t>(LeanElement(cell))));
    ORBELIN_NEXT();

    ORBELIN_SHARED_BODIES
    ORBELIN_INLINE_BINARY_MICRO_OPS(ORBELIN_BINARY_BODIES)

NotLean:
    RaiseError(kErrorUnknownStatement);
}

#undef ORBELIN_BINARY_BODIES
#undef ORBELIN_SHARED_BODIES
#undef ORBELIN_POP
#undef ORBELIN_NEXT
#undef ORBELIN_JUMP

#pragma GCC diagnostic pop

void RaiseNoLeanRoom() {
    RaiseStackFull();
}

void CheckFullRoom(PqWord returnOperand) {
    if (static_cast<size_t>(returnOperand) > static_cast<size_t>(valueStackEnd - g_valueTop)) RaiseStackFull();
}

namespace {

void* const* Labels() {
    static void* const* const table = [] {
        const OperandCell* none = nullptr;
        ExecuteFull(none);
        ExecuteLean(nullptr, nullptr);
        leanPushVarWord = reinterpret_cast<PqWord>(leanLabelTable[static_cast<size_t>(MicroOp::PushVar)]);
        leanPushConstWord = reinterpret_cast<PqWord>(leanLabelTable[static_cast<size_t>(MicroOp::PushConst)]);
        leanReturnWord = reinterpret_cast<PqWord>(leanLabelTable[static_cast<size_t>(MicroOp::Return)]);
        return labelTable;
    }();
    return table;
}

void* const* LeanLabels() {
    Labels();
    return leanLabelTable;
}

// What the lean table holds for a micro-operation the lean evaluator does
// not run: NotLean, as for a function call.
bool IsLeanLabel(void* const* lean, size_t index) {
    return lean[index] != lean[static_cast<size_t>(MicroOp::CallFunction)];
}

}  // namespace

PqWord LeanReturnOperand(int32_t depth) {
    return ~reinterpret_cast<PqWord>(valueStackEnd - depth);
}

int32_t ReturnDepth(PqWord returnOperand) {
    if (returnOperand >= 0) return static_cast<int32_t>(returnOperand);
    return static_cast<int32_t>(valueStackEnd - LeanHighestTop(returnOperand));
}

PqWord MicroOpWord(MicroOp op) {
    return reinterpret_cast<PqWord>(Labels()[static_cast<size_t>(op)]);
}

PqWord LeanMicroOpWord(MicroOp op) {
    void* const* lean = LeanLabels();
    const auto index = static_cast<size_t>(op);
    return IsLeanLabel(lean, index) ? reinterpret_cast<PqWord>(lean[index]) : 0;
}

namespace {

// The same two-operand operation in the forms that start at first.
MicroOp BinaryForm(MicroOp op, MicroOp first) {
    constexpr auto kPlain = static_cast<int32_t>(MicroOp::IntAdd);
    constexpr int32_t kBinaryCount = static_cast<int32_t>(MicroOp::IntAddConst) - kPlain;
    const int32_t index = static_cast<int32_t>(op) - kPlain;
    if (index < 0 || index >= kBinaryCount) return MicroOp::Count;
    return static_cast<MicroOp>(static_cast<int32_t>(first) + index);
}

}  // namespace

MicroOp WithConstOperand(MicroOp op) {
    return BinaryForm(op, MicroOp::IntAddConst);
}

MicroOp WithVarOperand(MicroOp op) {
    return BinaryForm(op, MicroOp::IntAddVar);
}

MicroOp MicroOpOf(PqWord typeWord) {
    void* const* labels = Labels();
    void* const* lean = LeanLabels();
    for (int32_t i = 0; i < static_cast<int32_t>(MicroOp::Count); ++i) {
        if (reinterpret_cast<PqWord>(labels[i]) == typeWord) return static_cast<MicroOp>(i);
        if (reinterpret_cast<PqWord>(lean[i]) == typeWord && IsLeanLabel(lean, static_cast<size_t>(i))) {
            return static_cast<MicroOp>(i);
        }
    }
    return MicroOp::Count;
}

void SetCallRoutines(ProcedureCallRoutine procedureRoutine, InstructionCallRoutine instructionRoutine) {
    callProcedure = procedureRoutine != nullptr ? procedureRoutine : NoProcedureCall;
    callInstruction = instructionRoutine != nullptr ? instructionRoutine : NoInstructionCall;
}

// A plain index group at group; the label tables are published by then.
[[gnu::always_inline]] inline bool IsPlainGroup(const OperandCell* group) {
    return group->type == kCellIndex && group[1].value == kPlainIndexBytes &&
           (group[2].type == leanPushVarWord || group[2].type == leanPushConstWord) &&
           group[3].type == leanReturnWord;
}

bool LeanReadsIndexes(const OperandCell* groups, const OperandCell* end) {
    LeanLabels();
    const OperandCell* group = groups;
    while (end - group >= kPlainIndexCells && IsPlainGroup(group)) group += kPlainIndexCells;
    return group == end;
}

uint32_t* PlainIndexedElement(const VariableEntry& variable, const OperandCell* groups) {
    constexpr uint32_t kArrayOrString = kVariableArray | kVariableString;
    if ((variable.flags & kArrayOrString) != kVariableArray) return nullptr;
    if (g_valueTop >= valueStackEnd || !IsPlainGroup(groups)) return nullptr;
    const OperandCell* const second = groups + kPlainIndexCells;
    if (second->type != kCellIndex) return NumericElement(variable, true, PlainIndex(groups), false, 0);
    if (!IsPlainGroup(second)) return nullptr;
    return NumericElement(variable, true, PlainIndex(groups), true, PlainIndex(second));
}

uint32_t EvaluateIndex(const OperandCell*& cursor) {
    return IndexAt(cursor);
}

uint32_t DivideInt(uint32_t leftBits, uint32_t rightBits) {
    return DivideBits(leftBits, rightBits);
}

int32_t FloatBitsToInt(uint32_t floatBits) {
    return RoundFloatBits(floatBits);
}

uint32_t IntToFloatBits(int32_t value) {
    return BitsOf(static_cast<float>(value));
}

void RaiseIndexOutsideArray() {
    RaiseError(kErrorIndexOutsideArray);
}

}  // namespace engine::interp
