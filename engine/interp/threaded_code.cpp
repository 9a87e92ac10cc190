// The micro-operations and the value machine. Execute holds every
// micro-operation as a label, so the accumulator, the stack pointer and the
// cursor stay in registers from cell to cell; each cell ends by jumping to
// the label its successor names (labels as values, a GNU extension both our
// compilers have). Anything slow or rare (element reads, calls, errors)
// calls out to a helper.
#include "engine/interp/threaded_code.h"

#include <bit>
#include <cmath>
#include <cstddef>

#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorUnknownStatement = 8;
constexpr int32_t kErrorCallDepth = 13;
constexpr int32_t kErrorIndexOutsideArray = 50;
constexpr int32_t kErrorDivisionByZero = 60;
constexpr int32_t kMaxCallDepth = 2048;
constexpr uint32_t kFloatOne = 0x3F800000;
constexpr uint32_t kSignBit = 0x80000000;

uint32_t valueStack[kValueStackWords];
uint32_t* const valueStackEnd = valueStack + kValueStackWords;
// Where the next evaluation starts: above every pending value. An
// evaluation sets it before it calls out and puts back its own base when it
// ends, by return or by error.
uint32_t* valueTop = valueStack;

class StackLevel {
public:
    explicit StackLevel(uint32_t* base) : base_(base) {}
    ~StackLevel() { valueTop = base_; }
    StackLevel(const StackLevel&) = delete;
    StackLevel& operator=(const StackLevel&) = delete;

private:
    uint32_t* base_;
};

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

uint32_t RemainderInt(uint32_t leftBits, uint32_t rightBits) {
    const auto left = static_cast<int32_t>(leftBits);
    const auto right = static_cast<int32_t>(rightBits);
    if (right == 0) RaiseError(kErrorDivisionByZero);
    if (right == -1) return 0;
    return static_cast<uint32_t>(left % right);
}

#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noinline, gnu::noclone]]
#endif
uint32_t
Execute(const OperandCell*& cursor);

// The index groups behind an element cell, then the element; position
// starts behind the cell and ends on the last cell the groups hold.
[[gnu::noinline]] uint32_t ReadElement(const OperandCell*& position, uint32_t* top) {
    const auto& variable = *reinterpret_cast<const VariableEntry*>(position[-1].value);
    int32_t indexes[2] = {0, 0};
    int32_t count = 0;
    while (count < 2 && position->type == kCellIndex) {
        ++position;
        valueTop = top;
        indexes[count++] = static_cast<int32_t>(Execute(position));
    }
    --position;
    if (count == 0) return variable.value;
    return *NumericElement(variable, count >= 1, indexes[0], count >= 2, indexes[1]);
}

[[gnu::noinline]] uint32_t CallFunctionCell(const OperandCell*& position, uint32_t* top, bool countsDepth) {
    auto& procedure = *reinterpret_cast<ProcedureEntry*>(position[-1].value);
    if (countsDepth) {
        if (State().callDepth >= kMaxCallDepth) RaiseError(kErrorCallDepth);
        ++State().callDepth;
    }
    valueTop = top;
    const uint32_t result = callProcedure(procedure, position);
    --position;
    return result;
}

[[gnu::noinline]] uint32_t CallInstructionCell(const OperandCell*& position, uint32_t* top) {
    const auto& instruction = *reinterpret_cast<const InstructionEntry*>(position[-1].value);
    valueTop = top;
    const uint32_t result = callInstruction(instruction, position);
    --position;
    return result;
}

[[noreturn, gnu::noinline]] void RaiseStackFull() {
    RaiseError(kErrorOutOfMemory);
}

void* const* labelTable = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"

// With a null cursor it only publishes its label table. The labels follow
// the order of MicroOp. A copy of this function would have labels of its
// own, so it is never inlined or cloned.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noinline, gnu::noclone]]
#endif
uint32_t
Execute(const OperandCell*& cursor) {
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
        &&IntAdd,
        &&IntSub,
        &&IntMul,
        &&IntDiv,
        &&IntMod,
        &&BitAnd,
        &&BitOr,
        &&BitXor,
        &&ShiftLeft,
        &&ShiftRight,
        &&ShiftRightArith,
        &&IntEq,
        &&IntNe,
        &&IntLt,
        &&IntLe,
        &&IntGt,
        &&IntGe,
        &&LogicAnd,
        &&LogicOr,
        &&IntNeg,
        &&FloatAdd,
        &&FloatSub,
        &&FloatMul,
        &&FloatDiv,
        &&FloatMod,
        &&FloatEq,
        &&FloatNe,
        &&FloatLt,
        &&FloatLe,
        &&FloatGt,
        &&FloatGe,
        &&FloatNeg,
    };
    static_assert(std::size(kLabels) == static_cast<size_t>(MicroOp::Count));
    if (cursor == nullptr) {
        labelTable = kLabels;
        return 0;
    }

    const OperandCell* const header = cursor;
    const auto lengthBytes = static_cast<size_t>(header->value);
    const OperandCell* const last = header + lengthBytes / sizeof(OperandCell) - 1;
    uint32_t* const base = valueTop;
    if (static_cast<size_t>(last->value) > static_cast<size_t>(valueStackEnd - base)) RaiseStackFull();
    const StackLevel level(base);
    uint32_t* sp = base;
    uint32_t acc = 0;
    uint32_t left = 0;
    const OperandCell* cell = header + 1;
    // Helpers move this one, so the cursor itself can stay in a register.
    const OperandCell* position = nullptr;

#define ORBELIN_JUMP() goto* reinterpret_cast<void*>(cell->type)
#define ORBELIN_NEXT() \
    ++cell;            \
    ORBELIN_JUMP()
#define ORBELIN_POP() left = *--sp
    ORBELIN_JUMP();

ReturnToInt:
    acc = static_cast<uint32_t>(FloatBitsToInt(acc));
    goto Return;
ReturnToFloat:
    acc = IntToFloatBits(static_cast<int32_t>(acc));
    goto Return;
Return:
    cursor = cell + 1;
    return acc;

PushConst:
    *sp++ = acc;
    acc = LowWord(cell->value);
    ORBELIN_NEXT();
PushVar:
    *sp++ = acc;
    acc = reinterpret_cast<const VariableEntry*>(cell->value)->value;
    ORBELIN_NEXT();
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

OpenParen:
    *sp++ = acc;
    acc = 0;
    ORBELIN_NEXT();
CloseParen:
    --sp;
    ORBELIN_NEXT();

IntAdd:
    ORBELIN_POP();
    acc = left + acc;
    ORBELIN_NEXT();
IntSub:
    ORBELIN_POP();
    acc = left - acc;
    ORBELIN_NEXT();
IntMul:
    ORBELIN_POP();
    acc = left * acc;
    ORBELIN_NEXT();
IntDiv:
    ORBELIN_POP();
    acc = DivideInt(left, acc);
    ORBELIN_NEXT();
IntMod:
    ORBELIN_POP();
    acc = RemainderInt(left, acc);
    ORBELIN_NEXT();
BitAnd:
    ORBELIN_POP();
    acc = left & acc;
    ORBELIN_NEXT();
BitOr:
    ORBELIN_POP();
    acc = left | acc;
    ORBELIN_NEXT();
BitXor:
    ORBELIN_POP();
    acc = left ^ acc;
    ORBELIN_NEXT();
ShiftLeft:
    ORBELIN_POP();
    acc = left << (acc & 31u);
    ORBELIN_NEXT();
ShiftRight:
    ORBELIN_POP();
    acc = left >> (acc & 31u);
    ORBELIN_NEXT();
ShiftRightArith:
    ORBELIN_POP();
    acc = static_cast<uint32_t>(static_cast<int32_t>(left) >> (acc & 31u));
    ORBELIN_NEXT();
IntEq:
    ORBELIN_POP();
    acc = Flag(left == acc);
    ORBELIN_NEXT();
IntNe:
    ORBELIN_POP();
    acc = Flag(left != acc);
    ORBELIN_NEXT();
IntLt:
    ORBELIN_POP();
    acc = Flag(static_cast<int32_t>(left) < static_cast<int32_t>(acc));
    ORBELIN_NEXT();
IntLe:
    ORBELIN_POP();
    acc = Flag(static_cast<int32_t>(left) <= static_cast<int32_t>(acc));
    ORBELIN_NEXT();
IntGt:
    ORBELIN_POP();
    acc = Flag(static_cast<int32_t>(left) > static_cast<int32_t>(acc));
    ORBELIN_NEXT();
IntGe:
    ORBELIN_POP();
    acc = Flag(static_cast<int32_t>(left) >= static_cast<int32_t>(acc));
    ORBELIN_NEXT();
LogicAnd:
    ORBELIN_POP();
    acc = acc != 0 ? left : 0u;
    ORBELIN_NEXT();
LogicOr:
    ORBELIN_POP();
    acc = left | acc;
    ORBELIN_NEXT();
IntNeg:
    acc = 0u - acc;
    ORBELIN_NEXT();

FloatAdd:
    ORBELIN_POP();
    acc = BitsOf(AsFloat(left) + AsFloat(acc));
    ORBELIN_NEXT();
FloatSub:
    ORBELIN_POP();
    acc = BitsOf(AsFloat(left) - AsFloat(acc));
    ORBELIN_NEXT();
FloatMul:
    ORBELIN_POP();
    acc = BitsOf(AsFloat(left) * AsFloat(acc));
    ORBELIN_NEXT();
FloatDiv:
    ORBELIN_POP();
    acc = BitsOf(AsFloat(left) / AsFloat(acc));
    ORBELIN_NEXT();
FloatMod:
    ORBELIN_POP();
    acc = BitsOf(std::fmod(AsFloat(left), AsFloat(acc)));
    ORBELIN_NEXT();
FloatEq:
    ORBELIN_POP();
    acc = FloatFlag(AsFloat(left) == AsFloat(acc) || Unordered(AsFloat(left), AsFloat(acc)));
    ORBELIN_NEXT();
FloatNe:
    ORBELIN_POP();
    acc = FloatFlag(AsFloat(left) != AsFloat(acc) && !Unordered(AsFloat(left), AsFloat(acc)));
    ORBELIN_NEXT();
FloatLt:
    ORBELIN_POP();
    acc = FloatFlag(AsFloat(left) < AsFloat(acc) || Unordered(AsFloat(left), AsFloat(acc)));
    ORBELIN_NEXT();
FloatLe:
    ORBELIN_POP();
    acc = FloatFlag(AsFloat(left) <= AsFloat(acc) || Unordered(AsFloat(left), AsFloat(acc)));
    ORBELIN_NEXT();
FloatGt:
    ORBELIN_POP();
    acc = FloatFlag(AsFloat(left) > AsFloat(acc));
    ORBELIN_NEXT();
FloatGe:
    ORBELIN_POP();
    acc = FloatFlag(AsFloat(left) >= AsFloat(acc));
    ORBELIN_NEXT();
FloatNeg:
    acc ^= kSignBit;
    ORBELIN_NEXT();

#undef ORBELIN_POP
#undef ORBELIN_NEXT
#undef ORBELIN_JUMP
}

#pragma GCC diagnostic pop

void* const* Labels() {
    static void* const* const table = [] {
        const OperandCell* none = nullptr;
        Execute(none);
        return labelTable;
    }();
    return table;
}

}  // namespace

PqWord MicroOpWord(MicroOp op) {
    return reinterpret_cast<PqWord>(Labels()[static_cast<size_t>(op)]);
}

MicroOp MicroOpOf(PqWord typeWord) {
    void* const* labels = Labels();
    for (int32_t i = 0; i < static_cast<int32_t>(MicroOp::Count); ++i) {
        if (reinterpret_cast<PqWord>(labels[i]) == typeWord) return static_cast<MicroOp>(i);
    }
    return MicroOp::Count;
}

// Generated code exists only after MicroOpWord has published the labels.
uint32_t EvaluateNumber(const OperandCell*& cursor) {
    return Execute(cursor);
}

void SetCallRoutines(ProcedureCallRoutine procedureRoutine, InstructionCallRoutine instructionRoutine) {
    callProcedure = procedureRoutine != nullptr ? procedureRoutine : NoProcedureCall;
    callInstruction = instructionRoutine != nullptr ? instructionRoutine : NoInstructionCall;
}

uint32_t DivideInt(uint32_t leftBits, uint32_t rightBits) {
    const auto left = static_cast<int32_t>(leftBits);
    const auto right = static_cast<int32_t>(rightBits);
    if (right == 0) RaiseError(kErrorDivisionByZero);
    if (right == -1) return 0u - leftBits;  // -2147483648 / -1 wraps to itself
    return static_cast<uint32_t>(left / right);
}

int32_t FloatBitsToInt(uint32_t floatBits) {
    const double value = AsFloat(floatBits);
    if (!(value >= -2147483648.0 && value < 2147483648.0)) return INT32_MIN;
    // Both steps are exact in double, so the result does not depend on the
    // processor's rounding mode.
    double whole = std::trunc(value);
    const double fraction = value - whole;
    const bool odd = std::fmod(whole, 2.0) != 0.0;
    if (fraction > 0.5 || (fraction == 0.5 && odd)) {
        whole += 1.0;
    } else if (fraction < -0.5 || (fraction == -0.5 && odd)) {
        whole -= 1.0;
    }
    return static_cast<int32_t>(whole);
}

uint32_t IntToFloatBits(int32_t value) {
    return BitsOf(static_cast<float>(value));
}

uint32_t* NumericElement(const VariableEntry& variable, bool hasIndex1, int32_t index1, bool hasIndex2,
                         int32_t index2) {
    uint32_t column = 0;
    uint32_t row = 0;
    if (hasIndex1) column = static_cast<uint32_t>(index1) + static_cast<uint32_t>(variable.origin1);
    if (hasIndex2) row = static_cast<uint32_t>(index2) + static_cast<uint32_t>(variable.origin2);
    const auto columns = static_cast<uint32_t>(variable.dimension1);
    if (!(column < columns && row < static_cast<uint32_t>(variable.dimension2)) || variable.data == nullptr) {
        RaiseError(kErrorIndexOutsideArray);
    }
    return static_cast<uint32_t*>(variable.data) + size_t{row} * columns + column;
}

}  // namespace engine::interp
