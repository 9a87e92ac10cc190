#include "engine/interp/compiled_turn.h"

#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/core/engine_core.h"
#include "engine/core/variable_records.h"
#include "engine/interp/argument_run.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorSyntax = 2;

const OperandCell* CellsAt(PqWord word) {
    return reinterpret_cast<const OperandCell*>(word);
}

// Whether the value at header calls a script function anywhere, an argument
// of an instruction call included: a function may do anything a script can,
// so such a store keeps the node-by-node path.
bool CallsAFunction(const OperandCell* header) {
    const OperandCell* const last = ReturnCellOf(header);
    for (const OperandCell* cell = header + 1; cell < last; ++cell) {
        const MicroOp op = MicroOpOf(cell->type);
        if (op >= MicroOp::CallFunction && op <= MicroOp::CallFunctionFreeToFloat) return true;
    }
    return false;
}

// Where a plain index group's value is read: the variable's value word, or
// constant, set to the group's constant.
const uint32_t* PlainIndexWord(const OperandCell* group, uint32_t& constant) {
    const OperandCell& operand = group[2];
    if (operand.type == LeanMicroOpWord(MicroOp::PushVar)) {
        return &reinterpret_cast<VariableEntry*>(operand.value)->value;
    }
    constant = LowWord(operand.value);
    return &constant;
}

// Where a cell's constant or variable operand is read: the variable's
// value word, or a word of the step's own set to the constant.
const uint32_t* OperandWord(const OperandCell& cell, bool fromVariable, TurnStep& step, int32_t& constants) {
    if (fromVariable) return &reinterpret_cast<VariableEntry*>(cell.value)->value;
    step.constants[constants] = LowWord(cell.value);
    return &step.constants[constants++];
}

// The integer and float operations a chain applies.
constexpr std::pair<MicroOp, ChainOp> kChainOps[] = {
    {MicroOp::IntAdd, ChainOp::Add},
    {MicroOp::IntSub, ChainOp::Sub},
    {MicroOp::IntMul, ChainOp::Mul},
    {MicroOp::BitAnd, ChainOp::And},
    {MicroOp::BitOr, ChainOp::Or},
    {MicroOp::BitXor, ChainOp::Xor},
    {MicroOp::ShiftLeft, ChainOp::ShiftLeft},
    {MicroOp::ShiftRight, ChainOp::ShiftRight},
    {MicroOp::ShiftRightArith, ChainOp::ShiftRightArith},
    {MicroOp::FloatAdd, ChainOp::FloatAdd},
    {MicroOp::FloatSub, ChainOp::FloatSub},
    {MicroOp::FloatMul, ChainOp::FloatMul},
    {MicroOp::FloatDiv, ChainOp::FloatDiv},
};

// The chain operation and operand source of a cell type word made by
// wordOf (the full evaluator's or the lean one's), or false.
bool MatchChainCell(PqWord (*wordOf)(MicroOp), PqWord type, ChainOp& op, bool& fromVariable) {
    for (const auto& [micro, chain] : kChainOps) {
        for (const bool variable : {false, true}) {
            if (type == wordOf(variable ? WithVarOperand(micro) : WithConstOperand(micro))) {
                op = chain;
                fromVariable = variable;
                return true;
            }
        }
    }
    return false;
}

bool FullChainCell(PqWord type, ChainOp& op, bool& fromVariable) {
    return MatchChainCell(MicroOpWord, type, op, fromVariable);
}

bool ChainCell(PqWord type, ChainOp& op, bool& fromVariable) {
    return MatchChainCell(LeanMicroOpWord, type, op, fromVariable);
}

// The plain index groups from groups on, one or two: where each is read
// (index words, the second null for one group), and the cell behind them;
// null when they are not plain.
const OperandCell* PlanIndexes(const OperandCell* groups, const uint32_t* words[2], TurnStep& step,
                               int32_t& constants) {
    constexpr ptrdiff_t kGroupCells = 4;  // the marker, the header, the push and the return
    int32_t count = 1;
    if (groups[kGroupCells].type == kCellIndex) count = 2;
    const OperandCell* const end = groups + count * kGroupCells;
    if (end->type == kCellIndex || !LeanReadsIndexes(groups, end)) return nullptr;
    words[0] = nullptr;
    words[1] = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        words[i] = PlainIndexWord(groups + i * kGroupCells, step.constants[constants]);
        if (words[i] == &step.constants[constants]) ++constants;
    }
    return end;
}

// The operations Ops applied in turn, each to the value so far and its
// operand: straight code for one sequence of operations.
template <ChainOp... Ops>
uint32_t ChainCode(const TurnStep& step, uint32_t value) {
    int32_t k = 0;
    ((value = ApplyOp(Ops, value, *step.chainOperand[k++])), ...);
    return value;
}

// A longer chain, one operation after the other.
uint32_t LongChainCode(const TurnStep& step, uint32_t value) {
    return ApplyChain(step, value);
}

constexpr size_t kChainOpCount = static_cast<size_t>(ChainOp::FloatDiv) + 1;

template <size_t... I>
constexpr std::array<uint32_t (*)(const TurnStep&, uint32_t), sizeof...(I)> OneOperationCodes(
    std::index_sequence<I...>) {
    return {ChainCode<static_cast<ChainOp>(I)>...};
}

template <size_t... I>
constexpr std::array<uint32_t (*)(const TurnStep&, uint32_t), sizeof...(I)> TwoOperationCodes(
    std::index_sequence<I...>) {
    return {ChainCode<static_cast<ChainOp>(I / kChainOpCount), static_cast<ChainOp>(I % kChainOpCount)>...};
}

// The code for a chain of count operations, as planned in step.
uint32_t (*CodeForChain(const TurnStep& step, int32_t count))(const TurnStep&, uint32_t) {
    static constexpr auto kOne = OneOperationCodes(std::make_index_sequence<kChainOpCount>());
    static constexpr auto kTwo = TwoOperationCodes(std::make_index_sequence<kChainOpCount * kChainOpCount>());
    const auto op = [&](int32_t k) { return static_cast<size_t>(step.chainOp[k]); };
    switch (count) {
        case 0:
            return ChainCode<>;
        case 1:
            return kOne[op(0)];
        case 2:
            return kTwo[op(0) * kChainOpCount + op(1)];
        default:
            return LongChainCode;
    }
}

// Reads a lean value's cells (first to the return cell last) as a chain
// when they are one: a push (of a constant, a variable or an element with
// plain indexes), operations with their own operand, a plain return; or a
// variable push, such a push, its operations and a commutative integer
// operation on the two, which is the same chain with the first variable as
// the last operand. Reading a variable before or after the others changes
// nothing, as no lean cell writes one. (Float operations are not turned
// round: which of two NaNs an addition keeps depends on the order.)
void PlanChain(const OperandCell* first, const OperandCell* last, TurnStep& step, int32_t& constants) {
    step.chainLength = -1;
    const PqWord pushVar = LeanMicroOpWord(MicroOp::PushVar);
    const PqWord pushConst = LeanMicroOpWord(MicroOp::PushConst);
    const PqWord pushElement = LeanMicroOpWord(MicroOp::PushElement);
    if (last->type != LeanMicroOpWord(MicroOp::Return)) return;
    const OperandCell* cell = first;
    const OperandCell* commuted = nullptr;
    ChainOp commutedOp = ChainOp::Add;
    if (cell->type == pushVar && cell + 1 < last &&
        (cell[1].type == pushVar || cell[1].type == pushElement)) {
        // The operation that closes the cells must take its left operand
        // from the stack and be one whose operands may change places.
        constexpr std::pair<MicroOp, ChainOp> kCommutative[] = {
            {MicroOp::IntAdd, ChainOp::Add}, {MicroOp::IntMul, ChainOp::Mul}, {MicroOp::BitAnd, ChainOp::And},
            {MicroOp::BitOr, ChainOp::Or},   {MicroOp::BitXor, ChainOp::Xor},
        };
        bool found = false;
        for (const auto& [micro, chain] : kCommutative) {
            if (last[-1].type == LeanMicroOpWord(micro)) {
                commutedOp = chain;
                found = true;
            }
        }
        if (!found) return;
        commuted = cell;
        ++cell;
        --last;
    }
    const int32_t firstConstant = constants;
    if (cell->type == pushVar || cell->type == pushConst) {
        step.chainFirst = OperandWord(*cell, cell->type == pushVar, step, constants);
        ++cell;
    } else if (cell->type == pushElement) {
        auto* const variable = reinterpret_cast<VariableEntry*>(cell->value);
        if (cell[1].type != kCellIndex) {
            step.chainFirst = &variable->value;  // an element cell without indexes reads the variable
            ++cell;
        } else {
            const OperandCell* const behind = PlanIndexes(cell + 1, step.chainElementIndex, step, constants);
            if (behind == nullptr) {
                constants = firstConstant;
                return;
            }
            step.chainElement = variable;
            cell = behind;
        }
    } else {
        return;
    }
    int32_t count = 0;
    for (; cell < last; ++cell) {
        bool fromVariable = false;
        if (count == kMaxChainOps || !ChainCell(cell->type, step.chainOp[count], fromVariable)) {
            constants = firstConstant;
            step.chainElement = nullptr;
            return;
        }
        step.chainOperand[count++] = OperandWord(*cell, fromVariable, step, constants);
    }
    if (commuted != nullptr) {
        if (count == kMaxChainOps) {
            constants = firstConstant;
            step.chainElement = nullptr;
            return;
        }
        step.chainOp[count] = commutedOp;
        step.chainOperand[count++] = OperandWord(*commuted, true, step, constants);
    }
    step.chainLength = count;
    step.chainCode = CodeForChain(step, count);
}

// Whether an instruction takes one number: its argument run is then the
// only one and makes no string. Registration fixes both for good, and the
// value's cells were laid out for them.
bool TakesOneNumber(const InstructionEntry& instruction) {
    return instruction.argumentCount == 1 &&
           TakesNumbersOnly(instruction.signature != nullptr ? instruction.signature : "", 1);
}

// The handler a Call step without a float function is laid out with: no
// instruction names it, so such a step always calls through the handler.
PqWord NoFloatFunction(const PqWord*) {
    return 0;
}

// A call's argument run that is one lean variable push, read where the
// variable keeps its value with the room check of its return cell; and the
// handler's float function, if it published one. The cells do not change
// once compiled; the handler may, so the call compares it each time.
void PlanCallArgument(const OperandCell* argument, TurnStep& step) {
    step.functionHandler = NoFloatFunction;
    const OperandCell* const first = argument + 1;
    const OperandCell* const last = ReturnCellOf(argument);
    if (last != first + 1 || last->type != LeanMicroOpWord(MicroOp::Return) || last->value >= 0 ||
        first->type != LeanMicroOpWord(MicroOp::PushVar)) {
        return;
    }
    const FloatFunction function = FloatFunctionOf(step.instruction->handler);
    if (function == nullptr) return;
    step.argumentWord = &reinterpret_cast<VariableEntry*>(first->value)->value;
    step.argumentLast = last;
    step.functionHandler = step.instruction->handler;
    step.function = function;
}

// Reads a full value's cells (first to the return cell last) as a call
// step when they are a call of a one-number instruction with its argument
// run, operations with their own operand, and a plain return; or a
// variable push, such a call and its operations, and an operation on the
// two that takes its left operand from the value stack.
bool PlanCall(const OperandCell* first, const OperandCell* last, TurnStep& step, int32_t& constants) {
    if (last->type != MicroOpWord(MicroOp::Return)) return false;
    const OperandCell* cell = first;
    const uint32_t* left = nullptr;
    if (cell->type == MicroOpWord(MicroOp::PushVar)) {
        left = &reinterpret_cast<VariableEntry*>(cell->value)->value;
        bool found = false;
        for (const auto& [micro, chain] : kChainOps) {
            if (last[-1].type == MicroOpWord(micro)) {
                step.leftOp = chain;
                found = true;
            }
        }
        if (!found) return false;
        ++cell;
        --last;
    }
    uint8_t result = 0;
    if (cell->type == MicroOpWord(MicroOp::CallInstrToInt)) {
        result = 1;
    } else if (cell->type == MicroOpWord(MicroOp::CallInstrToFloat)) {
        result = 2;
    } else if (cell->type != MicroOpWord(MicroOp::CallInstr)) {
        return false;
    }
    const auto* const instruction = reinterpret_cast<const InstructionEntry*>(cell->value);
    const OperandCell* const argument = cell + 1;
    // One run, closed by its separator; the operations follow it.
    if (!TakesOneNumber(*instruction) || argument >= last || argument->type == kCellEnd) return false;
    const OperandCell* const separator = ReturnCellOf(argument) + 1;
    if (separator >= last || separator->type != kCellEnd) return false;
    const int32_t firstConstant = constants;
    int32_t count = 0;
    for (cell = separator + 1; cell < last; ++cell) {
        bool fromVariable = false;
        if (count == kMaxChainOps || !FullChainCell(cell->type, step.chainOp[count], fromVariable)) {
            constants = firstConstant;
            return false;
        }
        step.chainOperand[count++] = OperandWord(*cell, fromVariable, step, constants);
    }
    step.chainLength = count;
    step.chainFirst = left;
    step.instruction = instruction;
    step.argument = argument;
    PlanCallArgument(argument, step);
    step.callPushes = left != nullptr ? 2 : 1;
    step.callResult = result;
    step.floatArgument = instruction->signature != nullptr && instruction->signature[0] == kPqArgFloat;
    return true;
}

// The step for one numeric store, or false when the node is of no shape the
// turn can hold.
bool PlanStep(ScriptNode* node, TurnStep& step) {
    if (node->handler != OperationHandler(kCallTable, Operation::AssignNumber)) return false;
    const OperandCell* const target = CellsAt(node->operandA);
    const OperandCell* const header = CellsAt(node->operandB);
    const OperandCell* const last = ReturnCellOf(header);
    step.node = node;
    step.target = reinterpret_cast<VariableEntry*>(target[1].value);
    step.value = header + 1;
    step.last = last;
    if (node->operandC != 0) {
        step.kind = TurnStepKind::Step;
        step.step = StepOf(node->operandC);
        return true;
    }
    const bool lean = last->value < 0;
    int32_t constants = 0;
    if (target[2].type != kCellIndex) {
        if (lean) {
            step.kind = TurnStepKind::Lean;
            PlanChain(header + 1, last, step, constants);
            if (step.chainElement != nullptr) step.kind = TurnStepKind::LeanFromElement;
            return true;
        }
        if (CallsAFunction(header)) return false;
        step.kind = TurnStepKind::General;
        if (PlanCall(header + 1, last, step, constants)) step.kind = TurnStepKind::Call;
        return true;
    }
    const OperandCell* const groups = target + 2;
    if (lean && PlanIndexes(groups, step.index, step, constants) != nullptr) {
        step.kind = TurnStepKind::Element;
        PlanChain(header + 1, last, step, constants);
        if (step.chainElement != nullptr) {
            // An element store reads its value's element with the evaluator.
            step.chainElement = nullptr;
            step.chainLength = -1;
            step.chainCode = nullptr;
        }
        return true;
    }
    // Index expressions of their own are evaluated by the general store,
    // which must then see no script function either.
    step.kind = TurnStepKind::General;
    if (CallsAFunction(header)) return false;
    for (const OperandCell* group = groups; group->type == kCellIndex; group = ReturnCellOf(group + 1) + 1) {
        if (CallsAFunction(group + 1)) return false;
    }
    return true;
}

}  // namespace

const uint32_t* const g_turnValueStackEnd = LeanHighestTop(LeanReturnOperand(0));

uint32_t CallTurnInstruction(const TurnStep& step) {
    uint32_t* const base = g_valueTop;
    const ValueStackLevel level(base);
    g_valueTop = base + step.callPushes;
    const InstructionEntry& instruction = *step.instruction;
    if (instruction.handler == nullptr) RaiseError(kErrorUnknownStatement);
    const OperandCell* position = step.argument;
    // The slots past the first read 0, as every call path leaves them. The
    // array is cleared in groups of fixed stores: one fill of the whole
    // array is a loop of single stores.
    PqWord args[kPqMaxArguments];
    constexpr size_t kGroupBytes = sizeof args / 4;
    std::memset(args, 0, kGroupBytes);
    std::memset(reinterpret_cast<char*>(args) + kGroupBytes, 0, kGroupBytes);
    std::memset(reinterpret_cast<char*>(args) + 2 * kGroupBytes, 0, kGroupBytes);
    std::memset(reinterpret_cast<char*>(args) + 3 * kGroupBytes, 0, kGroupBytes);
    if (position->type != kCellEnd) {
        const uint32_t value = EvaluateArgumentRun(position);
        args[0] = step.floatArgument ? static_cast<PqWord>(value) : static_cast<PqWord>(static_cast<int32_t>(value));
    }
    if (position->type != kCellEnd) RaiseError(kErrorSyntax);
    return LowWord(instruction.handler(args));
}

size_t WriteCompiledTurn(const ScriptNode* head, void* at, size_t roomBytes) {
    if (CompiledLoopHeadHandler(head->handler) == nullptr) return 0;
    const ScriptNode* const mark = head->previous;
    if (mark == nullptr || OperationOf(mark) != Operation::Mark) return 0;
    auto* const until = reinterpret_cast<ScriptNode*>(mark->operandC);
    auto* const endIf = reinterpret_cast<ScriptNode*>(head->operandC);
    if (until == nullptr || endIf == nullptr || until->operandC != reinterpret_cast<PqWord>(head)) return 0;
    if (endIf->handler != OperationHandler(kCallTable, Operation::EndIf)) return 0;
    // The until(0) that closes every turn.
    const OperandCell* const test = CellsAt(until->operandB);
    if (until->handler != CompareAndBranchHandler(kCallTable, Operation::Until, until->operandB) ||
        until->handler == nullptr || ReturnCellOf(test) != test + 2 || LowWord(test[1].value) != 0) {
        return 0;
    }

    if (roomBytes < sizeof(CompiledTurn)) return 0;
    auto* const turn = static_cast<CompiledTurn*>(at);
    auto* const steps = reinterpret_cast<TurnStep*>(turn + 1);
    int32_t count = 0;
    for (ScriptNode* node = endIf->next; node != until; node = node->next) {
        if (node == nullptr || count == kMaxTurnSteps) return 0;
        const size_t bytes = sizeof(CompiledTurn) + (static_cast<size_t>(count) + 1) * sizeof(TurnStep);
        if (bytes > roomBytes) return 0;
        TurnStep step{};
        step.chainLength = -1;
        if (!PlanStep(node, step)) return 0;
        // Constant operands are read from the copy in the code buffer.
        TurnStep& laid = steps[count];
        std::memcpy(&laid, &step, sizeof step);
        const auto rebase = [&](const uint32_t*& word) {
            const auto address = reinterpret_cast<uintptr_t>(word);
            const auto begin = reinterpret_cast<uintptr_t>(std::begin(step.constants));
            if (address >= begin && address < reinterpret_cast<uintptr_t>(std::end(step.constants))) {
                word = laid.constants + (address - begin) / sizeof(uint32_t);
            }
        };
        for (const uint32_t*& word : laid.index) rebase(word);
        for (const uint32_t*& word : laid.chainElementIndex) rebase(word);
        rebase(laid.chainFirst);
        for (const uint32_t*& word : laid.chainOperand) rebase(word);
        ++count;
    }
    turn->endIf = endIf;
    turn->until = until;
    turn->indexRoomTop = LeanHighestTop(LeanReturnOperand(1));
    turn->stepCount = count;
    turn->withCalls = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (steps[i].kind == TurnStepKind::Call) turn->withCalls = 1;
    }
    return sizeof(CompiledTurn) + static_cast<size_t>(count) * sizeof(TurnStep);
}

}  // namespace engine::interp
