// The front of a compile: setting up the compile tables in the state block,
// the preprocessing pass over the prelude and the script, the declaration
// pass, and the main passes that the statement compiler fills with nodes.
// CompileForRun and CompileForInformation (compiler.h) run it.
//
// It stands above every pass it runs; what the passes share of a compile
// lives in compile_context.h.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILE_FRONT_H
#define ORBELIN_ENGINE_COMPILER_COMPILE_FRONT_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/abi/engine_state.h"
#include "engine/compiler/compile_context.h"

namespace engine::compiler {

// The text compiled ahead of every script, so the standard include file's
// definitions hold in it.
inline constexpr char kPrelude[] = "#include <Orbelin.pqi>";


// What every compile starts from: the capacities, the callbacks and the
// run entry in the state block, empty tables (procedures, main labels,
// #define table, string pool) and the first code buffer, scope number and
// file counter 1, no current procedure. Tables a previous compile left
// unreleased are freed first. Raises 1 when a table cannot be allocated.
void SetUpCompile();

// The preprocessing pass over the prelude and then over sourceText (which
// reads the included files and their declarations), then the declaration
// pass over sourceText. Nodes and procedures of the script name the
// script's own entry of the file-name list.
void PreprocessAndDeclare();

// The main passes: the prelude, then sourceText, each through MainPass.
void CompileMainPasses();

}  // namespace engine::compiler

#endif
