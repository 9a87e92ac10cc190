// The front of a compile: setting up the compile tables in the state block,
// the preprocessing pass over the prelude and the script, the declaration
// pass, and the main passes that the statement compiler fills with nodes.
// CompileForRun and CompileForInformation (compiler.h) run it.
//
// The compiler's own values that are no part of a script's state live in
// the CompileContext beside the block. They belong to one compile and are
// reset by its set-up, so a nested run neither saves nor needs them.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILE_FRONT_H
#define ORBELIN_ENGINE_COMPILER_COMPILE_FRONT_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/abi/engine_state.h"

namespace engine::compiler {

// The text compiled ahead of every script, so the standard include file's
// definitions hold in it.
inline constexpr char kPrelude[] = "#include <Orbelin.pqi>";

struct CompileContext {
    ProcedureEntry* currentProcedure = nullptr;  // the procedure the main pass is inside, or null
    int32_t fileCounter = 1;                     // the number the last file met took
    // The information compile of the editor: includes resolve on this
    // machine only, never through the network.
    bool localOnly = false;
    // The files being read, the script first and the innermost include
    // last, compared so a file never includes itself.
    std::vector<std::string> activeFiles;
    int32_t expansionDepth = 0;   // ReadStatementLine's nesting of #define expansion
    int32_t expansionBudget = 0;  // #define text one statement line may still read
    int32_t parameterDepth = 0;   // nesting of parameter-procedure declarations
};
CompileContext& Context();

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

// Frees the #define table and marks the compile ended (compileMode bit 0).
void EndCompile();

// Ends the compile at a limit of the compiler's tables: code 1, as for a
// table that cannot grow, with text in place of the error table's message.
[[noreturn]] void RaiseLimitReached(const std::string& text);

// The name of the file being compiled: its entry in the file-name list, or
// scriptPath when there is none.
const char* CurrentFileName();

}  // namespace engine::compiler

#endif
