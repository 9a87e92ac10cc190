#include "engine/interp/compiled_turn.h"

#include <cstring>

#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

namespace {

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
// the step's own copy of the constant.
const uint32_t* PlainIndexWord(const OperandCell* group, uint32_t& constant) {
    const OperandCell& operand = group[2];
    if (operand.type == LeanMicroOpWord(MicroOp::PushVar)) {
        return &reinterpret_cast<VariableEntry*>(operand.value)->value;
    }
    constant = LowWord(operand.value);
    return &constant;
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
    if (target[2].type != kCellIndex) {
        if (lean) {
            step.kind = TurnStepKind::Lean;
            return true;
        }
        step.kind = TurnStepKind::General;
        return !CallsAFunction(header);
    }
    constexpr ptrdiff_t kGroupCells = 4;  // the marker, the header, the push and the return
    const OperandCell* const groups = target + 2;
    int32_t count = 1;
    if (groups[kGroupCells].type == kCellIndex) count = 2;
    const OperandCell* const end = groups + count * kGroupCells;
    if (lean && end->type != kCellIndex && LeanReadsIndexes(groups, end)) {
        step.kind = TurnStepKind::Element;
        step.index[0] = nullptr;
        step.index[1] = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            step.index[i] = PlainIndexWord(groups + i * kGroupCells, step.constants[i]);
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

size_t WriteCompiledTurn(const ScriptNode* head, void* at, size_t roomBytes) {
    if (!LoopHeadRunsCompiledTurns(head->handler)) return 0;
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
        if (!PlanStep(node, step)) return 0;
        std::memcpy(&steps[count], &step, sizeof step);
        // A constant index is read from the copy in the code buffer.
        for (int32_t i = 0; i < 2; ++i) {
            if (step.index[i] == &step.constants[i]) steps[count].index[i] = &steps[count].constants[i];
        }
        ++count;
    }
    turn->endIf = endIf;
    turn->until = until;
    turn->indexRoomTop = LeanHighestTop(LeanReturnOperand(1));
    turn->stepCount = count;
    return sizeof(CompiledTurn) + static_cast<size_t>(count) * sizeof(TurnStep);
}

}  // namespace engine::interp
