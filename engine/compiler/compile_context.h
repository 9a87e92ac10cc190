// What every pass of one compile shares: the compiler's own values that are
// no part of a script's state, which live in the CompileContext beside the
// block, the name of the file being compiled, the end of a compile and the
// error for a full table. The values belong to one compile and are reset by
// its set-up, so a nested run neither saves nor needs them.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILE_CONTEXT_H
#define ORBELIN_ENGINE_COMPILER_COMPILE_CONTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/abi/engine_state.h"

namespace engine::compiler {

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
