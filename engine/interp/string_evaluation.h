// String expressions and string conditions at run time.
//
// A string expression stays the token list the compiler wrote: a header
// {2, 2}, operand cells (literal, string variable with its index groups,
// script function call, instruction call) joined by operator cells, and an
// end cell. Operands are read in place; the result is one new block.
//
// A string condition compares with == and != (texts equal when they match
// with only the ASCII letters A to Z folded) and joins comparisons with the
// logical and/or, which bind loosest and group to the right: a == b and
// c == d or e == f is a == b and (c == d or e == f). The comparison word a
// condition builds belongs to that one evaluation, so a condition evaluated
// by a procedure that runs nested inside another (through a pump) leaves the
// outer one's word alone. After a comparison only and, or or the end may
// follow; anything else raises 2, since the comparison has already consumed
// the accumulated text.
//
// Ownership: literals and variable texts are read in place; a script
// function's string result is the evaluation's and is freed once used; an
// instruction's string result stays the instruction's, and 0 reads as the
// empty string. Every block the evaluation holds is freed when it raises.
#ifndef ORBELIN_ENGINE_INTERP_STRING_EVALUATION_H
#define ORBELIN_ENGINE_INTERP_STRING_EVALUATION_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/core/variable_records.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp {

// What a string condition gives when a comparison took place: 0 or 1. Any
// other result is a new string (a block the caller frees with FreeBlock).
constexpr PqWord kStringFalse = 0;
constexpr PqWord kStringTrue = 1;

// Evaluates the string expression whose header is at position; position
// moves past its end cell. Raises 1 when a block cannot be allocated, 2 for
// cells that do not form a string expression, 13 when a script function
// call would exceed the call depth (call table), 50 for an index outside a
// string array or a character position not below the string's length, 52
// for a numeric variable, and whatever called functions and instructions
// raise.
PqWord EvaluateString(const OperandCell*& position);
// The same, giving a new string's length too (0 for a comparison).
PqWord EvaluateString(const OperandCell*& position, int32_t& length);

// The same for a place that needs text (an argument, a parameter): the new
// string, or error 2 when the cells hold a comparison.
char* EvaluateStringText(const OperandCell*& position);

// The store of a string expression that begins with its own target and
// adds only literals and plain string variables to it ("t = t + a + b"),
// into the target's cell (position 0): nothing it reads can run code, so
// the added texts are written behind the cell's text where it lies. A block
// that is too small is replaced by one half as large again as the new text,
// so a text built piece by piece copies each piece once. The cell ends as
// the store would leave it (its text, length and position). False, with
// nothing read or changed, for any other expression; otherwise raises as the
// evaluation of the expression would.
bool AppendToString(const VariableEntry& target, StringCell& cell, const OperandCell* cells);

}  // namespace engine::interp

#endif
