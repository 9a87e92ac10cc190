// The storage of script variables as statements change it: the element
// rules that find a numeric cell or a StringCell, the string store, and the
// dimensioning of arrays (dim, redim, origin).
//
// Layout: a numeric array is count A (dimension1) x count B (dimension2)
// 32-bit cells, the first index running fastest. A string array is count B
// rows of count A StringCells of which only the first of each row is used;
// dim and redim store its two requested counts swapped. An index that is not
// written selects position 0 of its extent without its origin. Every block
// comes from AllocateOrRaise and goes back through FreeBlock.
#ifndef ORBELIN_ENGINE_INTERP_ARRAY_STORAGE_H
#define ORBELIN_ENGINE_INTERP_ARRAY_STORAGE_H

#include <cstddef>
#include <cstdint>

#include "engine/core/variable_records.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

// A compiled variable reference with its index expressions evaluated.
struct VariableReference {
    VariableEntry* variable;
    int32_t indexCount;  // 0, 1 or 2
    int32_t indexes[2];
};

// Reads the reference at position, running the index expressions first
// index first: a generated numeric reference (header with its length,
// variable cell, index groups, return cell) or, for a string variable, a
// string token list (header of type 2, variable cell, index groups, end
// cell). position moves past the return or end cell. Inline, with
// ElementAddress, because element stores run them for every statement.
inline VariableReference ReadReference(const OperandCell*& position) {
    constexpr int32_t kMaxIndexGroups = 2;
    const OperandCell* const header = position;
    VariableReference reference{reinterpret_cast<VariableEntry*>(header[1].value), 0, {0, 0}};
    const OperandCell* cursor = header + 2;
    while (reference.indexCount < kMaxIndexGroups && cursor->type == kCellIndex) {
        ++cursor;
        reference.indexes[reference.indexCount++] = static_cast<int32_t>(EvaluateIndex(cursor));
    }
    if (header->type == kPqTypeString) {
        // A string target stays a token list, closed by an end cell.
        position = cursor->type == kCellEnd ? cursor + 1 : cursor;
    } else {
        position = header + static_cast<size_t>(header->value) / sizeof(OperandCell);
    }
    return reference;
}

// The StringCell of a string array's element, ElementAddress's rule for
// string arrays.
StringCell* StringElement(const VariableReference& reference);

// The storage the reference names, by the element rules: the value word of
// a numeric variable, a numeric element's cell, or the StringCell of a
// string variable or string element with its position word set. Null for a
// string variable without a cell. Raises 50 for an index outside the array
// or a negative character position.
inline void* ElementAddress(const VariableReference& reference) {
    VariableEntry& variable = *reference.variable;
    const bool isString = (variable.flags & kVariableString) != 0;
    if ((variable.flags & kVariableArray) == 0) {
        if (!isString) return &variable.value;
        return variable.data;
    }
    if (isString) return StringElement(reference);
    return NumericElement(variable, reference.indexCount >= 1, reference.indexes[0],
                          reference.indexCount >= 2, reference.indexes[1]);
}

// The string store into cell: at position 0 the cell's text becomes a copy
// of text; at a position k > 0 it becomes the first k characters of the old
// text followed by text, and the position word is cleared. A k beyond the
// old text keeps only the old text (never reading past its length or its
// NUL). The old text is freed only once the new block exists.
void StoreString(StringCell& cell, int32_t position, const char* text);

// StoreString of a text in a block of its own from AllocateMemory, which
// the store takes over: at position 0 the block becomes the cell's text as
// it is, with no second copy; at any other position it is copied and freed.
void StoreStringTaking(StringCell& cell, int32_t position, char* block);
// The same when the caller knows the block's text length.
void StoreStringTaking(StringCell& cell, int32_t position, char* block, int32_t length);

// dim, redim and origin of the referenced variable with the reference's
// index values. dim and redim raise 1 when the new block cannot be had,
// also when its size does not fit the allocator; the variable is then
// unchanged.
void DimensionArray(const VariableReference& reference);
void RedimensionArray(const VariableReference& reference);
void SetOrigins(const VariableReference& reference);

}  // namespace engine::interp

#endif
