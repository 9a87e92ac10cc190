// The two rows of the operation table and their run routines.
//
// Every handler takes its node and gives the node to run next, or null to
// end the run loop that called it. The call table's loop is the default
// row. The threaded row behaves as if each handler jumped straight into the
// next one's, which a loop reproduces here: its handlers differ from the
// call table's only where the rows' behaviour does (no block counter, no
// call depth, pumps skipped while the busy flag is 2, EndProgram quits, a
// return node simply ends the chain). Handlers are templates on the row and
// the slot, so every slot of every row has an address of its own and
// OperationOf can tell them apart.
//
// Message pumps (ProcessEvents(0)) happen only at Until, GotoLabel and
// GosubLabel (call table) and at Until and GotoLabel (threaded row):
// per-frame work of the loaded classes runs once per loop iteration.
#include "engine/interp/run_loop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/core/engine_core.h"
#include "engine/core/variable_records.h"
#include "engine/interp/array_storage.h"
#include "engine/interp/compiled_turn.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/statement_budget.h"
#include "engine/interp/string_evaluation.h"
#include "engine/interp/threaded_code.h"
#include "engine/registry/registry.h"

namespace engine::interp {

PqWord g_returnRegister = 0;

namespace {

constexpr int32_t kErrorNoStorage = 2;
constexpr int32_t kErrorEndIfWithoutIf = 5;
constexpr int32_t kErrorElseWithoutIf = 7;
constexpr int32_t kErrorReturnOutsideCall = 12;
constexpr int32_t kErrorCallDepth = 13;
// The busy flag's value at which the threaded row skips its pumps.
constexpr int32_t kBusyNoPump = 2;
constexpr uint32_t kArrayOrString = kVariableArray | kVariableString;

constexpr bool IsThreaded(int32_t row) {
    return row == kThreadedTable;
}

const OperandCell* Cells(PqWord word) {
    return reinterpret_cast<const OperandCell*>(word);
}

uint32_t Number(PqWord cells) {
    return EvaluateNumberAt(Cells(cells));
}

PqWord String(PqWord cells) {
    const OperandCell* position = Cells(cells);
    return EvaluateString(position);
}

// A string condition gives 0 or 1 when it compared; any other word is a
// new string.
bool IsNewString(PqWord word) {
    return word != kStringFalse && word != kStringTrue;
}

void FreeString(PqWord word) {
    if (IsNewString(word)) FreeBlock(reinterpret_cast<char*>(word));
}

// A string a statement evaluated, freed when the statement is done with it
// or an error leaves it.
class EvaluatedString {
public:
    explicit EvaluatedString(PqWord word) : word_(word) {}
    ~EvaluatedString() { FreeString(word_); }
    EvaluatedString(const EvaluatedString&) = delete;
    EvaluatedString& operator=(const EvaluatedString&) = delete;
    const char* text() const { return IsNewString(word_) ? reinterpret_cast<const char*>(word_) : ""; }
    // The new string, which the caller now owns; null for none.
    char* Release() {
        if (!IsNewString(word_)) return nullptr;
        char* const block = reinterpret_cast<char*>(word_);
        word_ = kStringFalse;
        return block;
    }

private:
    PqWord word_;
};

void EnterCall() {
    EngineState& state = State();
    if (state.callDepth >= kMaxCallDepth) RaiseError(kErrorCallDepth);
    ++state.callDepth;
}

void LeaveCall() {
    EngineState& state = State();
    if (state.callDepth <= 0) RaiseError(kErrorReturnOutsideCall);
    --state.callDepth;
}

void Pump() {
    if (!registry::PumpWouldDoNothing()) registry::ProcessEvents(0);
}

template <int32_t Row>
void PumpUnlessBusy() {
    if (IsThreaded(Row) && State().busyFlag == kBusyNoPump) return;
    Pump();
}

// The node of the label in operand A, through the label it stands for when
// it is an alias.
ScriptNode* LabelNode(PqWord word) {
    const auto* label = reinterpret_cast<const LabelEntry*>(word);
    if (label == nullptr) return nullptr;
    if ((label->flags & kPqLabelAlias) != 0) {
        label = label->target.label;
        if (label == nullptr) return nullptr;
    }
    return label->target.node;
}

// Where a variable's storage lies. A store whose value runs script
// functions checks it again before writing, since a function may have
// dimensioned the target array afresh and freed the block the address
// pointed into.
struct StorageShape {
    void* data;
    int32_t dimension1;
    int32_t dimension2;
    bool operator==(const StorageShape&) const = default;
};
StorageShape ShapeOf(const VariableEntry& variable) {
    return {variable.data, variable.dimension1, variable.dimension2};
}

void* StorageOrRaise(const VariableReference& reference) {
    void* address = ElementAddress(reference);
    if (address == nullptr) RaiseError(kErrorNoStorage);
    return address;
}

// The variable a numeric store's target names first.
VariableEntry* TargetVariable(const ScriptNode* node) {
    return reinterpret_cast<VariableEntry*>(Cells(node->operandA)[1].value);
}

// Most stores go to a plain numeric variable: its value word is the
// address. Only a function of the value can change that, by dimensioning
// it; the store then goes where the same reference now leads.
bool IsPlainNumeric(const VariableEntry& variable) {
    return (variable.flags & kArrayOrString) == 0;
}

[[gnu::noinline]] void StoreToMovedVariable(VariableEntry* variable, uint32_t value) {
    *static_cast<uint32_t*>(StorageOrRaise({variable, 0, {0, 0}})) = value;
}

// The target is found before the value is evaluated, so its index
// expressions see the variables as they were before the value's functions
// ran; the same indexes find the storage again if the value moved it.
[[gnu::noinline]] void AssignNumberToElement(const ScriptNode* node) {
    const OperandCell* target = Cells(node->operandA);
    const OperandCell* const cells = Cells(node->operandB);
    const OperandCell* const last = ReturnCellOf(cells);
    if (last->value < 0) {
        // A value that calls nothing cannot move the storage, and the most
        // common element target has plain indexes: the element is found in
        // one step and the value stored without looking again.
        const auto& variable = *reinterpret_cast<const VariableEntry*>(target[1].value);
        if (uint32_t* const element = PlainIndexedElement(variable, target + 2)) {
            *element = ExecuteLean(cells + 1, LeanHighestTop(last->value));
            return;
        }
    }
    const VariableReference reference = ReadReference(target);
    void* address = StorageOrRaise(reference);
    const StorageShape shape = ShapeOf(*reference.variable);
    const uint32_t value = Number(node->operandB);
    if (!(ShapeOf(*reference.variable) == shape)) address = StorageOrRaise(reference);
    *static_cast<uint32_t*>(address) = value;
}

void AssignString(const ScriptNode* node) {
    const OperandCell* target = Cells(node->operandA);
    const VariableReference reference = ReadReference(target);
    auto* cell = static_cast<StringCell*>(StorageOrRaise(reference));
    const int32_t position = cell->position;
    const StorageShape shape = ShapeOf(*reference.variable);
    const OperandCell* cells = Cells(node->operandB);
    if (reference.indexCount == 0 && position == 0 && AppendToString(*reference.variable, *cell, cells))
        return;
    int32_t length = 0;
    EvaluatedString value(EvaluateString(cells, length));
    if (!(ShapeOf(*reference.variable) == shape)) cell = static_cast<StringCell*>(StorageOrRaise(reference));
    // The evaluated text is a block of its own: the cell takes it over.
    if (char* const block = value.Release()) {
        StoreStringTaking(*cell, position, block, length);
    } else {
        StoreString(*cell, position, "");
    }
}

VariableReference ReferenceIn(PqWord cells) {
    const OperandCell* position = Cells(cells);
    return ReadReference(position);
}

PqWord CallTableRun(ScriptNode* start);
PqWord ThreadedRun(ScriptNode* start);

template <int32_t Row>
PqWord RunRow(ScriptNode* start) {
    if constexpr (IsThreaded(Row)) {
        return ThreadedRun(start);
    } else {
        return CallTableRun(start);
    }
}

// ---- The handlers, slot by slot -------------------------------------------

// Nop, Spare14, Mark, ProcedureStart, CallbackDecl: nothing to do.
template <int32_t Row, Operation Slot>
ScriptNode* Next(ScriptNode* node) {
    return node->next;
}

template <int32_t Row>
ScriptNode* EndProgram(ScriptNode*) {
    if constexpr (IsThreaded(Row)) RaiseError(kStopQuit);
    return nullptr;
}

// The plain path keeps only the node across the evaluation, so it saves
// one register and reads the variable again afterwards; the rest is out of
// line, so this path saves no more.
template <int32_t Row>
[[gnu::always_inline]] inline ScriptNode* AssignNumberNode(ScriptNode* node) {
    if (!IsThreaded(Row) && node->operandC != 0) {
        VariableEntry* const variable = TargetVariable(node);
        if (IsPlainNumeric(*variable)) [[likely]] {
            CheckLeanRoom(ReturnCellOf(Cells(node->operandB))->value);
            variable->value += StepOf(node->operandC);
            return node->next;
        }
    }
    if (Cells(node->operandA)[2].type == kCellIndex || !IsPlainNumeric(*TargetVariable(node))) {
        AssignNumberToElement(node);
        return node->next;
    }
    const uint32_t value = Number(node->operandB);
    VariableEntry* const variable = TargetVariable(node);
    if (IsPlainNumeric(*variable)) [[likely]] {
        variable->value = value;
    } else {
        StoreToMovedVariable(variable, value);
    }
    return node->next;
}

template <int32_t Row>
ScriptNode* AssignStringNode(ScriptNode* node) {
    AssignString(node);
    return node->next;
}

template <int32_t Row>
[[gnu::always_inline]] inline ScriptNode* IfNumber(ScriptNode* node) {
    if constexpr (!IsThreaded(Row)) ++State().openIfCount;
    // Any bit set is true, so a float condition of -0.0 holds.
    if (Number(node->operandB) != 0) return node->next;
    return reinterpret_cast<ScriptNode*>(node->operandC);
}

template <int32_t Row>
ScriptNode* IfString(ScriptNode* node) {
    if constexpr (!IsThreaded(Row)) ++State().openIfCount;
    const PqWord result = String(node->operandB);
    if (result == kStringFalse) return reinterpret_cast<ScriptNode*>(node->operandC);
    FreeString(result);  // a string without comparison is true, even an empty one
    return node->next;
}

template <int32_t Row>
[[gnu::always_inline]] inline ScriptNode* EndIf(ScriptNode* node) {
    if constexpr (!IsThreaded(Row)) {
        EngineState& state = State();
        if (state.openIfCount <= 0) RaiseError(kErrorEndIfWithoutIf);
        --state.openIfCount;
    }
    return node->next;
}

template <int32_t Row>
ScriptNode* Else(ScriptNode* node) {
    if constexpr (!IsThreaded(Row)) {
        if (State().openIfCount <= 0) RaiseError(kErrorElseWithoutIf);
    }
    return node->next;
}

template <int32_t Row>
ScriptNode* GotoLabel(ScriptNode* node) {
    ScriptNode* const target = LabelNode(node->operandA);
    PumpUnlessBusy<Row>();
    return target;
}

template <int32_t Row>
ScriptNode* GosubLabel(ScriptNode* node) {
    ScriptNode* const target = LabelNode(node->operandA);
    if constexpr (!IsThreaded(Row)) {
        Pump();
        EnterCall();
    }
    RunRow<Row>(target);
    return node->next;
}

template <int32_t Row>
ScriptNode* Return() {
    if constexpr (!IsThreaded(Row)) LeaveCall();
    return nullptr;
}

template <int32_t Row>
ScriptNode* ReturnNumber(ScriptNode* node) {
    g_returnRegister = static_cast<PqWord>(Number(node->operandB));
    return Return<Row>();
}

template <int32_t Row>
ScriptNode* ReturnVoid(ScriptNode*) {
    g_returnRegister = 0;
    return Return<Row>();
}

template <int32_t Row>
ScriptNode* ReturnString(ScriptNode* node) {
    g_returnRegister = String(node->operandB);
    if constexpr (!IsThreaded(Row)) {
        if (State().callDepth <= 0) {
            // No caller will take the string.
            FreeString(g_returnRegister);
            g_returnRegister = 0;
        }
    }
    return Return<Row>();
}

template <int32_t Row>
[[gnu::always_inline]] inline ScriptNode* Until(ScriptNode* node) {
    PumpUnlessBusy<Row>();
    if (Number(node->operandB) != 0) return node->next;
    return reinterpret_cast<ScriptNode*>(node->operandC);
}

// ---- Compare-and-branch -------------------------------------------------------

// The tests of loops, ifs and switch cases are mostly one integer variable,
// perhaps with a constant added, subtracted, taken modulo or masked,
// compared with a limit. Such a node reads the condition's lean cells
// (PushVar, the arithmetic cell, a comparison whose right operand is the
// cell's constant or variable, Return) itself: the same reads, the same
// room check, and no evaluator entered.
enum class Comparison : int32_t { Eq, Ne, Lt, Le, Gt, Ge, Count };
enum class TestArithmetic : int32_t { None, Add, Sub, Mod, And, Count };

constexpr int32_t kComparisonCount = static_cast<int32_t>(Comparison::Count);
// A kind is the arithmetic, the comparison and where the comparison's right
// operand comes from.
constexpr int32_t kComparisonKinds = static_cast<int32_t>(TestArithmetic::Count) * kComparisonCount * 2;

constexpr TestArithmetic TestArithmeticOf(int32_t kind) {
    return static_cast<TestArithmetic>(kind / (kComparisonCount * 2));
}
constexpr Comparison ComparisonOf(int32_t kind) {
    return static_cast<Comparison>(kind / 2 % kComparisonCount);
}
constexpr bool RightFromVariable(int32_t kind) {
    return kind % 2 == 1;
}

template <Comparison C>
[[gnu::always_inline]] inline bool Compare(uint32_t leftBits, uint32_t rightBits) {
    const auto left = static_cast<int32_t>(leftBits);
    const auto right = static_cast<int32_t>(rightBits);
    switch (C) {
        case Comparison::Eq:
            return left == right;
        case Comparison::Ne:
            return left != right;
        case Comparison::Lt:
            return left < right;
        case Comparison::Le:
            return left <= right;
        case Comparison::Gt:
            return left > right;
        case Comparison::Ge:
            return left >= right;
        case Comparison::Count:
            break;
    }
    return false;
}

// A remainder's constant is never 0 or -1 here (the node is not made for
// them), so the machine's remainder is the script's.
template <TestArithmetic A>
[[gnu::always_inline]] inline uint32_t Apply(uint32_t left, uint32_t constant) {
    switch (A) {
        case TestArithmetic::Add:
            return left + constant;
        case TestArithmetic::Sub:
            return left - constant;
        case TestArithmetic::Mod:
            return static_cast<uint32_t>(static_cast<int32_t>(left) % static_cast<int32_t>(constant));
        case TestArithmetic::And:
            return left & constant;
        case TestArithmetic::None:
        case TestArithmetic::Count:
            break;
    }
    return left;
}

// The cell of a test's comparison; its return cell follows it.
template <int32_t Kind>
constexpr int32_t kTestComparisonCell = TestArithmeticOf(Kind) == TestArithmetic::None ? 2 : 3;

// A compiled turn checks the room of the tests of its loop once for the
// whole turn, so it asks for the test without the check.
template <int32_t Kind, bool CheckRoom = true>
[[gnu::always_inline]] inline bool ConditionHolds(const OperandCell* cells) {
    constexpr TestArithmetic kTestArithmetic = TestArithmeticOf(Kind);
    constexpr int32_t kComparisonCell = kTestComparisonCell<Kind>;
    if constexpr (CheckRoom) CheckLeanRoom(cells[kComparisonCell + 1].value);
    uint32_t left = reinterpret_cast<const VariableEntry*>(cells[1].value)->value;
    if constexpr (kTestArithmetic != TestArithmetic::None)
        left = Apply<kTestArithmetic>(left, LowWord(cells[2].value));
    const PqWord operand = cells[kComparisonCell].value;
    uint32_t right = 0;
    if constexpr (RightFromVariable(Kind)) {
        right = reinterpret_cast<const VariableEntry*>(operand)->value;
    } else {
        right = LowWord(operand);
    }
    return Compare<ComparisonOf(Kind)>(left, right);
}

// A failed test mostly goes on at the EndIf of its block (a for's head, each
// case of a switch): it runs here at once, as its own statement.
template <int32_t Row>
[[gnu::always_inline]] inline ScriptNode* GoOnAfterFailedTest(ScriptNode* target) {
    if (target != nullptr && target->handler == EndIf<Row>) {
        g_currentNode = target;
        SpendStatement();
        return EndIf<Row>(target);
    }
    return target;
}

template <int32_t Row, int32_t Kind>
ScriptNode* IfComparison(ScriptNode* node) {
    if constexpr (!IsThreaded(Row)) ++State().openIfCount;
    if (ConditionHolds<Kind>(Cells(node->operandB))) return node->next;
    return GoOnAfterFailedTest<Row>(reinterpret_cast<ScriptNode*>(node->operandC));
}

template <int32_t Row, int32_t Kind>
ScriptNode* UntilComparison(ScriptNode* node) {
    PumpUnlessBusy<Row>();
    if (ConditionHolds<Kind>(Cells(node->operandB))) return node->next;
    return reinterpret_cast<ScriptNode*>(node->operandC);
}

// until(0) closes every call-table for loop, until(1) every switch.
template <int32_t Row>
ScriptNode* UntilConstant(ScriptNode* node) {
    PumpUnlessBusy<Row>();
    const OperandCell* const cells = Cells(node->operandB);
    CheckLeanRoom(cells[2].value);
    if (LowWord(cells[1].value) != 0) return node->next;
    return reinterpret_cast<ScriptNode*>(node->operandC);
}

// Runs the numeric stores from node on, each as its own statement as the run
// loop would, and gives the first node that is not one.
[[gnu::always_inline]] inline ScriptNode* RunPlainStores(ScriptNode* node) {
    while (node != nullptr && node->handler == AssignNumberNode<kCallTable>) {
        g_currentNode = node;
        SpendStatement();
        node = AssignNumberNode<kCallTable>(node);
    }
    return node;
}

// The compiled turn the loop's Mark names, or null.
const CompiledTurn* CompiledTurnOf(const ScriptNode* head) {
    const ScriptNode* const mark = head->previous;
    if (mark == nullptr || mark->handler != Next<kCallTable, Operation::Mark>) return nullptr;
    return reinterpret_cast<const CompiledTurn*>(mark->operandB);
}

// A lean value of a compiled turn: its chain when it has one, else the lean
// evaluator with its own room check.
[[gnu::always_inline]] inline uint32_t TurnValue(const TurnStep& step) {
    if (step.chainLength < 0) return ExecuteLean(step.value, LeanHighestTop(step.last->value));
    return step.chainCode(step, *step.chainFirst);
}

// The chain of a value whose first operand is an element with plain
// indexes, read as the lean evaluator reads it.
[[gnu::always_inline]] inline uint32_t ElementChainValue(const TurnStep& step) {
    const bool second = step.chainElementIndex[1] != nullptr;
    const uint32_t* const element =
        NumericElement(*step.chainElement, true, static_cast<int32_t>(*step.chainElementIndex[0]), second,
                       second ? static_cast<int32_t>(*step.chainElementIndex[1]) : 0);
    return step.chainCode(step, *element);
}

// One store of a compiled turn, as AssignNumberNode runs it, once the turn
// has found the room its lean values check. What the compiler saw is
// checked where the script may have changed it since: a target that is no
// longer what the shape needs goes the general way.
template <bool WithCalls>
[[gnu::always_inline]] inline void RunTurnStep(const TurnStep& step) {
    VariableEntry& target = *step.target;
    switch (step.kind) {
        case TurnStepKind::Step:
            if (IsPlainNumeric(target)) [[likely]] {
                target.value += step.step;
                return;
            }
            break;
        case TurnStepKind::Lean:
            if (IsPlainNumeric(target)) [[likely]] {
                target.value = TurnValue(step);
                return;
            }
            break;
        case TurnStepKind::LeanFromElement:
            if (IsPlainNumeric(target)) [[likely]] {
                target.value = ElementChainValue(step);
                return;
            }
            break;
        case TurnStepKind::Element:
            // The element is found before the value is evaluated, as the
            // general store finds it.
            if ((target.flags & kArrayOrString) == kVariableArray) [[likely]] {
                const bool second = step.index[1] != nullptr;
                uint32_t* const element =
                    NumericElement(target, true, static_cast<int32_t>(*step.index[0]), second,
                                   second ? static_cast<int32_t>(*step.index[1]) : 0);
                *element = TurnValue(step);
                return;
            }
            break;
        case TurnStepKind::Call:
            if (WithCalls && IsPlainNumeric(target)) [[likely]] {
                const uint32_t value = CallStepValue(step);
                if (IsPlainNumeric(target)) [[likely]] {
                    target.value = value;
                } else {
                    StoreToMovedVariable(&target, value);
                }
                return;
            }
            break;
        case TurnStepKind::General:
            break;
    }
    AssignNumberNode<kCallTable>(step.node);
}

// The store at step as its own statement; step moves to the next one.
template <bool WithCalls>
[[gnu::always_inline]] inline void RunTurnStepAt(const TurnStep*& step) {
    g_currentNode = step->node;
    SpendStatement();
    RunTurnStep<WithCalls>(*step);
    ++step;
}

// The highest top of the value stack at which every room check of a turn
// passes: the head's test, the closing until's, and each lean value's and
// plain index's the turn makes itself (a call or a general store checks
// its own). Every statement leaves the top where it found it, so one
// comparison before the turn stands for them all. Read from the cells each
// time the loop is entered, as the checks themselves read them.
template <int32_t Kind>
const uint32_t* TurnRoomTop(const ScriptNode* head, const CompiledTurn& turn) {
    const auto lower = [](const uint32_t* a, const uint32_t* b) {
        return reinterpret_cast<uintptr_t>(b) < reinterpret_cast<uintptr_t>(a) ? b : a;
    };
    const uint32_t* top = LeanHighestTop(Cells(head->operandB)[kTestComparisonCell<Kind> + 1].value);
    top = lower(top, LeanHighestTop(Cells(turn.until->operandB)[2].value));
    const TurnStep* const steps = StepsOf(turn);
    for (int32_t i = 0; i < turn.stepCount; ++i) {
        const TurnStep& step = steps[i];
        if (step.kind == TurnStepKind::Call || step.kind == TurnStepKind::General) continue;
        top = lower(top, LeanHighestTop(step.last->value));
        if (step.kind == TurnStepKind::Element) top = lower(top, turn.indexRoomTop);
    }
    return top;
}

template <int32_t Kind>
ScriptNode* LoopHead(ScriptNode* head);

// The EndIf at once behind a compiled turn's head: it closes the if the
// head opened, so the count of open ifs is as before. Only the statement
// budget (fuzz builds) can raise between the two, and it must then find the
// if open.
[[gnu::always_inline]] inline void RunTurnEndIf([[maybe_unused]] EngineState& state, ScriptNode* endIf) {
    g_currentNode = endIf;
#if defined(ORBELIN_STATEMENT_BUDGET)
    ++state.openIfCount;
    SpendStatement();
    --state.openIfCount;
#endif
}

// The turns of a loop whose body the compiler found to be numeric stores
// only: the same statements in the same order as the loop below runs them,
// without looking at what each node is. A turn that would find too little
// room on the value stack, or an EndIf that would raise 5 (no if open, the
// count at its end), is left to the loop below, which raises the error at
// the node whose check fails, after the stores before it.
template <int32_t Kind, bool WithCalls>
ScriptNode* RunCompiledTurns(ScriptNode* head, const CompiledTurn& turn) {
    const OperandCell* const condition = Cells(head->operandB);
    ScriptNode* const endIf = turn.endIf;
    ScriptNode* const until = turn.until;
    const TurnStep* const first = StepsOf(turn);
    const TurnStep* const end = first + turn.stepCount;
    const auto roomTop = reinterpret_cast<uintptr_t>(TurnRoomTop<Kind>(head, turn));
    EngineState& state = State();
    for (;;) {
        // The head's count of open ifs, raised by one, must stay above 0.
        const bool countOpens = static_cast<uint32_t>(state.openIfCount) < uint32_t{INT32_MAX};
        if (reinterpret_cast<uintptr_t>(g_valueTop) > roomTop || !countOpens) [[unlikely]] {
            return LoopHead<Kind>(head);
        }
        if (ConditionHolds<Kind, false>(condition)) {
            ++state.openIfCount;
            return head->next;
        }
        RunTurnEndIf(state, endIf);
        // Each of the first steps gets code of its own: the evaluator's
        // jumps are then predicted from where each store's value was
        // entered, which one shared loop would hide.
        const TurnStep* step = first;
        if (step != end) {
            RunTurnStepAt<WithCalls>(step);
            if (step != end) {
                RunTurnStepAt<WithCalls>(step);
                if (step != end) {
                    RunTurnStepAt<WithCalls>(step);
                    while (step != end) RunTurnStepAt<WithCalls>(step);
                }
            }
        }
        g_currentNode = until;
        SpendStatement();
        PumpUnlessBusy<kCallTable>();
        // The compiler laid the turn out only behind an until(0), which
        // always goes back to the head.
        g_currentNode = head;
        SpendStatement();
    }
}

// The head of a call-table for loop without a step: it runs the turns of
// its loop itself while they are numeric stores, the step and the closing
// until(0), each as its own statement exactly as the run loop would, and
// hands any other node back to the run loop. Nothing is assumed about the
// body: every node is looked at again in every turn, so a body of other
// statements simply runs the way it always did.
template <int32_t Kind>
ScriptNode* LoopHead(ScriptNode* head) {
    const auto headWord = reinterpret_cast<PqWord>(head);
    for (;;) {
        ++State().openIfCount;
        if (ConditionHolds<Kind>(Cells(head->operandB))) return head->next;
        ScriptNode* node = GoOnAfterFailedTest<kCallTable>(reinterpret_cast<ScriptNode*>(head->operandC));
        node = RunPlainStores(node);
        if (node == nullptr || node->handler != UntilConstant<kCallTable> || node->operandC != headWord) {
            return node;
        }
        g_currentNode = node;
        SpendStatement();
        node = UntilConstant<kCallTable>(node);
        if (node != head) return node;
        g_currentNode = head;
        SpendStatement();
    }
}

// The head of a loop whose turn the compiler compiled: it runs the turns
// from the compiled turn its Mark names. A for loop's head tests its
// variable against the limit, a constant or a variable, so there are two
// kinds of these heads, each with one copy of the unrolled turn.
template <int32_t Kind>
ScriptNode* CompiledLoopHead(ScriptNode* head) {
    const CompiledTurn* const turn = CompiledTurnOf(head);
    if (turn == nullptr) return LoopHead<Kind>(head);
    // A turn without instruction calls runs code that holds none: the
    // call's code beside the others moved their branches about and cost
    // the integer loops time.
    if (turn->withCalls != 0) return RunCompiledTurns<Kind, true>(head, *turn);
    return RunCompiledTurns<Kind, false>(head, *turn);
}
constexpr int32_t kGreaterThanConstant = static_cast<int32_t>(Comparison::Gt) * 2;
constexpr NodeHandler kCompiledLoopHead[] = {CompiledLoopHead<kGreaterThanConstant>,
                                             CompiledLoopHead<kGreaterThanConstant + 1>};

// The closing test of a call-table repeat or do loop: when the loop goes
// on, it runs the numeric stores at the top of its body itself, each as its
// own statement as the run loop would, and comes back to itself when they
// are the whole body; any other node goes back to the run loop.
template <int32_t Kind>
ScriptNode* LoopTail(ScriptNode* until) {
    const auto* const cells = Cells(until->operandB);
    for (;;) {
        PumpUnlessBusy<kCallTable>();
        if (ConditionHolds<Kind>(cells)) return until->next;
        ScriptNode* const node = RunPlainStores(reinterpret_cast<ScriptNode*>(until->operandC));
        if (node != until) return node;
        g_currentNode = until;
        SpendStatement();
    }
}

// The if(0) that opens a switch in the call table, when its cases test
// with compare-and-branch nodes of one kind: it runs the cases that fail one
// after the other, each (its test, the selector evaluated again, and its
// EndIf) as its own statement as the run loop would, and hands the body of
// the case that holds, or any other node, back to the run loop.
template <int32_t Kind>
[[gnu::always_inline]] inline ScriptNode* RunFailingCases(ScriptNode* node) {
    while (node != nullptr && node->handler == IfComparison<kCallTable, Kind>) {
        g_currentNode = node;
        SpendStatement();
        ++State().openIfCount;
        if (ConditionHolds<Kind>(Cells(node->operandB))) return node->next;
        node = GoOnAfterFailedTest<kCallTable>(reinterpret_cast<ScriptNode*>(node->operandC));
    }
    return node;
}

// The opening if(0) itself, as its own statement, and its EndIf; gives the
// node after that EndIf.
[[gnu::always_inline]] inline ScriptNode* RunOpening(ScriptNode* opening) {
    ++State().openIfCount;
    const OperandCell* const cells = Cells(opening->operandB);
    CheckLeanRoom(cells[2].value);
    if (LowWord(cells[1].value) != 0) return opening->next;
    return GoOnAfterFailedTest<kCallTable>(reinterpret_cast<ScriptNode*>(opening->operandC));
}

template <int32_t Kind>
ScriptNode* CaseChain(ScriptNode* opening) {
    return RunFailingCases<Kind>(RunOpening(opening));
}

// Whether the statement budget (fuzz builds) lets count more statements
// run; they are spent when it does.
[[gnu::always_inline]] inline bool SpendStatements([[maybe_unused]] int64_t count) {
#if defined(ORBELIN_STATEMENT_BUDGET)
    if (g_statementBudget >= 0) {
        if (g_statementBudget < count) return false;
        g_statementBudget -= count;
    }
#endif
    return true;
}

template <int32_t Row>
ScriptNode* Goto(ScriptNode* node);

// The Mark of a call-table switch whose selector is one integer variable,
// perhaps with a constant added, subtracted, masked or taken as remainder,
// and whose first cases each compare it with an integer constant. Such a
// test calls nothing, stores nothing and can raise nothing but the value
// stack's room check, the same at every one of these cases, so the Mark
// runs the opening, evaluates the selector once at the first case and goes
// to the case that holds in one step: the statements, the count of open
// ifs and the current node end as the cases run one by one would leave
// them. A budget that cannot pay for the step sends the cases one by one,
// so it runs out at the same node. The body of the case that holds then
// runs here while it is numeric stores and the break that leaves the
// switch, and after it the plain stores and the until(0) of a for's turn.
//
// The EndIf in front of each of these cases (the opening's for the first)
// holds that case's constant in operand B and the EndIf behind the case in
// operand C, which is null behind the last of them: the cases are found
// along one word per case.
template <int32_t Kind>
ScriptNode* SwitchJump(ScriptNode* mark) {
    constexpr TestArithmetic kTestArithmetic = TestArithmeticOf(Kind);
    constexpr int32_t kComparisonCell = kTestArithmetic == TestArithmetic::None ? 2 : 3;
    ScriptNode* const opening = mark->next;
    g_currentNode = opening;
    SpendStatement();
    EngineState& state = State();
    ++state.openIfCount;
    CheckLeanRoom(Cells(opening->operandB)[2].value);
    auto* before = reinterpret_cast<ScriptNode*>(opening->operandC);
    g_currentNode = before;
    SpendStatement();
    EndIf<kCallTable>(before);
    ScriptNode* const first = before->next;
    g_currentNode = first;
    SpendStatement();
    ++state.openIfCount;
    const OperandCell* const cells = Cells(first->operandB);
    CheckLeanRoom(cells[kComparisonCell + 1].value);
    uint32_t selector = reinterpret_cast<const VariableEntry*>(cells[1].value)->value;
    if constexpr (kTestArithmetic != TestArithmetic::None)
        selector = Apply<kTestArithmetic>(selector, LowWord(cells[2].value));
    for (PqWord passed = 0;; ++passed) {
        auto* const behind = reinterpret_cast<ScriptNode*>(before->operandC);
        if (behind == nullptr) {
            if (!SpendStatements(2 * passed - 1)) break;
            --state.openIfCount;
            g_currentNode = before;
            return before->next;
        }
        if (LowWord(before->operandB) != selector) {
            before = behind;
            continue;
        }
        if (!SpendStatements(2 * passed)) break;
        ScriptNode* node = before->next;
        g_currentNode = node;
        node = RunPlainStores(node->next);
        // The break at the end of the body lands on the Nop behind the
        // switch's Until.
        const auto* const until = reinterpret_cast<const ScriptNode*>(mark->operandC);
        if (node == nullptr || node->handler != Goto<kCallTable> ||
            node->operandA != reinterpret_cast<PqWord>(until->next)) {
            return node;
        }
        g_currentNode = node;
        SpendStatement();
        node = until->next;
        if (node->handler != Next<kCallTable, Operation::Nop>) return node;
        g_currentNode = node;
        SpendStatement();
        // Mostly a loop's turn goes on with plain stores and the until(0)
        // of a for.
        node = RunPlainStores(node->next);
        if (node == nullptr || node->handler != UntilConstant<kCallTable>) return node;
        g_currentNode = node;
        SpendStatement();
        return UntilConstant<kCallTable>(node);
    }
    return RunFailingCases<Kind>(
        GoOnAfterFailedTest<kCallTable>(reinterpret_cast<ScriptNode*>(first->operandC)));
}

template <int32_t Row, size_t... Kind>
constexpr auto IfComparisonRow(std::index_sequence<Kind...>) {
    return std::array<NodeHandler, sizeof...(Kind)>{IfComparison<Row, static_cast<int32_t>(Kind)>...};
}
template <int32_t Row, size_t... Kind>
constexpr auto UntilComparisonRow(std::index_sequence<Kind...>) {
    return std::array<NodeHandler, sizeof...(Kind)>{UntilComparison<Row, static_cast<int32_t>(Kind)>...};
}
template <size_t... Kind>
constexpr auto LoopHeadRow(std::index_sequence<Kind...>) {
    return std::array<NodeHandler, sizeof...(Kind)>{LoopHead<static_cast<int32_t>(Kind)>...};
}
constexpr auto kLoopHead = LoopHeadRow(std::make_index_sequence<kComparisonKinds>());
template <size_t... Kind>
constexpr auto LoopTailRow(std::index_sequence<Kind...>) {
    return std::array<NodeHandler, sizeof...(Kind)>{LoopTail<static_cast<int32_t>(Kind)>...};
}
constexpr auto kLoopTail = LoopTailRow(std::make_index_sequence<kComparisonKinds>());
template <size_t... Kind>
constexpr auto CaseChainRow(std::index_sequence<Kind...>) {
    return std::array<NodeHandler, sizeof...(Kind)>{CaseChain<static_cast<int32_t>(Kind)>...};
}
constexpr auto kCaseChain = CaseChainRow(std::make_index_sequence<kComparisonKinds>());
// A switch's cases compare for equality with a constant; only the
// selector's arithmetic varies.
constexpr int32_t kTestArithmeticCount = static_cast<int32_t>(TestArithmetic::Count);
constexpr int32_t CaseKind(int32_t arithmetic) {
    return arithmetic * kComparisonCount * 2 + static_cast<int32_t>(Comparison::Eq) * 2;
}
template <size_t... Arithmetic>
constexpr auto SwitchJumpRow(std::index_sequence<Arithmetic...>) {
    return std::array<NodeHandler, sizeof...(Arithmetic)>{
        SwitchJump<CaseKind(static_cast<int32_t>(Arithmetic))>...};
}
constexpr auto kSwitchJump = SwitchJumpRow(std::make_index_sequence<kTestArithmeticCount>());
template <int32_t Row>
constexpr auto kIfComparison = IfComparisonRow<Row>(std::make_index_sequence<kComparisonKinds>());
template <int32_t Row>
constexpr auto kUntilComparison = UntilComparisonRow<Row>(std::make_index_sequence<kComparisonKinds>());

constexpr int32_t kConstantCondition = kComparisonKinds;
constexpr PqWord kCellBytes = sizeof(OperandCell);

// The kind of a condition's cells, kConstantCondition for a constant alone,
// or -1 for any other shape.
int32_t ConditionKind(const OperandCell* cells) {
    const OperandCell* const last = ReturnCellOf(cells);
    if (last->type != LeanMicroOpWord(MicroOp::Return) || last->value >= 0) return -1;
    const PqWord codeCells = cells->value / kCellBytes - 1;
    if (codeCells == 2) return cells[1].type == LeanMicroOpWord(MicroOp::PushConst) ? kConstantCondition : -1;
    if ((codeCells != 3 && codeCells != 4) || cells[1].type != LeanMicroOpWord(MicroOp::PushVar)) return -1;
    auto arithmetic = TestArithmetic::None;
    if (codeCells == 4) {
        constexpr MicroOp kArithmeticOps[] = {MicroOp::IntAddConst, MicroOp::IntSubConst,
                                              MicroOp::IntModConst, MicroOp::BitAndConst};
        for (int32_t i = 0; i < 4; ++i) {
            if (cells[2].type == LeanMicroOpWord(kArithmeticOps[i]))
                arithmetic = static_cast<TestArithmetic>(i + 1);
        }
        const auto constant = static_cast<int32_t>(LowWord(cells[2].value));
        if (arithmetic == TestArithmetic::None ||
            (arithmetic == TestArithmetic::Mod && (constant == 0 || constant == -1))) {
            return -1;
        }
    }
    const OperandCell& comparison = cells[codeCells - 1];
    for (int32_t i = 0; i < kComparisonCount * 2; ++i) {
        const auto op = static_cast<MicroOp>(static_cast<int32_t>(MicroOp::IntEq) + i / 2);
        if (comparison.type == LeanMicroOpWord(i % 2 == 1 ? WithVarOperand(op) : WithConstOperand(op))) {
            return static_cast<int32_t>(arithmetic) * kComparisonCount * 2 + i;
        }
    }
    return -1;
}

// Every compare-and-branch handler with the kind it stands for, in address
// order, for OperationOf.
struct ComparisonHandler {
    NodeHandler handler;
    Operation operation;
};
constexpr size_t kComparisonHandlerCount =
    2 * (2 * kComparisonKinds + 1) + 3 * kComparisonKinds + kTestArithmeticCount +
    std::size(kCompiledLoopHead);

bool HandlerBefore(NodeHandler a, NodeHandler b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

const std::array<ComparisonHandler, kComparisonHandlerCount>& ComparisonHandlers() {
    static const auto table = [] {
        std::array<ComparisonHandler, kComparisonHandlerCount> all{};
        size_t at = 0;
        for (int32_t kind = 0; kind < kComparisonKinds; ++kind) {
            all[at++] = {kIfComparison<kCallTable>[kind], Operation::IfNumber};
            all[at++] = {kIfComparison<kThreadedTable>[kind], Operation::IfNumber};
            all[at++] = {kUntilComparison<kCallTable>[kind], Operation::Until};
            all[at++] = {kUntilComparison<kThreadedTable>[kind], Operation::Until};
            all[at++] = {kLoopHead[kind], Operation::IfNumber};
            all[at++] = {kCaseChain[kind], Operation::IfNumber};
            all[at++] = {kLoopTail[kind], Operation::Until};
        }
        for (const NodeHandler jump : kSwitchJump) all[at++] = {jump, Operation::Mark};
        all[at++] = {UntilConstant<kCallTable>, Operation::Until};
        all[at++] = {UntilConstant<kThreadedTable>, Operation::Until};
        for (const NodeHandler head : kCompiledLoopHead) all[at++] = {head, Operation::IfNumber};
        std::sort(all.begin(), all.end(), [](const ComparisonHandler& a, const ComparisonHandler& b) {
            return HandlerBefore(a.handler, b.handler);
        });
        return all;
    }();
    return table;
}

Operation ComparisonOperation(NodeHandler handler) {
    const auto& all = ComparisonHandlers();
    const auto* found = std::lower_bound(all.begin(), all.end(), handler,
                                         [](const ComparisonHandler& entry, NodeHandler wanted) {
                                             return HandlerBefore(entry.handler, wanted);
                                         });
    return found != all.end() && found->handler == handler ? found->operation : Operation::Count;
}

template <int32_t Row>
ScriptNode* Goto(ScriptNode* node) {
    return reinterpret_cast<ScriptNode*>(node->operandA);
}

template <int32_t Row>
ScriptNode* CallProcedure(ScriptNode* node) {
    auto& procedure = *reinterpret_cast<ProcedureEntry*>(node->operandA);
    if constexpr (!IsThreaded(Row)) EnterCall();
    const OperandCell* arguments = Cells(node->operandB);
    const PqWord result = CallProcedureCells(procedure, arguments);
    // A string function called as a statement hands its new string to
    // nobody else.
    if (procedure.resultType == kPqTypeString) FreeString(result);
    return node->next;
}

template <int32_t Row>
ScriptNode* CallInstruction(ScriptNode* node) {
    const OperandCell* call = Cells(node->operandA);
    const auto& instruction = *reinterpret_cast<const InstructionEntry*>(call->value);
    const OperandCell* arguments = call + 1;
    CallInstructionCells(instruction, arguments);  // an instruction's own string result stays its own
    return node->next;
}

template <int32_t Row>
ScriptNode* Dim(ScriptNode* node) {
    DimensionArray(ReferenceIn(node->operandA));
    return node->next;
}

template <int32_t Row>
ScriptNode* Redim(ScriptNode* node) {
    RedimensionArray(ReferenceIn(node->operandA));
    return node->next;
}

template <int32_t Row>
ScriptNode* Origin(ScriptNode* node) {
    SetOrigins(ReferenceIn(node->operandA));
    return node->next;
}

template <int32_t Row>
ScriptNode* AssignProcedure(ScriptNode* node) {
    auto* target = reinterpret_cast<ProcedureEntry*>(node->operandA);
    const auto* source = reinterpret_cast<const ProcedureEntry*>(node->operandC);
    if (target != nullptr && source != nullptr) {
        *target = *source;
        target->flags |= kPqProcedureCallback;
    } else if (IsThreaded(Row) && target != nullptr) {
        target->flags |= kPqProcedureCallback;
    }
    return node->next;
}

template <int32_t Row>
ScriptNode* Spare26(ScriptNode* node) {
    if constexpr (IsThreaded(Row)) Number(node->operandA);
    return node->next;
}

template <int32_t Row>
ScriptNode* BusyFromValue(ScriptNode* node) {
    State().busyFlag = Number(node->operandA) == 0 ? kBusyNoPump : 0;
    return node->next;
}

template <int32_t Row>
ScriptNode* Output(ScriptNode* node) {
    const char* const* buffer = reinterpret_cast<const char* const*>(node->operandA);
    if (buffer != nullptr && *buffer != nullptr) Print(*buffer + node->operandB);
    return node->next;
}

// ---- The rows --------------------------------------------------------------

constexpr int32_t kSlotCount = static_cast<int32_t>(Operation::Count);

template <int32_t Row>
constexpr NodeHandler kRow[kSlotCount] = {
    nullptr,  // the run routine
    Next<Row, Operation::Nop>,
    EndProgram<Row>,
    AssignNumberNode<Row>,
    AssignStringNode<Row>,
    IfNumber<Row>,
    IfString<Row>,
    EndIf<Row>,
    Else<Row>,
    GotoLabel<Row>,
    GosubLabel<Row>,
    ReturnNumber<Row>,
    ReturnVoid<Row>,
    ReturnString<Row>,
    Next<Row, Operation::Spare14>,
    Next<Row, Operation::Mark>,
    Until<Row>,
    Goto<Row>,
    Next<Row, Operation::ProcedureStart>,
    CallProcedure<Row>,
    CallInstruction<Row>,
    Dim<Row>,
    Redim<Row>,
    Origin<Row>,
    Next<Row, Operation::CallbackDecl>,
    AssignProcedure<Row>,
    Spare26<Row>,
    BusyFromValue<Row>,
    Output<Row>,
};

PqWord CallTableRun(ScriptNode* start) {
    g_currentNode = nullptr;
    if (start == nullptr || start->handler == nullptr) return 0;
    ScriptNode* node = start;
    do {
        g_currentNode = node;
        SpendStatement();
        // The kinds every loop runs go straight into their handler's body;
        // the node still names the table's handler, which is only compared.
        const NodeHandler handler = node->handler;
        if (handler == AssignNumberNode<kCallTable>) {
            node = AssignNumberNode<kCallTable>(node);
        } else if (handler == IfNumber<kCallTable>) {
            node = IfNumber<kCallTable>(node);
            // A failed condition mostly goes on at the EndIf of its block
            // (a loop's test, each case of a switch): it runs here at once.
            if (node != nullptr && node->handler == EndIf<kCallTable>) {
                g_currentNode = node;
                SpendStatement();
                node = EndIf<kCallTable>(node);
            }
        } else if (handler == EndIf<kCallTable>) {
            node = EndIf<kCallTable>(node);
        } else if (handler == Until<kCallTable>) {
            node = Until<kCallTable>(node);
        } else {
            node = handler(node);
        }
    } while (node != nullptr);
    return 0;
}

// The threaded row counts no call depth, so without a count of its own a
// script recursing without end would overflow the machine stack. Runs in
// progress: the outermost one and at most kMaxCallDepth nested in it.
int32_t threadedRuns = 0;

class ThreadedNesting {
public:
    ThreadedNesting() {
        if (threadedRuns > kMaxCallDepth) RaiseError(kErrorCallDepth);
        ++threadedRuns;
    }
    ~ThreadedNesting() { --threadedRuns; }
    ThreadedNesting(const ThreadedNesting&) = delete;
    ThreadedNesting& operator=(const ThreadedNesting&) = delete;
};

PqWord ThreadedRun(ScriptNode* start) {
    const ThreadedNesting nesting;
    ScriptNode* node = start;
    while (node != nullptr && node->handler != nullptr) {
        g_currentNode = node;
        SpendStatement();
        node = node->handler(node);
    }
    return 0;
}

// ---- Direct assignments ------------------------------------------------------

enum class Arithmetic { Set, Add, Sub, Mul, Div, Or, Xor, And, FloatAdd, FloatSub, FloatMul, FloatDiv };

struct DirectShape {
    Arithmetic arithmetic;
    bool fromVariable;
};

constexpr DirectShape ShapeOfKind(DirectAssignment kind) {
    constexpr Arithmetic kIntegerRow[] = {Arithmetic::Set, Arithmetic::Add, Arithmetic::Sub, Arithmetic::Mul,
                                          Arithmetic::Div, Arithmetic::Or,  Arithmetic::Xor, Arithmetic::And};
    constexpr Arithmetic kFloatRow[] = {Arithmetic::FloatAdd, Arithmetic::FloatSub, Arithmetic::FloatMul,
                                        Arithmetic::FloatDiv};
    const auto index = static_cast<int32_t>(kind);
    if (index < 16) return {kIntegerRow[index % 8], index < 8};
    return {kFloatRow[(index - 16) % 4], index < 20};
}

float AsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

template <Arithmetic A>
uint32_t Combine(uint32_t left, uint32_t right) {
    switch (A) {
        case Arithmetic::Set:
            return right;
        case Arithmetic::Add:
            return left + right;
        case Arithmetic::Sub:
            return left - right;
        case Arithmetic::Mul:
            return left * right;  // the low 32 bits of the product
        case Arithmetic::Div:
            return DivideInt(left, right);
        case Arithmetic::Or:
            return left | right;
        case Arithmetic::Xor:
            return left ^ right;
        case Arithmetic::And:
            return left & right;
        case Arithmetic::FloatAdd:
            return std::bit_cast<uint32_t>(AsFloat(left) + AsFloat(right));
        case Arithmetic::FloatSub:
            return std::bit_cast<uint32_t>(AsFloat(left) - AsFloat(right));
        case Arithmetic::FloatMul:
            return std::bit_cast<uint32_t>(AsFloat(left) * AsFloat(right));
        case Arithmetic::FloatDiv:
            return std::bit_cast<uint32_t>(AsFloat(left) / AsFloat(right));
    }
    return right;
}

template <DirectAssignment Kind>
ScriptNode* Direct(ScriptNode* node) {
    constexpr DirectShape kShape = ShapeOfKind(Kind);
    auto& target = *reinterpret_cast<VariableEntry*>(node->operandA);
    uint32_t source = 0;
    if constexpr (kShape.fromVariable) {
        source = reinterpret_cast<const VariableEntry*>(node->operandB)->value;
    } else {
        source = LowWord(node->operandB);
    }
    target.value = Combine<kShape.arithmetic>(target.value, source);
    return node->next;
}

template <size_t... I>
constexpr auto DirectTable(std::index_sequence<I...>) {
    return std::array<NodeHandler, sizeof...(I)>{Direct<static_cast<DirectAssignment>(I)>...};
}
constexpr auto kDirect =
    DirectTable(std::make_index_sequence<static_cast<size_t>(DirectAssignment::Count)>());

}  // namespace

PqRunEntryFn RunRoutine(int32_t row) {
    return IsThreaded(row) ? ThreadedRun : CallTableRun;
}

NodeHandler OperationHandler(int32_t row, Operation operation) {
    const auto slot = static_cast<int32_t>(operation);
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return IsThreaded(row) ? kRow<kThreadedTable>[slot] : kRow<kCallTable>[slot];
}

NodeHandler DirectAssignmentHandler(DirectAssignment kind) {
    const auto index = static_cast<size_t>(kind);
    return index < kDirect.size() ? kDirect[index] : nullptr;
}

Operation OperationOf(const ScriptNode* node) {
    if (node == nullptr || node->handler == nullptr) return Operation::Count;
    for (int32_t slot = 1; slot < kSlotCount; ++slot) {
        if (node->handler == kRow<kCallTable>[slot] || node->handler == kRow<kThreadedTable>[slot]) {
            return static_cast<Operation>(slot);
        }
    }
    return ComparisonOperation(node->handler);
}

NodeHandler CompareAndBranchHandler(int32_t row, Operation operation, PqWord condition) {
    if (condition == 0 || (row != kCallTable && row != kThreadedTable)) return nullptr;
    if (operation != Operation::IfNumber && operation != Operation::Until) return nullptr;
    const int32_t kind = ConditionKind(Cells(condition));
    if (kind < 0) return nullptr;
    const bool threaded = IsThreaded(row);
    if (kind == kConstantCondition) {
        if (operation != Operation::Until) return nullptr;
        return threaded ? UntilConstant<kThreadedTable> : UntilConstant<kCallTable>;
    }
    if (operation == Operation::IfNumber) {
        return threaded ? kIfComparison<kThreadedTable>[kind] : kIfComparison<kCallTable>[kind];
    }
    return threaded ? kUntilComparison<kThreadedTable>[kind] : kUntilComparison<kCallTable>[kind];
}

NodeHandler LoopHeadHandler(NodeHandler ifHandler) {
    for (int32_t kind = 0; kind < kComparisonKinds; ++kind) {
        if (ifHandler == kIfComparison<kCallTable>[kind]) return kLoopHead[kind];
    }
    return nullptr;
}

NodeHandler CompiledLoopHeadHandler(NodeHandler headHandler) {
    for (int32_t i = 0; i < 2; ++i) {
        if (headHandler == kLoopHead[kGreaterThanConstant + i]) return kCompiledLoopHead[i];
    }
    return nullptr;
}

NodeHandler LoopTailHandler(NodeHandler untilHandler) {
    for (int32_t kind = 0; kind < kComparisonKinds; ++kind) {
        if (untilHandler == kUntilComparison<kCallTable>[kind]) return kLoopTail[kind];
    }
    return nullptr;
}

NodeHandler CaseChainHandler(const ScriptNode* opening, NodeHandler caseHandler) {
    if (opening == nullptr || opening->handler != IfNumber<kCallTable>) return nullptr;
    if (ConditionKind(Cells(opening->operandB)) != kConstantCondition) return nullptr;
    for (int32_t kind = 0; kind < kComparisonKinds; ++kind) {
        if (caseHandler == kIfComparison<kCallTable>[kind]) return kCaseChain[kind];
    }
    return nullptr;
}

PqWord FuseSwitchJump(ScriptNode* mark) {
    if (mark == nullptr || mark->handler != Next<kCallTable, Operation::Mark>) return 0;
    const auto* const until = reinterpret_cast<const ScriptNode*>(mark->operandC);
    const ScriptNode* const opening = mark->next;
    if (until == nullptr || until->next == nullptr || opening == nullptr ||
        OperationOf(opening) != Operation::IfNumber ||
        ConditionKind(Cells(opening->operandB)) != kConstantCondition ||
        LowWord(Cells(opening->operandB)[1].value) != 0) {
        return 0;
    }
    auto* before = reinterpret_cast<ScriptNode*>(opening->operandC);
    if (before == nullptr || before->handler != EndIf<kCallTable> || before->next == nullptr) return 0;
    const ScriptNode* const first = before->next;
    int32_t arithmetic = 0;
    while (arithmetic < kTestArithmeticCount &&
           first->handler != kIfComparison<kCallTable>[CaseKind(arithmetic)])
        ++arithmetic;
    if (arithmetic == kTestArithmeticCount) return 0;
    // The cells before the constant and the return cell (the room the test
    // needs) must be the first case's: then the selector and the room check
    // are the same at every case.
    const int32_t comparisonCell = arithmetic == static_cast<int32_t>(TestArithmetic::None) ? 2 : 3;
    const OperandCell* const firstCells = Cells(first->operandB);
    const auto sameAsFirst = [&](const OperandCell* cells, int32_t cell) {
        return cells[cell].type == firstCells[cell].type && cells[cell].value == firstCells[cell].value;
    };
    PqWord count = 0;
    for (const ScriptNode* node = first; node != nullptr && node->handler == first->handler;) {
        const OperandCell* const cells = Cells(node->operandB);
        if (!sameAsFirst(cells, 1) || !sameAsFirst(cells, comparisonCell - 1) ||
            !sameAsFirst(cells, comparisonCell + 1)) {
            break;
        }
        auto* const behind = reinterpret_cast<ScriptNode*>(node->operandC);
        if (behind == nullptr || behind->handler != EndIf<kCallTable>) break;
        before->operandB = static_cast<PqWord>(LowWord(cells[comparisonCell].value));
        before->operandC = reinterpret_cast<PqWord>(behind);
        before = behind;
        ++count;
        node = behind->next;
    }
    if (count == 0) return 0;
    before->operandB = 0;
    before->operandC = 0;
    mark->handler = kSwitchJump[arithmetic];
    mark->operandB = count;
    return count;
}

}  // namespace engine::interp
