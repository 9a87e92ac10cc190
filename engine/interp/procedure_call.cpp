#include "engine/interp/procedure_call.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
#include "engine/interp/argument_run.h"
#include "engine/interp/call_sum_mark.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/statement_budget.h"
#include "engine/interp/string_evaluation.h"
#include "engine/interp/threaded_code.h"
#include "engine/support/support.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorSyntax = 2;
constexpr int32_t kErrorEndIfWithoutIf = 5;
constexpr int32_t kErrorReturnOutsideCall = 12;
constexpr int32_t kErrorCallDepth = 13;
constexpr int32_t kErrorCallbackNotAssigned = 76;
constexpr int32_t kSlotBlockEntries = kPqMaxParameters;  // one record per procedure parameter
constexpr uint32_t kArrayOrString = kVariableArray | kVariableString;

struct BlockDeleter {
    void operator()(void* block) const { FreeBlock(block); }
};

// Storage of numeric arrays that a lean call put back, kept while any
// procedure runs so that recursion with a local array reuses blocks instead
// of asking the heap for each call. Every block is one of the heap's, of at
// least bytes_ bytes; all are freed when the outermost procedure run ends
// (normally or by an error), so nothing stays allocated between runs.
class ArrayBlockPool {
public:
    // A zeroed block of bytes bytes (bytes > 0).
    void* Take(int32_t bytes) {
        if (count_ > 0 && bytes == bytes_) {
            void* const block = blocks_[--count_];
            std::memset(block, 0, static_cast<size_t>(bytes));
            return block;
        }
        return AllocateOrRaise(bytes);
    }
    // Takes a numeric array's block back, its size known from its counts.
    void Give(void* block, int32_t dimension1, int32_t dimension2) {
        if (block == nullptr) return;
        const int64_t bytes = int64_t{dimension1} * dimension2 * 4;
        if (dimension1 > 0 && dimension2 > 0 && bytes <= kLargestBlock && count_ < kBlocks &&
            (count_ == 0 || bytes == bytes_)) {
            bytes_ = static_cast<int32_t>(bytes);
            blocks_[count_++] = block;
            return;
        }
        FreeBlock(block);
    }
    void Drain() noexcept {
        while (count_ > 0) FreeBlock(blocks_[--count_]);
    }

private:
    static constexpr int32_t kBlocks = 8;
    // Larger arrays cost their zeroing more than the heap's work; they are
    // not kept, so the pool never holds much memory.
    static constexpr int64_t kLargestBlock = 64 * 1024;
    void* blocks_[kBlocks] = {};
    int32_t count_ = 0;
    int32_t bytes_ = 0;
};

ArrayBlockPool arrayBlocks;

// Procedure runs in progress, in either table. callDepth counts only in the
// call table (and is never unwound on an error); this guard also holds the
// threaded table's recursion below the depth the script stack is sized for.
int32_t nestedRuns = 0;

class NestedRun {
public:
    NestedRun() {
        if (nestedRuns >= kMaxCallDepth) RaiseError(kErrorCallDepth);
        ++nestedRuns;
    }
    ~NestedRun() {
        if (--nestedRuns == 0) arrayBlocks.Drain();
    }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;
};

VariableEntry& VariableAt(ProcedureEntry& procedure, int32_t index) {
    const auto i = static_cast<uint32_t>(index);
    constexpr auto kPerBlock = static_cast<uint32_t>(kVariablesPerBlock);
    return procedure.variableBlocks[i / kPerBlock][i % kPerBlock];
}

int32_t VariableCount(const ProcedureEntry& procedure) {
    const int32_t capacity = kVariablesPerBlock * kVariableBlockCount;
    if (procedure.variableCount <= 0) return 0;
    return procedure.variableCount < capacity ? procedure.variableCount : capacity;
}

int32_t ParameterCount(const ProcedureEntry& procedure) {
    int32_t count = 0;
    while (count < kPqMaxParameters && procedure.parameterKinds[count] != 0) ++count;
    return count;
}

// The variable a parameter binds: normally the one declared in its place,
// but a name given twice binds the first variable of that name. A procedure
// parameter's hidden variable stands in its place. -1 for none.
int32_t VariableIndexOfParameter(ProcedureEntry& procedure, int32_t parameter) {
    const int32_t count = VariableCount(procedure);
    if (procedure.parameterKinds[parameter] == kPqParameterProcedure)
        return parameter < count ? parameter : -1;
    const VariableEntry* variable = procedure.parameters[parameter].variable;
    if (variable == nullptr) return -1;
    if (parameter < count && &VariableAt(procedure, parameter) == variable) return parameter;
    for (int32_t i = 0; i < count; ++i) {
        if (&VariableAt(procedure, i) == variable) return i;
    }
    return -1;
}

// The procedure's table of parameter procedures, saved at entry and put
// back at return; the copy is freed in either case.
class SavedParameterProcedures {
public:
    explicit SavedParameterProcedures(ProcedureEntry& procedure) : procedure_(procedure) {
        if (procedure.parameterProcedures == nullptr) return;
        constexpr int32_t bytes = kSlotBlockEntries * static_cast<int32_t>(sizeof(ProcedureEntry));
        copy_.reset(AllocateOrRaise(bytes));
        support::CopyMemory(copy_.get(), procedure.parameterProcedures, bytes);
    }
    void Restore() {
        if (copy_ == nullptr || procedure_.parameterProcedures == nullptr) return;
        support::CopyMemory(procedure_.parameterProcedures, copy_.get(),
                            kSlotBlockEntries * static_cast<int32_t>(sizeof(ProcedureEntry)));
    }

private:
    ProcedureEntry& procedure_;
    std::unique_ptr<void, BlockDeleter> copy_;
};

bool IsString(const VariableEntry& variable) {
    return (variable.flags & kVariableString) != 0;
}

// Frees what an array or string variable holds: a string array's texts and
// its cells, or a numeric array's cells.
void FreeStorage(uint32_t flags, int32_t dimension1, int32_t dimension2, void* data) {
    if (data == nullptr) return;
    if ((flags & kVariableString) != 0 && dimension1 > 0 && dimension2 > 0) {
        auto* cells = static_cast<StringCell*>(data);
        const size_t count = size_t{static_cast<uint32_t>(dimension1)} * static_cast<uint32_t>(dimension2);
        for (size_t i = 0; i < count; ++i) FreeBlock(cells[i].text);
    }
    FreeBlock(data);
}

// Fresh storage for one variable of a call: a zeroed array of the default
// size, or one string cell that takes the given text (a new empty text for
// none; text is null once the cell owns it).
void BindStorage(VariableEntry& variable, char*& text) {
    const EngineState& s = State();
    variable.origin1 = s.newVariableWord1;
    variable.origin2 = s.newVariableWord2;
    if (IsString(variable)) {
        variable.dimension1 = 1;
        variable.dimension2 = 1;
        variable.data = nullptr;
        auto* cell = static_cast<StringCell*>(AllocateOrRaise(static_cast<int32_t>(sizeof(StringCell))));
        variable.data = cell;
        char* const owned = text != nullptr ? text : static_cast<char*>(AllocateOrRaise(1));
        text = nullptr;
        cell->length = support::TextLength(owned) + 1;
        cell->text = owned;
        return;
    }
    variable.dimension1 = s.defaultDimension1;
    variable.dimension2 = s.defaultDimension2;
    variable.data = nullptr;
    const int64_t cells = int64_t{s.defaultDimension1 > 0 ? s.defaultDimension1 : 0} *
                          (s.defaultDimension2 > 0 ? s.defaultDimension2 : 0);
    if (cells * 4 >= INT32_MAX) RaiseError(kErrorOutOfMemory);
    variable.data = AllocateOrRaise(static_cast<int32_t>(cells * 4));
}

// What binding replaces: a variable's record from its flags on, saved in
// one copy.
struct VariableState {
    uint32_t flags;
    uint32_t reserved;
    int32_t scopeNumber;
    int32_t dimension1;
    int32_t dimension2;
    int32_t origin1;
    int32_t origin2;
    uint32_t value;
    void* data;
};
static_assert(sizeof(VariableState) == sizeof(VariableEntry) - offsetof(VariableEntry, flags));
static_assert(offsetof(VariableState, dimension1) ==
              offsetof(VariableEntry, dimension1) - offsetof(VariableEntry, flags));
static_assert(offsetof(VariableState, value) ==
              offsetof(VariableEntry, value) - offsetof(VariableEntry, flags));
static_assert(offsetof(VariableState, data) ==
              offsetof(VariableEntry, data) - offsetof(VariableEntry, flags));

// One variable's part in a call: the argument evaluated for it, then what
// binding replaced.
struct CallRecord {
    uint32_t argument;  // a number; 0 for a local
    bool bound;
    char* text;               // a string argument, owned until its variable takes it
    VariableEntry* variable;  // set when bound
    VariableState saved;
};

// Records of procedures with at most this many variables sit on the
// machine stack; larger ones take one block for the call.
constexpr int32_t kRecordsOnStack = 32;

// The procedure's own variables for one call: their arguments, evaluated
// before anything changes, then bound from the last variable to the first
// (kept variables are left alone) and put back from the first to the last.
// A call does work only for the variables its procedure has.
class CallFrame {
public:
    explicit CallFrame(ProcedureEntry& procedure)
        : procedure_(procedure), count_(VariableCount(procedure)), records_(onStack_) {
        if (count_ > kRecordsOnStack) {
            const int64_t bytes = int64_t{count_} * int64_t{sizeof(CallRecord)};
            records_ = static_cast<CallRecord*>(AllocateOrRaise(static_cast<int32_t>(bytes)));
        }
        for (int32_t i = 0; i < count_; ++i) {
            records_[i].argument = 0;
            records_[i].bound = false;
            records_[i].text = nullptr;
        }
    }

    // An error leaves the variables bound; the caller's storage they replaced
    // can never be put back, so it is freed here, with the arguments no
    // variable took.
    ~CallFrame() {
        if (!restored_) {
            for (int32_t i = 0; i < count_; ++i) {
                CallRecord& record = records_[i];
                const VariableState& saved = record.saved;
                if (record.bound && (saved.flags & kArrayOrString) != 0) {
                    FreeStorage(saved.flags, saved.dimension1, saved.dimension2, saved.data);
                }
                FreeBlock(record.text);
            }
        }
        if (records_ != onStack_) FreeBlock(records_);
    }

    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // The record that takes parameter's argument: the variable declared in
    // its place, or for a name given twice the first of that name. Only the
    // first kPqMaxParameters variables take arguments; null for none.
    CallRecord* RecordOfParameter(int32_t parameter) {
        const VariableEntry* const variable = procedure_.parameters[parameter].variable;
        int32_t index = -1;
        if (parameter < count_ && procedure_.parameterKinds[parameter] != kPqParameterProcedure &&
            variable == procedure_.variableBlocks[0] + parameter) {
            index = parameter;
        } else {
            index = VariableIndexOfParameter(procedure_, parameter);
        }
        if (index < 0 || index >= count_ || index >= kPqMaxParameters) return nullptr;
        return &records_[index];
    }

    // RecordOfParameter for a parameter that is not a procedure, whose
    // variable the caller has read: most bind the variable in their place.
    CallRecord* RecordOfValueParameter(int32_t parameter, const VariableEntry* variable) {
        if (parameter < count_ && variable == procedure_.variableBlocks[0] + parameter)
            return &records_[parameter];
        return RecordOfParameter(parameter);
    }

    // Takes a string argument; a second argument for the same variable
    // replaces the first.
    static void TakeText(CallRecord* record, char* text) {
        if (record == nullptr) {
            FreeBlock(text);
            return;
        }
        FreeBlock(record->text);
        record->text = text;
    }

    void Bind() {
        VariableEntry* const firstBlock = procedure_.variableBlocks[0];
        for (int32_t i = count_ - 1; i >= 0; --i) {
            VariableEntry& variable =
                i < kVariablesPerBlock ? firstBlock[i] : VariableAt(procedure_, i);
            const uint32_t flags = variable.flags;
            if ((flags & kVariableKept) != 0) continue;
            CallRecord& record = records_[i];
            record.variable = &variable;
            std::memcpy(&record.saved,
                        reinterpret_cast<const char*>(&variable) + offsetof(VariableEntry, flags),
                        sizeof(VariableState));
            record.bound = true;
            if ((flags & kArrayOrString) == 0) {
                variable.value = record.argument;
                continue;
            }
            variable.value = (flags & kVariableString) != 0 ? 0 : record.argument;
            BindStorage(variable, record.text);
        }
    }

    // Frees what the call made and puts back the caller's values, first to
    // last; arguments no variable took are freed.
    void Restore() {
        for (int32_t i = 0; i < count_; ++i) {
            CallRecord& record = records_[i];
            if (record.text != nullptr) {
                FreeBlock(record.text);
                record.text = nullptr;
            }
            if (!record.bound) continue;
            VariableEntry& variable = *record.variable;
            const VariableState& saved = record.saved;
            if ((variable.flags & kArrayOrString) != 0) {
                FreeStorage(variable.flags, variable.dimension1, variable.dimension2, variable.data);
                variable.dimension1 = saved.dimension1;
                variable.dimension2 = saved.dimension2;
                variable.origin1 = saved.origin1;
                variable.origin2 = saved.origin2;
                variable.data = saved.data;
            }
            variable.flags = saved.flags;
            variable.value = saved.value;
            record.bound = false;
        }
        restored_ = true;
    }

private:
    ProcedureEntry& procedure_;
    const int32_t count_;
    bool restored_ = false;
    CallRecord* records_;
    CallRecord onStack_[kRecordsOnStack];  // the first count_ are set
};

[[gnu::always_inline]] inline void EvaluateArguments(ProcedureEntry& procedure, const OperandCell*& position,
                                                     CallFrame& frame) {
    for (int32_t i = 0; i < kPqMaxParameters; ++i) {
        const uint8_t kind = procedure.parameterKinds[i];
        if (kind == 0) break;
        if (kind == kPqParameterLabel) continue;  // bound by the compiler; no run
        if (kind == kPqParameterProcedure) {
            // {1, 1}, {11, passed procedure}, {11, the callee's slot}, {-1, 0}
            const auto* passed = reinterpret_cast<const ProcedureEntry*>(position[1].value);
            auto* slot = reinterpret_cast<ProcedureEntry*>(position[2].value);
            if (passed != nullptr && slot != nullptr && passed != slot) *slot = *passed;
            position += 4;
            continue;
        }
        const VariableEntry* const variable = procedure.parameters[i].variable;
        CallRecord* const record = frame.RecordOfValueParameter(i, variable);
        if (variable != nullptr && IsString(*variable)) {
            CallFrame::TakeText(record, EvaluateStringText(position));
        } else {
            const uint32_t value = EvaluateNumber(position);
            if (record != nullptr) record->argument = value;
        }
    }
    if (position->type != kCellEnd) RaiseError(kErrorSyntax);
    ++position;
}

// The run routine for the body, once the arguments are in: raises when the
// procedure has no body (76 for a callback nothing was assigned to).
[[gnu::always_inline]] inline PqRunEntryFn RunEntryFor(const ProcedureEntry& procedure) {
    const EngineState& s = State();
    // A callback gets its body only when a procedure is assigned to it.
    if (procedure.startNode == nullptr && (procedure.flags & kPqProcedureCallback) != 0) {
        RaiseError(kErrorCallbackNotAssigned);
    }
    if (procedure.startNode == nullptr || s.runEntry == nullptr) RaiseError(kErrorUnknownStatement);
    SpendStatement();
    return s.runEntry;
}

// The handlers of the node a compiled body starts with, in both rows. It
// does nothing, so a call starts the run at the node behind it.
NodeHandler procedureStartHandlers[2] = {};

[[gnu::always_inline]] inline ScriptNode* BodyStart(ScriptNode* start) {
    if ((start->handler == procedureStartHandlers[0] || start->handler == procedureStartHandlers[1]) &&
        start->next != nullptr) {
        return start->next;
    }
    return start;
}

// Procedures whose own variables are a few numbers or numeric arrays, none
// of them kept, whose parameters are numbers each bound to the variable
// declared in its place, and which take no procedure parameters, are called
// through a lean frame on the machine stack: a call saves each variable's
// record from its flags on, gives a numeric array fresh zeroed storage and
// puts everything back, with no general records. The compile decides this
// once per procedure (PlanProcedureCalls); an entry it never planned is
// looked at on each call.
constexpr int32_t kLeanVariables = 8;

// The plan word in ProcedureEntry::reserved: a tag, the lean bit and the
// variable count; for a lean plan whose parameters are all numbers (no
// label among them), also their count, so a call reads its arguments in
// one plain loop. Any other word means "not planned".
constexpr uint32_t kPlanTag = 0x50430000u;
constexpr uint32_t kPlanTagMask = 0xFFFF0000u;
constexpr uint32_t kPlanLean = 0x100u;
constexpr uint32_t kPlanCountMask = 0xFFu;
constexpr uint32_t kPlanNumbersOnly = 0x200u;
constexpr int32_t kPlanParameterShift = 10;
constexpr uint32_t kPlanParameterMask = 0xFu;

bool QualifiesForLeanFrame(const ProcedureEntry& procedure, int32_t count) {
    if (count > kLeanVariables || procedure.parameterProcedures != nullptr) return false;
    const VariableEntry* const variables = procedure.variableBlocks[0];
    for (int32_t i = 0; i < count; ++i) {
        if ((variables[i].flags & (kVariableString | kVariableKept)) != 0) return false;
    }
    for (int32_t i = 0; i < kPqMaxParameters; ++i) {
        const uint8_t kind = procedure.parameterKinds[i];
        if (kind == 0) break;
        if (kind == kPqParameterLabel) continue;
        if (kind == kPqParameterProcedure || i >= count ||
            procedure.parameters[i].variable != variables + i) {
            return false;
        }
    }
    return true;
}

uint32_t PlanWordFor(const ProcedureEntry& procedure) {
    const int32_t count = VariableCount(procedure);
    if (!QualifiesForLeanFrame(procedure, count)) return kPlanTag;
    uint32_t plan = kPlanTag | kPlanLean | static_cast<uint32_t>(count);
    // Every parameter of a lean plan binds a variable below count, so there
    // are at most kLeanVariables of them unless labels sit among them.
    const int32_t parameters = ParameterCount(procedure);
    bool numbersOnly = parameters <= kLeanVariables;
    for (int32_t i = 0; i < parameters; ++i) {
        if (procedure.parameterKinds[i] == kPqParameterLabel) numbersOnly = false;
    }
    if (numbersOnly) plan |= kPlanNumbersOnly | static_cast<uint32_t>(parameters) << kPlanParameterShift;
    return plan;
}

// The plan of a call: a planned entry is read in one word; the counts in
// it are the ones the compile saw, which the entry's own still are.
[[gnu::always_inline]] inline uint32_t CallPlan(const ProcedureEntry& procedure) {
    const uint32_t plan = procedure.reserved;
    if ((plan & kPlanTagMask) == kPlanTag) [[likely]] return plan;
    return PlanWordFor(procedure);
}

// What a call tells a body's nodes by. Most function bodies are short: a
// test or two and a return (a recursion's are). Run through the call
// table's run loop, each call would pay the loop's entry and a dispatch for
// its return; so a call runs the body's first nodes itself, each by its
// handler as the loop does, and the return of a number in place. The
// first node of a kind the loop runs inline hands the rest of the body to
// the loop. Set by InstallInterpreter; until then every body goes to the
// run routine.
struct BodyNodes {
    PqRunEntryFn callTableRun = nullptr;
    NodeHandler returnNumber = nullptr;
    NodeHandler loopKinds[4] = {};  // what the run loop runs inline
    NodeHandler endIf = nullptr;
    // The last handler found to be none of those: a body mostly starts with
    // the same test on every call, which is then told by one comparison.
    NodeHandler lastOwnHandler = nullptr;
    // The call table's handler of a test whether a variable is less than a
    // constant (a recursion's if(%n < 2)): such a test is run here rather
    // than through its handler. Never null once installed.
    NodeHandler lessThanConstant = nullptr;
};
BodyNodes bodyNodes;

// The call table's handler of a test whether a variable is less than a
// constant, the one the compiler gives such a test; null when there is
// none.
NodeHandler LessThanConstantHandler() {
    static VariableEntry variable{};
    const OperandCell cells[] = {
        {kPqTypeInteger, 4 * static_cast<PqWord>(sizeof(OperandCell))},
        {LeanMicroOpWord(MicroOp::PushVar), reinterpret_cast<PqWord>(&variable)},
        {LeanMicroOpWord(WithConstOperand(MicroOp::IntLt)), 2},
        {LeanMicroOpWord(MicroOp::Return), LeanReturnOperand(1)},
    };
    return CompareAndBranchHandler(kCallTable, Operation::IfNumber, reinterpret_cast<PqWord>(cells));
}

// What that handler does: counts the open if, checks the room, tests, and
// on failure goes on at the EndIf it mostly goes to, run as its own
// statement; gives the node after.
[[gnu::always_inline]] inline ScriptNode* RunLessThanConstant(ScriptNode* node) {
    EngineState& state = State();
    ++state.openIfCount;
    const auto* const cells = reinterpret_cast<const OperandCell*>(node->operandB);
    CheckLeanRoom(cells[3].value);
    const auto left = static_cast<int32_t>(reinterpret_cast<const VariableEntry*>(cells[1].value)->value);
    const auto right = static_cast<int32_t>(LowWord(cells[2].value));
    if (left < right) return node->next;
    auto* const target = reinterpret_cast<ScriptNode*>(node->operandC);
    if (target == nullptr || target->handler != bodyNodes.endIf) return target;
    g_currentNode = target;
    SpendStatement();
    if (state.openIfCount <= 0) RaiseError(kErrorEndIfWithoutIf);
    --state.openIfCount;
    return target->next;
}

uint32_t CallProcedureForExpression(ProcedureEntry& procedure, const OperandCell*& position);
uint32_t CallOneMarkedNumber(ProcedureEntry& procedure, const OperandCell*& position);

// The full evaluator's call cell, which the commonest return of a
// recursion, the sum or difference of two function calls (fib(n - 1) +
// fib(n - 2)), starts with; the generator's mark tells the rest of its
// shape. Set by InstallInterpreter; 0 matches no cell until then.
struct CallSumWords {
    PqWord callFunction = 0;
};
CallSumWords callSum;

// Whether the procedure a call cell calls is planned lean with numbers for
// parameters, as many as runBits (in place at the plan's parameter count)
// tell. A callback is left out: the first call of a sum could assign the
// second another procedure, and what it consumes is known only then.
static_assert(kCallSumRunsShift == kPlanParameterShift &&
              kCallSumRunsMask == kPlanParameterMask << kPlanParameterShift);
[[gnu::always_inline]] inline bool TakesMarkedNumbers(const OperandCell* call, uint32_t runBits) {
    const auto* procedure = reinterpret_cast<const ProcedureEntry*>(call->value);
    constexpr uint32_t kNumbersOnlyPlan = kPlanTag | kPlanLean | kPlanNumbersOnly;
    constexpr uint32_t kCompared = kPlanTagMask | kPlanLean | kPlanNumbersOnly | kCallSumRunsMask;
    return (procedure->flags & kPqProcedureCallback) == 0 &&
           (procedure->reserved & kCompared) == (kNumbersOnlyPlan | runBits);
}

[[gnu::always_inline]] inline void CountFunctionCall() {
    EngineState& s = State();
    if (s.callDepth >= kMaxCallDepth) RaiseError(kErrorCallDepth);
    ++s.callDepth;
}

// Any return's expression, through the evaluator: kept out of the call so
// the call's own path stays short.
[[gnu::noinline]] uint32_t EvaluateReturnThroughEvaluator(const OperandCell* header) {
    const OperandCell* position = header;
    return EvaluateNumber(position);
}

// Evaluates the expression whose header is at header and whose first cell
// calls a function. The commonest such return of a recursion, the sum or
// difference of two calls of procedures planned lean with numbers for
// parameters (fib(n - 1) + fib(n - 2)), is done here: the calls in their
// order, with the value stack's top where the full evaluator has it for
// each (one pending word, then two), so every evaluation inside sees the
// same room. The pending words themselves are not written: nothing reads
// them before the operation, which takes the results from here. Any other
// expression goes to the evaluator.
[[gnu::always_inline]] inline uint32_t EvaluateStartingWithACall(const OperandCell* header) {
    const OperandCell* const first = header + 1;
    const OperandCell* const last = ReturnCellOf(header);
    const OperandCell* const operation = last - 1;
    // The generator marked the cells' shape; the callees' counts are
    // compared on each run, as their plans may change. A recursion calls
    // itself twice: its callee is then looked at once.
    const PqWord mark = operation->value;
    if (!IsCallSumMark(mark)) return EvaluateReturnThroughEvaluator(header);
    const OperandCell* const second = first + CallSumDistance(mark);
    if (!TakesMarkedNumbers(first, CallSumFirstRunBits(mark)) ||
        ((mark & kCallSumSameCallee) == 0 && !TakesMarkedNumbers(second, CallSumSecondRunBits(mark)))) {
        return EvaluateReturnThroughEvaluator(header);
    }
    CheckFullRoom(last->value);
    const ValueStackLevel level;
    const OperandCell* position = first + 1;
    const auto call = (mark & kCallSumMarkedArguments) != 0 ? CallOneMarkedNumber : CallProcedureForExpression;
    CountFunctionCall();
    g_valueTop = level.base() + 1;
    const uint32_t left = call(*reinterpret_cast<ProcedureEntry*>(first->value), position);
    position = second + 1;
    CountFunctionCall();
    g_valueTop = level.base() + 2;
    const uint32_t right = call(*reinterpret_cast<ProcedureEntry*>(second->value), position);
    return (mark & kCallSumSubtracts) != 0 ? left - right : left + right;
}

// EvaluateNumber for a return's expression.
[[gnu::always_inline]] inline uint32_t EvaluateReturnValue(const OperandCell* header) {
    if (header[1].type == callSum.callFunction) return EvaluateStartingWithACall(header);
    const OperandCell* position = header;
    return EvaluateArgumentRun(position);
}

// The return of a number, as the call table's return node does it.
[[gnu::always_inline]] inline void ReturnNumberInPlace(const ScriptNode* node) {
    g_returnRegister =
        static_cast<PqWord>(EvaluateReturnValue(reinterpret_cast<const OperandCell*>(node->operandB)));
    EngineState& s = State();
    if (s.callDepth <= 0) RaiseError(kErrorReturnOutsideCall);
    --s.callDepth;
}

// The run routine's work for a body that starts at node.
[[gnu::always_inline]] inline void RunProcedureBody(PqRunEntryFn run, ScriptNode* node) {
    if (run != bodyNodes.callTableRun) {
        run(node);
        return;
    }
    for (;;) {
        const NodeHandler handler = node->handler;
        if (handler == bodyNodes.returnNumber) {
            g_currentNode = node;
            SpendStatement();
            ReturnNumberInPlace(node);
            return;
        }
        if (handler == bodyNodes.lessThanConstant) {
            g_currentNode = node;
            SpendStatement();
            node = RunLessThanConstant(node);
            if (node == nullptr) return;
            continue;
        }
        if (handler != bodyNodes.lastOwnHandler || handler == nullptr) {
            if (handler == nullptr || handler == bodyNodes.loopKinds[0] || handler == bodyNodes.loopKinds[1] ||
                handler == bodyNodes.loopKinds[2] || handler == bodyNodes.loopKinds[3]) {
                run(node);
                return;
            }
            bodyNodes.lastOwnHandler = handler;
        }
        g_currentNode = node;
        SpendStatement();
        node = handler(node);
        if (node == nullptr) return;
    }
}

// Binds, runs the body from its start node and puts everything back.
[[gnu::always_inline]] inline PqWord RunBody(ProcedureEntry& procedure, CallFrame& frame,
                                             SavedParameterProcedures& parameterProcedures) {
    const PqRunEntryFn run = RunEntryFor(procedure);
    frame.Bind();
    RunProcedureBody(run, BodyStart(procedure.startNode));
    frame.Restore();
    parameterProcedures.Restore();
    return g_returnRegister;
}

// The lean frame's records: what binding replaced, put back at return; on
// an error the variables keep their bound values and the caller's array
// storage they replaced is freed, as the general path does.
class LeanFrame {
public:
    LeanFrame(VariableEntry* variables, int32_t count) : variables_(variables), count_(count) {}
    ~LeanFrame() {
        if (restored_) return;
        for (int32_t i = firstBound_; i < count_ && i < kLeanVariables; ++i) {
            if ((saved_[i].flags & kVariableArray) != 0) FreeBlock(saved_[i].data);
        }
    }
    LeanFrame(const LeanFrame&) = delete;
    LeanFrame& operator=(const LeanFrame&) = delete;

    // Binds from the last variable to the first: a number takes its
    // argument, a numeric array fresh storage of the default counts too.
    // Unrolled by the count, so that a call of a procedure with a variable
    // or two pays for no loop.
    [[gnu::always_inline]] inline void Bind(const uint32_t* values) {
        if (count_ == 1) {  // a recursion's n alone: no jump through a table
            BindOne(0, values[0]);
            return;
        }
        switch (count_) {
            case 8:
                BindOne(7, values[7]);
                [[fallthrough]];
            case 7:
                BindOne(6, values[6]);
                [[fallthrough]];
            case 6:
                BindOne(5, values[5]);
                [[fallthrough]];
            case 5:
                BindOne(4, values[4]);
                [[fallthrough]];
            case 4:
                BindOne(3, values[3]);
                [[fallthrough]];
            case 3:
                BindOne(2, values[2]);
                [[fallthrough]];
            case 2:
                BindOne(1, values[1]);
                [[fallthrough]];
            case 1:
                BindOne(0, values[0]);
                break;
            default:
                break;
        }
    }

    // Puts back every variable, from the last to the first (they are
    // apart, so the order is free); storage the call made (or a body's dim
    // made) goes to the pool or is freed.
    [[gnu::always_inline]] inline void Restore() {
        if (count_ == 1) {
            RestoreOne(0);
            restored_ = true;
            return;
        }
        switch (count_) {
            case 8:
                RestoreOne(7);
                [[fallthrough]];
            case 7:
                RestoreOne(6);
                [[fallthrough]];
            case 6:
                RestoreOne(5);
                [[fallthrough]];
            case 5:
                RestoreOne(4);
                [[fallthrough]];
            case 4:
                RestoreOne(3);
                [[fallthrough]];
            case 3:
                RestoreOne(2);
                [[fallthrough]];
            case 2:
                RestoreOne(1);
                [[fallthrough]];
            case 1:
                RestoreOne(0);
                break;
            default:
                break;
        }
        restored_ = true;
    }

private:
    [[gnu::always_inline]] inline void BindOne(int32_t i, uint32_t value) {
        VariableEntry& variable = variables_[i];
        std::memcpy(&saved_[i], reinterpret_cast<const char*>(&variable) + offsetof(VariableEntry, flags),
                    sizeof(VariableState));
        if ((variable.flags & kVariableArray) != 0) BindArray(variable);
        variable.value = value;
        firstBound_ = i;
    }

    [[gnu::always_inline]] inline void RestoreOne(int32_t i) {
        VariableEntry& variable = variables_[i];
        const VariableState& saved = saved_[i];
        if ((variable.flags & kVariableArray) != 0) {
            arrayBlocks.Give(variable.data, variable.dimension1, variable.dimension2);
            variable.dimension1 = saved.dimension1;
            variable.dimension2 = saved.dimension2;
            variable.origin1 = saved.origin1;
            variable.origin2 = saved.origin2;
            variable.data = saved.data;
        }
        variable.flags = saved.flags;
        variable.value = saved.value;
    }

    // The storage is taken before the record changes, so a failed
    // allocation leaves this variable as the caller had it.
    [[gnu::noinline]] static void BindArray(VariableEntry& variable) {
        const EngineState& s = State();
        const int64_t cells = int64_t{s.defaultDimension1 > 0 ? s.defaultDimension1 : 0} *
                              (s.defaultDimension2 > 0 ? s.defaultDimension2 : 0);
        if (cells * 4 >= INT32_MAX) RaiseError(kErrorOutOfMemory);
        void* const block =
            cells > 0 ? arrayBlocks.Take(static_cast<int32_t>(cells * 4)) : AllocateOrRaise(0);
        variable.origin1 = s.newVariableWord1;
        variable.origin2 = s.newVariableWord2;
        variable.dimension1 = s.defaultDimension1;
        variable.dimension2 = s.defaultDimension2;
        variable.data = block;
    }

    VariableEntry* const variables_;
    const int32_t count_;
    int32_t firstBound_ = kLeanVariables;  // variables from here on are bound
    bool restored_ = false;
    VariableState saved_[kLeanVariables];
};

// kMarkedOneNumber: the caller found the procedure planned lean with one
// number for parameter and its argument's end cell marked.
template <bool kMarkedOneNumber = false>
[[gnu::always_inline]] inline PqWord CallWithLeanFrame(ProcedureEntry& procedure, uint32_t plan,
                                                       const OperandCell*& position) {
    const auto count = static_cast<int32_t>(plan & kPlanCountMask);
    uint32_t values[kLeanVariables] = {};  // the arguments, 0 for a local
    constexpr uint32_t kOneNumber = kPlanNumbersOnly | 1u << kPlanParameterShift;
    if constexpr (kMarkedOneNumber) {
        values[0] = ReadMarkedArgument(position);
    } else if ((plan & (kPlanNumbersOnly | kPlanParameterMask << kPlanParameterShift)) == kOneNumber &&
               ReadMarkedOnlyArgument(position, values[0])) {
        // A recursion's n - 1: read from its mark, the end cell passed.
    } else {
        if ((plan & kPlanNumbersOnly) != 0) {
            const auto parameters = static_cast<int32_t>(plan >> kPlanParameterShift & kPlanParameterMask);
            for (int32_t i = 0; i < parameters && i < kLeanVariables; ++i)
                values[i] = EvaluateArgumentRun(position);
        } else {
            for (int32_t i = 0; i < kPqMaxParameters; ++i) {
                const uint8_t kind = procedure.parameterKinds[i];
                if (kind == 0) break;
                if (kind == kPqParameterLabel) continue;  // bound by the compiler; no run
                const uint32_t value = EvaluateArgumentRun(position);
                if (i < kLeanVariables) values[i] = value;  // a lean plan binds no parameter beyond
            }
        }
        if (position->type != kCellEnd) RaiseError(kErrorSyntax);
        ++position;
    }

    const PqRunEntryFn run = RunEntryFor(procedure);
    LeanFrame frame(procedure.variableBlocks[0], count);
    frame.Bind(values);
    RunProcedureBody(run, BodyStart(procedure.startNode));
    frame.Restore();
    return g_returnRegister;
}

[[gnu::noinline]] PqWord CallWithRecords(ProcedureEntry& procedure, const OperandCell*& position) {
    SavedParameterProcedures parameterProcedures(procedure);
    CallFrame frame(procedure);
    EvaluateArguments(procedure, position, frame);
    return RunBody(procedure, frame, parameterProcedures);
}

// The call itself, shared by the statement's entry and the expression's, so
// a function call in an expression goes straight into it.
[[gnu::always_inline]] inline PqWord CallWithCells(ProcedureEntry& procedure, const OperandCell*& position) {
    const NestedRun nesting;
    const uint32_t plan = CallPlan(procedure);
    if ((plan & kPlanLean) != 0) return CallWithLeanFrame(procedure, plan, position);
    return CallWithRecords(procedure, position);
}

uint32_t CallProcedureForExpression(ProcedureEntry& procedure, const OperandCell*& position) {
    return LowWord(CallWithCells(procedure, position));
}

// A call of a two-call return whose generator mark tells one marked
// argument for each call, after the return found the callee planned lean
// with one number for parameter: neither is asked again. While a script
// runs, an entry's plan word changes only when a whole entry is copied over
// it: a callback's assignment (the return refuses callbacks) or a procedure
// parameter's slot, which is put back before the call that filled it
// returns. So the second call finds what the return found before the first.
uint32_t CallOneMarkedNumber(ProcedureEntry& procedure, const OperandCell*& position) {
    const NestedRun nesting;
    return LowWord(CallWithLeanFrame<true>(procedure, procedure.reserved, position));
}

uint32_t CallInstructionForExpression(const InstructionEntry& instruction, const OperandCell*& position) {
    return LowWord(CallInstructionCells(instruction, position));
}

void ReleaseStringArgument(char* text) {
    FreeBlock(text);
}

}  // namespace

PqWord CallProcedureCells(ProcedureEntry& procedure, const OperandCell*& position) {
    return CallWithCells(procedure, position);
}

PqWord NativeProcedureEntry(const PqScriptProc* proc, const PqWord* args) {
    auto& procedure = *static_cast<ProcedureEntry*>(proc->context);
    const NestedRun nesting;
    // callDepth counts calls of the call table only, whose return nodes take
    // them off again; the threaded row's return nodes do not.
    EngineState& s = State();
    if (s.interpreterMode == kCallTable) {
        if (s.callDepth >= kMaxCallDepth) RaiseError(kErrorCallDepth);
        ++s.callDepth;
    }
    SavedParameterProcedures parameterProcedures(procedure);
    CallFrame frame(procedure);
    const int32_t parameters = args != nullptr ? ParameterCount(procedure) : 0;
    for (int32_t i = 0; i < parameters; ++i) {
        CallRecord* const record = frame.RecordOfParameter(i);
        if (record == nullptr) continue;
        // A procedure parameter's entry holds its procedure, not a variable.
        const bool isString = procedure.parameterKinds[i] != kPqParameterProcedure &&
                              procedure.parameters[i].variable != nullptr &&
                              IsString(*procedure.parameters[i].variable);
        if (isString) {
            const auto* text = reinterpret_cast<const char*>(args[i]);
            const int32_t length = support::TextLength(text);
            auto* copy = static_cast<char*>(AllocateOrRaise(length + 1));
            support::CopyMemory(copy, text, length);
            CallFrame::TakeText(record, copy);
        } else {
            record->argument = LowWord(args[i]);
        }
    }
    return RunBody(procedure, frame, parameterProcedures);
}

namespace {

// The argument runs a call cell's list holds up to its end cell, or -1
// when the list does not end before limit.
int32_t ArgumentRunsOfCall(const OperandCell* call, const OperandCell* limit, const OperandCell*& end) {
    const OperandCell* position = call + 1;
    int32_t runs = 0;
    while (position < limit && position->type != kCellEnd) {
        const PqWord bytes = position->value;
        if (bytes <= 0 || bytes / static_cast<PqWord>(sizeof(OperandCell)) > limit - position) return -1;
        position = ReturnCellOf(position) + 1;
        ++runs;
    }
    if (position >= limit) return -1;
    end = position;
    return runs;
}

}  // namespace

PqWord CallSumMarkOf(const OperandCell* header, const OperandCell* last) {
    const PqWord call = MicroOpWord(MicroOp::CallFunction);
    const OperandCell* const first = header + 1;
    const OperandCell* const operation = last - 1;
    if (first >= operation || first->type != call || last->type != MicroOpWord(MicroOp::Return) ||
        (operation->type != MicroOpWord(MicroOp::IntAdd) && operation->type != MicroOpWord(MicroOp::IntSub))) {
        return 0;
    }
    const OperandCell* end = nullptr;
    const int32_t firstRuns = ArgumentRunsOfCall(first, operation, end);
    if (firstRuns < 0 || firstRuns > kCallSumMostRuns) return 0;
    const OperandCell* const second = end + 1;
    if (second >= operation || second->type != call) return 0;
    const int32_t secondRuns = ArgumentRunsOfCall(second, operation, end);
    if (secondRuns < 0 || secondRuns > kCallSumMostRuns || end + 1 != operation) return 0;
    const PqWord distance = second - first;
    if (distance > kCallSumDistanceMask) return 0;
    PqWord mark = kCallSumTag | distance | PqWord{firstRuns} << kCallSumRunsShift |
                  PqWord{secondRuns} << (kCallSumRunsShift + kCallSumSecondShift);
    if (operation->type == MicroOpWord(MicroOp::IntSub)) mark |= kCallSumSubtracts;
    if (second->value == first->value && secondRuns == firstRuns) mark |= kCallSumSameCallee;
    if (firstRuns == 1 && secondRuns == 1 && IsArgumentMark(second[-1].value) && IsArgumentMark(end->value))
        mark |= kCallSumMarkedArguments;
    return mark;
}

PqWord ArgumentRunMarkOf(const OperandCell* header, uint8_t kind) {
    // Only these runs are generated; a string's, a procedure's have other headers.
    if (kind != kPqParameterNumber && kind != kPqParameterFloat && kind != kPqParameterObject) return kCellEnd;
    const OperandCell* const last = ReturnCellOf(header);
    const OperandCell* const first = header + 1;
    if (last < first + 1 || last->value >= 0 || last->type != LeanMicroOpWord(MicroOp::Return) ||
        first->type != LeanMicroOpWord(MicroOp::PushVar)) {
        return kCellEnd;
    }
    if (last == first + 1) return kArgumentMarkTag;
    if (last != first + 2) return kCellEnd;
    const OperandCell& operation = first[1];
    uint32_t addend = 0;
    if (operation.type == LeanMicroOpWord(MicroOp::IntAddConst)) {
        addend = LowWord(operation.value);
    } else if (operation.type == LeanMicroOpWord(MicroOp::IntSubConst)) {
        addend = 0u - LowWord(operation.value);
    } else {
        return kCellEnd;
    }
    return kArgumentMarkTag | static_cast<PqWord>(addend);
}

void PlanProcedureCalls(ProcedureEntry& procedure) {
    procedure.reserved = PlanWordFor(procedure);
}

void InstallInterpreter() {
    procedureStartHandlers[0] = OperationHandler(kCallTable, Operation::ProcedureStart);
    procedureStartHandlers[1] = OperationHandler(kThreadedTable, Operation::ProcedureStart);
    bodyNodes.callTableRun = RunRoutine(kCallTable);
    bodyNodes.returnNumber = OperationHandler(kCallTable, Operation::ReturnNumber);
    bodyNodes.loopKinds[0] = OperationHandler(kCallTable, Operation::AssignNumber);
    bodyNodes.loopKinds[1] = OperationHandler(kCallTable, Operation::IfNumber);
    bodyNodes.loopKinds[2] = OperationHandler(kCallTable, Operation::EndIf);
    bodyNodes.loopKinds[3] = OperationHandler(kCallTable, Operation::Until);
    bodyNodes.endIf = bodyNodes.loopKinds[2];
    bodyNodes.lastOwnHandler = bodyNodes.returnNumber;
    const NodeHandler lessThanConstant = LessThanConstantHandler();
    bodyNodes.lessThanConstant = lessThanConstant != nullptr ? lessThanConstant : bodyNodes.returnNumber;
    PublishArgumentShapes();
    callSum = {MicroOpWord(MicroOp::CallFunction)};
    SetCallRoutines(CallProcedureForExpression, CallInstructionForExpression);
    SetStringArgumentRoutines({EvaluateStringText, ReleaseStringArgument});
}

}  // namespace engine::interp
