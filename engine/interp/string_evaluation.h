// String expressions and string conditions at run time.
#ifndef ORBELIN_ENGINE_INTERP_STRING_EVALUATION_H
#define ORBELIN_ENGINE_INTERP_STRING_EVALUATION_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp {

// What a string condition gives when a comparison took place: 0 or 1. Any
// other result is a new string (a block the caller frees with FreeBlock).
constexpr PqWord kStringFalse = 0;
constexpr PqWord kStringTrue = 1;

// Evaluates the string expression whose header is at position; position
// moves past its end cell.
PqWord EvaluateString(const OperandCell*& position);

}  // namespace engine::interp

#endif
