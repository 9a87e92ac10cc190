#include "engine/interp/instruction_call.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/abi/plugin_api.h"
#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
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

PqWord CallInstructionCells(const InstructionEntry& instruction, const OperandCell*& position) {
    const char* const signature = instruction.signature != nullptr ? instruction.signature : "";
    // Registration counted the letters; the call reads that count rather
    // than measuring the signature again.
    const int32_t letters = instruction.argumentCount;
    if (letters < 0 || letters > kPqMaxArguments) RaiseError(kErrorSyntax);
    if (instruction.handler == nullptr) RaiseError(kErrorUnknownStatement);

    // Every letter sets its own slot, so only the groups of slots past the
    // signature are cleared here, each by a few fixed stores: one fill of
    // the whole array cost more than a short call does. The groups fall
    // through from the first one the signature leaves, with no loop to count.
    constexpr int32_t kGroup = 8;
    static_assert(kPqMaxArguments == 4 * kGroup);
    constexpr size_t kGroupBytes = kGroup * sizeof(PqWord);
    PqWord args[kPqMaxArguments];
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
            default: {
                // A letter the compiler writes no run for leaves the separator alone.
                if (position->type == kCellEnd) {
                    args[i] = 0;
                    break;
                }
                const uint32_t value = EvaluateNumber(position);
                // Integers and ids arrive sign-extended, float bits as they are.
                args[i] = signature[i] == kPqArgFloat ? static_cast<PqWord>(value)
                                                      : static_cast<PqWord>(static_cast<int32_t>(value));
                break;
            }
        }
        StepSeparator(position);
    }

    const PqWord result = instruction.handler(args);
    if (instruction.resultType == kPqTypeString) return result;
    return static_cast<PqWord>(LowWord(result));
}

void SetStringArgumentRoutines(StringArgumentRoutines routines) {
    stringRoutines.evaluate = routines.evaluate != nullptr ? routines.evaluate : EvaluateSimpleStringRun;
    stringRoutines.release = routines.release != nullptr ? routines.release : ReleaseBlock;
}

void InstallInstructionCalls() {
    SetCallRoutines(nullptr, CallForExpression);
}

}  // namespace engine::interp
