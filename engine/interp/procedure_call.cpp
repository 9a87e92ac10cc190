#include "engine/interp/procedure_call.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/statement_budget.h"
#include "engine/interp/string_evaluation.h"
#include "engine/interp/threaded_code.h"
#include "engine/support/support.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorSyntax = 2;
constexpr int32_t kErrorCallDepth = 13;
constexpr int32_t kErrorCallbackNotAssigned = 76;
constexpr int32_t kSlotBlockEntries = kPqMaxParameters;  // one record per procedure parameter
constexpr uint32_t kArrayOrString = compiler::kVariableArray | compiler::kVariableString;

struct BlockDeleter {
    void operator()(void* block) const { FreeBlock(block); }
};
using OwnedText = std::unique_ptr<char, BlockDeleter>;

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
    ~NestedRun() { --nestedRuns; }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;
};

VariableEntry& VariableAt(ProcedureEntry& procedure, int32_t index) {
    return procedure
        .variableBlocks[index / compiler::kVariablesPerBlock][index % compiler::kVariablesPerBlock];
}

int32_t VariableCount(const ProcedureEntry& procedure) {
    const int32_t capacity = compiler::kVariablesPerBlock * compiler::kVariableBlockCount;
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

// One value per variable: a number, or a string the slot owns until a
// string variable takes it.
struct ValueSlot {
    uint32_t value;
    OwnedText text;
};

// The argument values of one call, indexed by variable; variables past the
// parameters (the locals) read 0. Only the slots of the procedure's own
// variables are set up: a call is on every recursion's path, and most
// procedures have far fewer variables than the parameter limit.
class ValueSlots {
public:
    explicit ValueSlots(int32_t variableCount)
        : count_(variableCount < kPqMaxParameters ? variableCount : kPqMaxParameters) {
        for (int32_t i = 0; i < count_; ++i) new (&slots_[i]) ValueSlot{0, nullptr};
    }
    ~ValueSlots() {
        for (int32_t i = 0; i < count_; ++i) slots_[i].~ValueSlot();
    }
    ValueSlots(const ValueSlots&) = delete;
    ValueSlots& operator=(const ValueSlots&) = delete;

    ValueSlot* At(int32_t variableIndex) {
        if (variableIndex < 0 || variableIndex >= count_) return nullptr;
        return &slots_[variableIndex];
    }

private:
    int32_t count_;
    union {
        ValueSlot slots_[kPqMaxParameters];
    };
};

bool IsString(const VariableEntry& variable) {
    return (variable.flags & compiler::kVariableString) != 0;
}

void EvaluateArguments(ProcedureEntry& procedure, const OperandCell*& position, ValueSlots& slots) {
    const int32_t parameters = ParameterCount(procedure);
    for (int32_t i = 0; i < parameters; ++i) {
        switch (procedure.parameterKinds[i]) {
            case kPqParameterLabel:
                break;  // bound by the compiler; no run
            case kPqParameterProcedure: {
                // {1, 1}, {11, passed procedure}, {11, the callee's slot}, {-1, 0}
                const auto* passed = reinterpret_cast<const ProcedureEntry*>(position[1].value);
                auto* slot = reinterpret_cast<ProcedureEntry*>(position[2].value);
                if (passed != nullptr && slot != nullptr && passed != slot) *slot = *passed;
                position += 4;
                break;
            }
            default: {
                const int32_t index = VariableIndexOfParameter(procedure, i);
                ValueSlot* slot = slots.At(index);
                const VariableEntry* variable = procedure.parameters[i].variable;
                if (variable != nullptr && IsString(*variable)) {
                    OwnedText text(EvaluateStringText(position));
                    if (slot != nullptr) slot->text = std::move(text);
                } else {
                    const uint32_t value = EvaluateNumber(position);
                    if (slot != nullptr) slot->value = value;
                }
                break;
            }
        }
    }
    if (position->type != kCellEnd) RaiseError(kErrorSyntax);
    ++position;
}

// What binding replaces in a variable.
struct SavedVariable {
    uint32_t flags;
    int32_t dimension1;
    int32_t dimension2;
    int32_t origin1;
    int32_t origin2;
    uint32_t value;
    void* data;
    bool bound;
};

// Frees what an array or string variable holds: a string array's texts and
// its cells, or a numeric array's cells.
void FreeStorage(uint32_t flags, int32_t dimension1, int32_t dimension2, void* data) {
    if (data == nullptr) return;
    if ((flags & compiler::kVariableString) != 0 && dimension1 > 0 && dimension2 > 0) {
        auto* cells = static_cast<StringCell*>(data);
        const size_t count = size_t{static_cast<uint32_t>(dimension1)} * static_cast<uint32_t>(dimension2);
        for (size_t i = 0; i < count; ++i) FreeBlock(cells[i].text);
    }
    FreeBlock(data);
}

// Fresh storage for one variable of a call: a zeroed array of the default
// size, or one string cell that takes the slot's text (a new empty text
// for none).
void BindStorage(VariableEntry& variable, ValueSlot* slot) {
    const EngineState& s = State();
    variable.origin1 = s.newVariableWord1;
    variable.origin2 = s.newVariableWord2;
    if (IsString(variable)) {
        variable.dimension1 = 1;
        variable.dimension2 = 1;
        variable.data = nullptr;
        auto* cell = static_cast<StringCell*>(AllocateOrRaise(static_cast<int32_t>(sizeof(StringCell))));
        variable.data = cell;
        OwnedText text = slot != nullptr && slot->text != nullptr
                             ? std::move(slot->text)
                             : OwnedText(static_cast<char*>(AllocateOrRaise(1)));
        cell->length = support::TextLength(text.get()) + 1;
        cell->text = text.release();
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

// The procedure's own variables, bound for one call and put back after it.
// Kept variables are left alone. Saved records sit on the stack for the
// first block of variables and in one block for the rest.
class BoundVariables {
public:
    explicit BoundVariables(ProcedureEntry& procedure)
        : procedure_(procedure), count_(VariableCount(procedure)) {
        if (count_ > compiler::kVariablesPerBlock) {
            const int64_t bytes =
                int64_t{count_ - compiler::kVariablesPerBlock} * int64_t{sizeof(SavedVariable)};
            overflow_.reset(static_cast<SavedVariable*>(AllocateOrRaise(static_cast<int32_t>(bytes))));
        }
        for (int32_t i = 0; i < count_; ++i) Saved(i).bound = false;
    }

    // Binds from the last variable to the first.
    void Bind(ValueSlots& slots) {
        for (int32_t i = count_ - 1; i >= 0; --i) {
            VariableEntry& variable = VariableAt(procedure_, i);
            if ((variable.flags & compiler::kVariableKept) != 0) continue;
            SavedVariable& saved = Saved(i);
            saved = {variable.flags,   variable.dimension1, variable.dimension2, variable.origin1,
                     variable.origin2, variable.value,      variable.data,       true};
            ValueSlot* slot = slots.At(i);
            variable.value = slot != nullptr && !IsString(variable) ? slot->value : 0;
            if ((variable.flags & kArrayOrString) != 0) BindStorage(variable, slot);
        }
    }

    // Frees what the call made and puts back the caller's values, first to last.
    void Restore() {
        for (int32_t i = 0; i < count_; ++i) {
            SavedVariable& saved = Saved(i);
            if (!saved.bound) continue;
            VariableEntry& variable = VariableAt(procedure_, i);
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
            saved.bound = false;
        }
    }

    // An error leaves the variables bound; the caller's storage they replaced
    // can never be put back, so it is freed here.
    ~BoundVariables() {
        for (int32_t i = 0; i < count_; ++i) {
            SavedVariable& saved = Saved(i);
            if (saved.bound && (saved.flags & kArrayOrString) != 0) {
                FreeStorage(saved.flags, saved.dimension1, saved.dimension2, saved.data);
            }
        }
    }

    BoundVariables(const BoundVariables&) = delete;
    BoundVariables& operator=(const BoundVariables&) = delete;

private:
    SavedVariable& Saved(int32_t index) {
        if (index < compiler::kVariablesPerBlock) return first_[index];
        return overflow_.get()[index - compiler::kVariablesPerBlock];
    }

    ProcedureEntry& procedure_;
    int32_t count_;
    SavedVariable first_[compiler::kVariablesPerBlock];  // the first count_ are set
    std::unique_ptr<SavedVariable, BlockDeleter> overflow_;
};

// Binds, runs the body from its start node and puts everything back.
PqWord RunBody(ProcedureEntry& procedure, ValueSlots& slots, SavedParameterProcedures& parameterProcedures) {
    const EngineState& s = State();
    // A callback gets its body only when a procedure is assigned to it.
    if (procedure.startNode == nullptr && (procedure.flags & kPqProcedureCallback) != 0) {
        RaiseError(kErrorCallbackNotAssigned);
    }
    if (procedure.startNode == nullptr || s.runEntry == nullptr) RaiseError(kErrorUnknownStatement);
    SpendStatement();
    BoundVariables variables(procedure);
    variables.Bind(slots);
    s.runEntry(procedure.startNode);
    variables.Restore();
    parameterProcedures.Restore();
    return g_returnRegister;
}

uint32_t CallProcedureForExpression(ProcedureEntry& procedure, const OperandCell*& position) {
    return LowWord(CallProcedureCells(procedure, position));
}

uint32_t CallInstructionForExpression(const InstructionEntry& instruction, const OperandCell*& position) {
    return LowWord(CallInstructionCells(instruction, position));
}

void ReleaseStringArgument(char* text) {
    FreeBlock(text);
}

}  // namespace

PqWord CallProcedureCells(ProcedureEntry& procedure, const OperandCell*& position) {
    const NestedRun nesting;
    SavedParameterProcedures parameterProcedures(procedure);
    ValueSlots slots(VariableCount(procedure));
    EvaluateArguments(procedure, position, slots);
    return RunBody(procedure, slots, parameterProcedures);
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
    ValueSlots slots(VariableCount(procedure));
    const int32_t parameters = args != nullptr ? ParameterCount(procedure) : 0;
    for (int32_t i = 0; i < parameters; ++i) {
        ValueSlot* slot = slots.At(VariableIndexOfParameter(procedure, i));
        if (slot == nullptr) continue;
        // A procedure parameter's entry holds its procedure, not a variable.
        const bool isString = procedure.parameterKinds[i] != kPqParameterProcedure &&
                              procedure.parameters[i].variable != nullptr &&
                              IsString(*procedure.parameters[i].variable);
        if (isString) {
            const auto* text = reinterpret_cast<const char*>(args[i]);
            const int32_t length = support::TextLength(text);
            slot->text.reset(static_cast<char*>(AllocateOrRaise(length + 1)));
            support::CopyMemory(slot->text.get(), text, length);
        } else {
            slot->value = LowWord(args[i]);
        }
    }
    return RunBody(procedure, slots, parameterProcedures);
}

void InstallInterpreter() {
    SetCallRoutines(CallProcedureForExpression, CallInstructionForExpression);
    SetStringArgumentRoutines({EvaluateStringText, ReleaseStringArgument});
}

}  // namespace engine::interp
