// The syntax check of numeric and object-id token lists and their rewrite,
// in place, into threaded code.
//
// The expression compiler writes a token list (a header {type, type},
// operand and operator cells, an end cell) and has already generated every
// index expression and numeric call argument inside it. ValidateExpression
// checks the list against the operator grammar; GenerateExpression then
// turns it into postfix threaded code in the same cells. Levels, loosest
// first, each grouping to the left: logical and/or; comparisons; + - shifts
// and bitwise and/or/xor; * / remainder; a prefix minus; operands and
// parenthesised groups.
#ifndef ORBELIN_ENGINE_INTERP_EXPRESSION_GENERATOR_H
#define ORBELIN_ENGINE_INTERP_EXPRESSION_GENERATOR_H

#include <cstdint>

#include "engine/interp/operand_cell.h"

namespace engine::interp {

// Parentheses nest at most this deep in one expression: the check and the
// rewrite descend once per level on the machine stack.
constexpr int32_t kMaxParenthesisNesting = 256;

// True when the list at header parses as one expression up to its end cell.
// Raises 39 when it calls a script procedure that has no result. The
// compiler reports a refused list with error 2.
bool ValidateExpression(const OperandCell* header);

// Rewrites the list at header into threaded code and returns its number of
// cells, header included; the header's value word becomes its length in
// bytes. A string expression (header type 2) is left as it is and gives 0.
// Raises 2 wherever ValidateExpression would refuse the list (a parenthesis
// not closed or closed right after it opened, an operator where an operand
// belongs), and 39 as it does; the cells read so far are then rewritten in
// part.
int32_t GenerateExpression(OperandCell* header);

// The cell after the token at token with the cells that belong to it: a
// variable's index groups, a call's argument runs and end cell. Null when
// the runs are not laid out as the callee's parameters or signature say.
const OperandCell* StepToken(const OperandCell* token);

}  // namespace engine::interp

#endif
