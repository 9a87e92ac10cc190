#include "engine/interp/instruction_call.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/abi/plugin_api.h"
#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
#include "engine/interp/argument_run.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"
#include "engine/support/support.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorSyntax = 2;

char* CopyIntoBlock(const char* text) {
    const int32_t length = support::TextLength(text);
    auto* block = static_cast<char*>(AllocateOrRaise(length + 1));
    support::CopyMemory(block, text, length);  // the block is zero-filled, so the NUL is there
    return block;
}

char* EvaluateSimpleStringRun(const OperandCell*& position) {
    const OperandCell* cell = position + 1;  // behind the header
    const char* text = nullptr;
    if (cell->type == kCellWord) {
        text = reinterpret_cast<const char*>(cell->value);
    } else if (cell->type == kCellVariable && cell[1].type != kCellIndex) {
        const auto& variable = *reinterpret_cast<const VariableEntry*>(cell->value);
        if ((variable.flags & kVariableString) == 0) RaiseError(kErrorUnknownStatement);
        const auto* stringCell = static_cast<const StringCell*>(variable.data);
        if (stringCell != nullptr && stringCell->length != 0) text = stringCell->text;
    } else {
        RaiseError(kErrorUnknownStatement);
    }
    if (cell[1].type != kCellEnd) RaiseError(kErrorUnknownStatement);
    position = cell + 2;
    return CopyIntoBlock(text != nullptr ? text : "");
}

void ReleaseBlock(char* text) {
    FreeBlock(text);
}

StringArgumentRoutines stringRoutines = {EvaluateSimpleStringRun, ReleaseBlock};

// The strings a call made for its s and S arguments, kept apart from the
// argument array the handler receives, released when the call ends by return
// or by error.
class OwnedStrings {
public:
    OwnedStrings() = default;
    ~OwnedStrings() {
        for (int32_t i = 0; i < count_; ++i) stringRoutines.release(texts_[i]);
    }
    OwnedStrings(const OwnedStrings&) = delete;
    OwnedStrings& operator=(const OwnedStrings&) = delete;

    char* Keep(char* text) {
        texts_[count_++] = text;
        return text;
    }

private:
    char* texts_[kPqMaxArguments];  // the first count_ are set
    int32_t count_ = 0;
};

void StepSeparator(const OperandCell*& position) {
    if (position->type != kCellEnd) RaiseError(kErrorSyntax);
    ++position;
}

uint32_t CallForExpression(const InstructionEntry& instruction, const OperandCell*& position) {
    return LowWord(CallInstructionCells(instruction, position));
}

}  // namespace

void* PointerArgument(const OperandCell*& position) {
    void* const address = TargetAddress(position);
    if (address == nullptr) RaiseError(kErrorSyntax);
    return address;
}

namespace {

// Every slot past the signature reads 0, whichever path filled the others.
// Every letter sets its own slot, so only the groups of slots past the
// signature are cleared, each by a few fixed stores: one fill of the whole
// array cost more than a short call does. The groups fall through from the
// first one the signature leaves, with no loop to count.
[[gnu::always_inline]] inline void ClearSlotsPast(PqWord (&args)[kPqMaxArguments], int32_t letters) {
    constexpr int32_t kGroup = 8;
    static_assert(kPqMaxArguments == 4 * kGroup);
    constexpr size_t kGroupBytes = kGroup * sizeof(PqWord);
    switch (letters / kGroup) {
        case 0:
            std::memset(args, 0, kGroupBytes);
            [[fallthrough]];
        case 1:
            std::memset(args + kGroup, 0, kGroupBytes);
            [[fallthrough]];
        case 2:
            std::memset(args + 2 * kGroup, 0, kGroupBytes);
            [[fallthrough]];
        case 3:
            std::memset(args + 3 * kGroup, 0, kGroupBytes);
            break;
        default:
            break;
    }
}

// A number, float or id run's word: integers and ids sign-extended, float
// bits as they are. A letter the compiler writes no run for leaves the
// separator alone and passes 0.
[[gnu::always_inline]] inline PqWord NumberArgument(char letter, const OperandCell*& position) {
    if (position->type == kCellEnd) return 0;
    const uint32_t value = EvaluateArgumentRun(position);
    return letter == kPqArgFloat ? static_cast<PqWord>(value)
                                 : static_cast<PqWord>(static_cast<int32_t>(value));
}

// A string instruction's word is its own text, passed on whole; any other
// result is its low 32 bits.
[[gnu::always_inline]] inline PqWord ResultWord(const InstructionEntry& instruction, PqWord result) {
    if (instruction.resultType == kPqTypeString) return result;
    return static_cast<PqWord>(LowWord(result));
}

// Calls that pass numbers only make no strings, so they keep no table of
// them to release. The whole array is cleared by fixed stores, which costs
// less than choosing groups.
[[gnu::noinline]] PqWord CallWithNumbers(const InstructionEntry& instruction, const char* signature,
                                         int32_t letters, const OperandCell*& position) {
    PqWord args[kPqMaxArguments];
    ClearSlotsPast(args, 0);
    for (int32_t i = 0; i < letters; ++i) {
        args[i] = NumberArgument(signature[i], position);
        StepSeparator(position);
    }
    return ResultWord(instruction, instruction.handler(args));
}

[[gnu::noinline]] PqWord CallWithAnyArguments(const InstructionEntry& instruction, const char* signature,
                                              int32_t letters, const OperandCell*& position) {
    PqWord args[kPqMaxArguments];
    ClearSlotsPast(args, letters);
    OwnedStrings strings;
    for (int32_t i = 0; i < letters; ++i) {
        switch (signature[i]) {
            case kPqArgNumberVar:
            case kPqArgFloatVar:
            case kPqArgObjectVar:
                args[i] = reinterpret_cast<PqWord>(PointerArgument(position));
                break;
            case kPqArgProcedure:
                // A header, the cell with the PqScriptProc, an end cell.
                args[i] = position[1].value;
                position += 3;
                break;
            case kPqArgString:
            case kPqArgStringExpr:
                args[i] = reinterpret_cast<PqWord>(strings.Keep(stringRoutines.evaluate(position)));
                break;
            default:
                args[i] = NumberArgument(signature[i], position);
                break;
        }
        StepSeparator(position);
    }
    return ResultWord(instruction, instruction.handler(args));
}

}  // namespace

PqWord CallInstructionCells(const InstructionEntry& instruction, const OperandCell*& position) {
    const char* const signature = instruction.signature != nullptr ? instruction.signature : "";
    // Registration counted the letters; the call reads that count rather
    // than measuring the signature again.
    const int32_t letters = instruction.argumentCount;
    if (letters < 0 || letters > kPqMaxArguments) RaiseError(kErrorSyntax);
    if (instruction.handler == nullptr) RaiseError(kErrorUnknownStatement);

    if (letters == 1 && TakesNumbersOnly(signature, 1)) {
        // The commonest call in a loop, one number (a sine, an absolute
        // value), made here with no loop and no further call level.
        PqWord args[kPqMaxArguments];
        ClearSlotsPast(args, 0);
        args[0] = NumberArgument(signature[0], position);
        StepSeparator(position);
        return ResultWord(instruction, instruction.handler(args));
    }
    if (TakesNumbersOnly(signature, letters))
        return CallWithNumbers(instruction, signature, letters, position);
    return CallWithAnyArguments(instruction, signature, letters, position);
}

namespace {

// Every built-in one-number instruction fits with room to spare.
constexpr int32_t kMaxFloatFunctions = 32;
FloatFunctionRow floatFunctions[kMaxFloatFunctions];
int32_t floatFunctionCount = 0;

}  // namespace

void PublishFloatFunctions(const FloatFunctionRow* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].handler == nullptr || rows[i].function == nullptr) continue;
        if (FloatFunctionOf(rows[i].handler) != nullptr) continue;
        if (floatFunctionCount == kMaxFloatFunctions) return;
        floatFunctions[floatFunctionCount++] = rows[i];
    }
}

FloatFunction FloatFunctionOf(PqInstructionHandler handler) {
    if (handler == nullptr) return nullptr;
    for (int32_t i = 0; i < floatFunctionCount; ++i) {
        if (floatFunctions[i].handler == handler) return floatFunctions[i].function;
    }
    return nullptr;
}

void SetStringArgumentRoutines(StringArgumentRoutines routines) {
    stringRoutines.evaluate = routines.evaluate != nullptr ? routines.evaluate : EvaluateSimpleStringRun;
    stringRoutines.release = routines.release != nullptr ? routines.release : ReleaseBlock;
}

void InstallInstructionCalls() {
    PublishArgumentShapes();
    SetCallRoutines(nullptr, CallForExpression);
}

}  // namespace engine::interp
