#include "engine/interp/string_evaluation.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"
#include "engine/support/support.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorSyntax = 2;
constexpr int32_t kErrorCallDepth = 13;
constexpr int32_t kErrorIndexOutsideArray = 50;
constexpr int32_t kErrorNotAString = 52;
constexpr int32_t kMaxIndexGroups = 2;
constexpr int32_t kMaxAppendedTexts = 8;

struct BlockDeleter {
    void operator()(char* block) const { FreeBlock(block); }
};
// A block of the engine's memory that this evaluation holds.
using OwnedText = std::unique_ptr<char, BlockDeleter>;

// One operand's text. owned is set when the text is a script function's
// result, which the evaluation frees once it has used it.
struct Operand {
    const char* text;
    OwnedText owned;
};

// The accumulated text of an evaluation and its length, kept so a long
// text is not measured again at every "+".
struct Accumulated {
    OwnedText text;
    int32_t length = 0;
};

void Join(Accumulated& acc, const char* first, int64_t firstLength, const char* second) {
    const int64_t secondLength = support::TextLength(second);
    if (firstLength + secondLength >= INT32_MAX) RaiseError(kErrorOutOfMemory);
    const auto length = static_cast<int32_t>(firstLength + secondLength);
    auto* block = static_cast<char*>(AllocateUnfilledOrRaise(length));
    support::CopyMemory(block, first, static_cast<int32_t>(firstLength));
    support::CopyMemory(block + firstLength, second, static_cast<int32_t>(secondLength));
    block[length] = '\0';
    acc.text.reset(block);
    acc.length = length;
}

// A string variable's text from the character position on, read in place:
// the first index selects the string, the second the character. position is
// at the variable cell and moves past its index groups.
const char* VariableText(const OperandCell*& position) {
    const auto& variable = *reinterpret_cast<const VariableEntry*>(position->value);
    ++position;
    if ((variable.flags & kVariableString) == 0) RaiseError(kErrorNotAString);
    int32_t indexes[kMaxIndexGroups] = {0, 0};
    int32_t indexCount = 0;
    while (indexCount < kMaxIndexGroups && position->type == kCellIndex) {
        ++position;
        indexes[indexCount++] = static_cast<int32_t>(EvaluateNumber(position));
    }
    uint32_t row = 0;
    uint32_t character = 0;
    if (indexCount >= 1) row = static_cast<uint32_t>(indexes[0]) + static_cast<uint32_t>(variable.origin2);
    if (indexCount >= 2)
        character = static_cast<uint32_t>(indexes[1]) + static_cast<uint32_t>(variable.origin1);
    if (!(row < static_cast<uint32_t>(variable.dimension2))) RaiseError(kErrorIndexOutsideArray);
    if (variable.data == nullptr || variable.dimension1 <= 0) return "";
    const auto& cell = static_cast<const StringCell*>(
        variable.data)[size_t{row} * static_cast<uint32_t>(variable.dimension1)];
    if (cell.text == nullptr || cell.length == 0) return "";
    if (!(character < static_cast<uint32_t>(cell.length))) RaiseError(kErrorIndexOutsideArray);
    return cell.text + character;
}

Operand FetchStringOperand(const OperandCell*& position) {
    const OperandCell& cell = *position;
    switch (cell.type) {
        case kCellWord:
            ++position;
            return {reinterpret_cast<const char*>(cell.value), nullptr};
        case kCellVariable:
            return {VariableText(position), nullptr};
        case kCellFunction: {
            ++position;
            EngineState& s = State();
            if (s.interpreterMode == kCallTable) {
                if (s.callDepth >= kMaxCallDepth) RaiseError(kErrorCallDepth);
                ++s.callDepth;
            }
            auto& procedure = *reinterpret_cast<ProcedureEntry*>(cell.value);
            OwnedText result(reinterpret_cast<char*>(CallProcedureCells(procedure, position)));
            const char* text = result != nullptr ? result.get() : "";
            return {text, std::move(result)};
        }
        case kCellInstruction: {
            ++position;
            const auto& instruction = *reinterpret_cast<const InstructionEntry*>(cell.value);
            const auto* text = reinterpret_cast<const char*>(CallInstructionCells(instruction, position));
            if (position->type != kCellEnd) RaiseError(kErrorSyntax);
            ++position;
            return {text != nullptr ? text : "", nullptr};
        }
        default:
            RaiseError(kErrorSyntax);
    }
}

bool TextsEqual(const char* a, const char* b) {
    return support::CompareTextNoCase(a, b) == 0;
}

// Evaluates from the first operand at position through the end cell (steps
// past it). The comparison word is shared with the evaluation that handed
// over the rest of its condition after an and/or. Returns the accumulated
// text, or null when a comparison or an and/or took place; the word then
// holds the result.
Accumulated EvaluateRun(const OperandCell*& position, PqWord& comparison) {
    Accumulated acc;
    {
        const Operand first = FetchStringOperand(position);
        // A literal added straight on runs nothing that could change the
        // first text in the meantime, so both are copied into one block.
        const char* added = "";
        if (position->type == kCellOperator && position->value == kOpAdd && position[1].type == kCellWord) {
            added = reinterpret_cast<const char*>(position[1].value);
            position += 2;
        }
        Join(acc, first.text, support::TextLength(first.text), added);
    }
    bool compared = false;
    for (;;) {
        if (position->type == kCellEnd) {
            ++position;
            break;
        }
        const OperandCell& op = *position;
        if (op.type != kCellOperator || position[1].type == kCellEnd) RaiseError(kErrorSyntax);
        ++position;
        // A comparison consumes the text; only and, or or the end can use its word.
        if (compared && op.value != kOpLogicAnd && op.value != kOpLogicOr) RaiseError(kErrorSyntax);
        switch (op.value) {
            case kOpAdd: {
                const Operand right = FetchStringOperand(position);
                Join(acc, acc.text.get(), acc.length, right.text);
                break;
            }
            case kOpEqual:
            case kOpNotEqual: {
                const Operand right = FetchStringOperand(position);
                const bool equal = TextsEqual(acc.text.get(), right.text);
                comparison = (equal == (op.value == kOpEqual)) ? kStringTrue : kStringFalse;
                acc.text.reset();
                compared = true;
                break;
            }
            case kOpLogicAnd:
            case kOpLogicOr: {
                acc.text.reset();
                const PqWord kept = comparison;
                EvaluateRun(position, comparison);  // its text, if any, is dropped: its word counts
                comparison = op.value == kOpLogicAnd ? (kept & comparison) : (kept | comparison);
                return {};
            }
            default:
                RaiseError(kErrorSyntax);
        }
    }
    if (compared) return {};
    return acc;
}

// Bytes a block of the C runtime's heap holds, at least what was asked for.
size_t BlockCapacity(const char* block) {
#if defined(_WIN32)
    return _msize(const_cast<char*>(block));
#else
    return malloc_usable_size(const_cast<char*>(block));
#endif
}

// The length of a cell's text of capacity bytes. A store leaves the length
// word exact with the text ending there; a cell that no store has written
// (a new variable's, a parameter's) holds a larger length, and its text is
// measured.
int32_t KeptLength(const StringCell& cell, size_t capacity) {
    const int32_t length = cell.length;
    if (length > 0 && static_cast<size_t>(length) < capacity && cell.text[length - 1] != '\0' &&
        cell.text[length] == '\0') {
        return length;
    }
    return support::TextLength(cell.text);
}

// A literal or a string variable without index groups: reading it runs no
// code.
bool IsPlainText(const OperandCell* operand) {
    return operand->type == kCellWord || (operand->type == kCellVariable && operand[1].type != kCellIndex);
}

}  // namespace

bool AppendToString(const VariableEntry& target, StringCell& cell, const OperandCell* cells) {
    const OperandCell* position = cells + 1;  // behind the header
    if (position->type != kCellVariable || position->value != reinterpret_cast<PqWord>(&target) ||
        position[1].type == kCellIndex) {
        return false;
    }
    int32_t count = 0;
    for (const OperandCell* scan = position + 1; scan->type != kCellEnd; scan += 2) {
        if (scan->type != kCellOperator || scan->value != kOpAdd || !IsPlainText(scan + 1) ||
            count == kMaxAppendedTexts) {
            return false;
        }
        ++count;
    }
    if (count == 0) return false;

    // Read and measured in the evaluation's order, before anything is
    // written: an added text may be the target's own.
    const char* first = VariableText(position);
    const size_t capacity = cell.text != nullptr ? BlockCapacity(cell.text) : 0;
    const int32_t kept = first == cell.text ? KeptLength(cell, capacity) : 0;
    struct Piece {
        const char* text;
        int32_t length;
    } pieces[kMaxAppendedTexts];
    int64_t length = kept;
    for (int32_t i = 0; i < count; ++i) {
        ++position;  // the operator
        if (position->type == kCellWord) {
            pieces[i].text = reinterpret_cast<const char*>(position->value);
            ++position;
        } else {
            pieces[i].text = VariableText(position);
        }
        pieces[i].length = support::TextLength(pieces[i].text);
        length += pieces[i].length;
        if (length >= INT32_MAX) RaiseError(kErrorOutOfMemory);
    }

    char* text = cell.text;
    const bool grow = capacity <= static_cast<size_t>(length);
    if (grow) {
        const int64_t grown = std::min<int64_t>(length + length / 2 + 16, INT32_MAX - 1);
        text = static_cast<char*>(AllocateUnfilledOrRaise(static_cast<int32_t>(grown)));
        support::CopyMemory(text, first, kept);
    }
    int64_t end = kept;
    for (int32_t i = 0; i < count; ++i) {
        support::CopyMemory(text + end, pieces[i].text, pieces[i].length);
        end += pieces[i].length;
    }
    text[end] = '\0';
    if (grow) {
        FreeBlock(cell.text);
        cell.text = text;
    }
    cell.length = static_cast<int32_t>(length);
    cell.position = 0;
    return true;
}

PqWord EvaluateString(const OperandCell*& position) {
    int32_t length = 0;
    return EvaluateString(position, length);
}

PqWord EvaluateString(const OperandCell*& position, int32_t& length) {
    ++position;  // the header
    PqWord comparison = kStringFalse;
    Accumulated result = EvaluateRun(position, comparison);
    length = 0;
    if (result.text == nullptr) return comparison;
    length = result.length;
    return reinterpret_cast<PqWord>(result.text.release());
}

char* EvaluateStringText(const OperandCell*& position) {
    const PqWord result = EvaluateString(position);
    if (result == kStringFalse || result == kStringTrue) RaiseError(kErrorSyntax);
    return reinterpret_cast<char*>(result);
}

}  // namespace engine::interp
