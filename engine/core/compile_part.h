// The compile part of the state block: the loaded texts and file lists, the
// tables a compile makes and the program's entry. Everything that empties it
// (a release, a nested run setting the caller's program aside, a new
// compile) goes through these, so a field added to it is cleared everywhere.
#ifndef ORBELIN_ENGINE_CORE_COMPILE_PART_H
#define ORBELIN_ENGINE_CORE_COMPILE_PART_H

#include "engine/abi/engine_state.h"

namespace engine {

// Nulls and zeroes the tables of a compile without freeing them: the code
// buffers, the variables, the procedures, the main labels, the #define table,
// the string pool, the output text and the open-block counters.
void ClearCompileTables(EngineState& s);

// The same for the whole compile part: also the texts, the file lists, the
// command line, the error text, the include chain and the program's start
// node and run entry. The caller has freed what it owns, or kept a copy that
// points at it.
void ClearCompilePart(EngineState& s);

}  // namespace engine

#endif
