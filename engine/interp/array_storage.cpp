/*
 * Finds the cells behind script variables and changes their storage. A reference with evaluated
 * indexes is turned into an address, and string stores then take the character position that the
 * lookup left in the StringCell. Dim and redim get the new block before they free the old one, so
 * a raise for lack of memory leaves the variable as it was. String arrays keep their two counts
 * and their two origins swapped against numeric ones, which is why most functions branch on the
 * string flag.
 */
#include "engine/interp/array_storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/engine_core.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"
#include "engine/support/support.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorIndexOutsideArray = 50;

bool IsString(const VariableEntry& variable) {
    return (variable.flags & kVariableString) != 0;
}

// The two counts a dim or redim asks for: each index value, at least 1; 1
// for an index not written.
struct Counts {
    int32_t first;
    int32_t second;
};
// Zero and negative requests become 1, so (0, -2) gives 1 x 1 and no array is ever empty.
Counts RequestedCounts(const VariableReference& reference) {
    Counts counts{1, 1};
    if (reference.indexCount >= 1) counts.first = std::max(reference.indexes[0], 1);
    if (reference.indexCount >= 2) counts.second = std::max(reference.indexes[1], 1);
    return counts;
}

// A zeroed block of first x second cells of cellBytes each. A size the
// allocator cannot take (over 2^31 - 1 bytes) is no memory, never a smaller
// block.
void* AllocateCells(Counts counts, int32_t cellBytes) {
    // Multiplied in 64 bits: 100000 x 100000 is 10000000000 cells, which 32 bits cannot hold.
    const int64_t cells = int64_t{counts.first} * counts.second;
    // Dividing the limit avoids a second product. With 4-byte cells it allows 2147483646 / 4 =
    // 536870911 cells, so 2^29 cells raise. The narrowing cast below relies on this check.
    if (cells > (int64_t{INT32_MAX} - 1) / cellBytes) RaiseError(kErrorOutOfMemory);
    return AllocateOrRaise(static_cast<int32_t>(cells * cellBytes));
}

// Cells the variable's old block holds; 0 when it has none.
int64_t OldCellCount(const VariableEntry& variable) {
    if (variable.data == nullptr) return 0;
    // A negative count is taken as 0, so the loops over the old cells do not run.
    return int64_t{std::max(variable.dimension1, 0)} * std::max(variable.dimension2, 0);
}

// Frees the texts only. The block of cells stays and is the caller's to free.
void FreeStringCells(StringCell* cells, int64_t count) {
    for (int64_t i = 0; i < count; ++i) FreeBlock(cells[i].text);
}

}  // namespace

// The first index picks the string and the second a character in it. An index not written stays at
// 0 and gets no origin added.
StringCell* StringElement(const VariableReference& reference) {
    const VariableEntry& variable = *reference.variable;
    uint32_t row = 0;
    int64_t character = 0;
    if (reference.indexCount >= 1) {
        // Added as unsigned words, so an index below the origin wraps to a huge row and the single
        // comparison below catches both ends. With origin -1, index 1 gives row 0 and index 0
        // gives 4294967295.
        row = static_cast<uint32_t>(reference.indexes[0]) + static_cast<uint32_t>(variable.origin2);
    }
    // Widened first, because the sum of two 32-bit values may not fit 32 bits; the range check
    // below then makes the cast to int32_t exact.
    if (reference.indexCount >= 2) character = int64_t{reference.indexes[1]} + variable.origin1;
    if (!(row < static_cast<uint32_t>(variable.dimension2)) || character < 0 || character > INT32_MAX ||
        variable.data == nullptr) {
        RaiseError(kErrorIndexOutsideArray);
    }
    // Steps over whole rows of dimension1 cells, as only the first cell of a row is used.
    auto* cell =
        static_cast<StringCell*>(variable.data) + size_t{row} * static_cast<uint32_t>(variable.dimension1);
    // This is how the character position reaches the store: callers pass cell->position on to
    // StoreString, which resets it to 0.
    cell->position = static_cast<int32_t>(character);
    return cell;
}

// Reading the reference also moves position past it, so the caller goes on with the cell that
// follows.
void* TargetAddress(const OperandCell*& position) {
    return ElementAddress(ReadReference(position));
}

// text may point into the cell's own old text, because that is freed only after both parts are
// copied.
void StoreString(StringCell& cell, int32_t position, const char* text) {
    int32_t kept = 0;
    if (position > 0 && cell.text != nullptr) {
        // Bounded by the old length and by the old text's end, so a position
        // beyond the old text reads nothing past it.
        const int32_t bound = std::min(position, std::max(cell.length, 0));
        while (kept < bound && cell.text[kept] != '\0') ++kept;
    }
    const int32_t added = support::TextLength(text);
    // Summed in 64 bits so that two long texts cannot wrap into a small size. Raising here leaves
    // the cell untouched.
    if (int64_t{kept} + added >= INT32_MAX) RaiseError(kErrorOutOfMemory);
    auto* block = static_cast<char*>(AllocateUnfilledOrRaise(kept + added));
    support::CopyMemory(block, cell.text, kept);
    support::CopyMemory(block + kept, text, added);
    // The block comes unfilled, so the end must be written explicitly.
    block[kept + added] = '\0';
    FreeBlock(cell.text);
    cell.text = block;
    cell.length = kept + added;
    cell.position = 0;
}

void StoreStringTaking(StringCell& cell, int32_t position, char* block) {
    StoreStringTaking(cell, position, block, support::TextLength(block));
}

// The block must not be the cell's present text, which is freed before the block takes its place.
// A position above 0 in a cell without text also takes the block as it is, there being nothing to
// keep.
void StoreStringTaking(StringCell& cell, int32_t position, char* block, int32_t length) {
    if (position > 0 && cell.text != nullptr) {
        // Frees the block on every way out, also when StoreString raises.
        struct Freed {
            char* block;
            ~Freed() { FreeBlock(block); }
        } const copied{block};
        StoreString(cell, position, block);
        return;
    }
    FreeBlock(cell.text);
    cell.text = block;
    cell.length = length;
    cell.position = 0;
}

void DimensionArray(const VariableReference& reference) {
    VariableEntry& variable = *reference.variable;
    const Counts counts = RequestedCounts(reference);
    // Compared in the order requested, while strings are stored swapped. A string array
    // dimensioned with 10 is held as 1 x 10, does not match 10 x 1 and is rebuilt empty.
    if (variable.dimension1 == counts.first && variable.dimension2 == counts.second) return;
    if (IsString(variable)) {
        void* block = AllocateCells(counts, static_cast<int32_t>(sizeof(StringCell)));
        FreeStringCells(static_cast<StringCell*>(variable.data), OldCellCount(variable));
        FreeBlock(variable.data);
        variable.data = block;
        variable.dimension1 = counts.second;
        variable.dimension2 = counts.first;
    } else {
        void* block = AllocateCells(counts, static_cast<int32_t>(sizeof(uint32_t)));
        FreeBlock(variable.data);
        variable.data = block;
        variable.dimension1 = counts.first;
        variable.dimension2 = counts.second;
    }
    variable.flags |= kVariableArray;
}

void RedimensionArray(const VariableReference& reference) {
    VariableEntry& variable = *reference.variable;
    const Counts counts = RequestedCounts(reference);
    if (variable.dimension1 == counts.first && variable.dimension2 == counts.second) return;
    const int64_t oldCells = OldCellCount(variable);
    const int32_t oldColumns = variable.dimension1;
    const int32_t oldRows = variable.dimension2;
    if (IsString(variable)) {
        // Rows are strings: count B = first, count A = second.
        auto* block =
            static_cast<StringCell*>(AllocateCells(counts, static_cast<int32_t>(sizeof(StringCell))));
        auto* old = static_cast<StringCell*>(variable.data);
        const int32_t keptRows = std::min(counts.first, oldRows);
        const int32_t keptColumns = std::min(counts.second, oldColumns);
        for (int64_t i = 0; i < oldCells; ++i) {
            // No division by zero: when oldColumns is 0, oldCells is 0 too and the loop does not
            // run.
            const int64_t row = i / oldColumns;
            const int64_t column = i % oldColumns;
            if (row < keptRows && column < keptColumns) {
                block[row * counts.second + column] = old[i];  // the text moves with its cell
            } else {
                FreeBlock(old[i].text);
            }
        }
        FreeBlock(variable.data);
        variable.data = block;
        variable.dimension1 = counts.second;
        variable.dimension2 = counts.first;
    } else {
        auto* block = static_cast<uint32_t*>(AllocateCells(counts, static_cast<int32_t>(sizeof(uint32_t))));
        // A variable without a block, such as a scalar, has nothing to carry over and starts as
        // zeros.
        if (oldCells != 0) {
            const auto* old = static_cast<const uint32_t*>(variable.data);
            const int32_t keptRows = std::min(counts.second, oldRows);
            const int32_t keptColumns = std::min(counts.first, oldColumns);
            for (int32_t row = 0; row < keptRows; ++row) {
                // Rows are copied one by one because their width changes. From 3 x 2 to 2 x 3, the
                // second row moves from cell 3 to cell 2.
                std::copy_n(old + int64_t{row} * oldColumns, keptColumns,
                            block + int64_t{row} * counts.first);
            }
        }
        FreeBlock(variable.data);
        variable.data = block;
        variable.dimension1 = counts.first;
        variable.dimension2 = counts.second;
    }
    variable.flags |= kVariableArray;
}

// Origins are stored negated so that a lookup only has to add them: origin 1 becomes -1 and index
// 1 lands on position 0. An origin not written counts as 1.
void SetOrigins(const VariableReference& reference) {
    VariableEntry& variable = *reference.variable;
    uint32_t first = 1;
    uint32_t second = 1;
    if (reference.indexCount >= 1) first = static_cast<uint32_t>(reference.indexes[0]);
    if (reference.indexCount >= 2) second = static_cast<uint32_t>(reference.indexes[1]);
    // Negated as 32-bit words: an origin of -2147483648 stays itself.
    const auto negatedFirst = static_cast<int32_t>(0u - first);
    const auto negatedSecond = static_cast<int32_t>(0u - second);
    if (IsString(variable)) {
        variable.origin1 = negatedSecond;
        variable.origin2 = negatedFirst;
    } else {
        variable.origin1 = negatedFirst;
        variable.origin2 = negatedSecond;
    }
}

}  // namespace engine::interp
