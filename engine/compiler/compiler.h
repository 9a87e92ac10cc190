// The compiler as the rest of the engine sees it: what the host calls to
// compile a loaded script and to drop what a compile made, and the few
// things the compiler needs of the host, which the host and its loading
// half (engine/loading) define. Loading puts a script into the state block
// (sourceText, sourceLength, both file lists) before it is compiled;
// everything here raises script errors like any engine code.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILER_H
#define ORBELIN_ENGINE_COMPILER_COMPILER_H

#include <cstdint>

#include "engine/abi/engine_state.h"

namespace engine::compiler {

// ---- What the compiler offers ----------------------------------------------

// The statement keyword table that statementKeywords points at.
const StatementKeyword* StatementKeywordTable();

// Sets up the compile part of the block, compiles the prelude and then
// sourceText, and leaves startNode and runEntry ready for a run. The host
// clears the source afterwards when the production does not keep it.
void CompileForRun();

// The editor's compile of sourceText: the declaration pass only, or, when
// declarationsOnly is false, the full compile that also fills stringPool.
// Included files are read from this machine only. The tables stay until the
// compiled data is released.
void CompileForInformation(bool declarationsOnly);

// Frees what a compile made of the loaded texts: the variables, the
// procedure table, the code buffers, the main labels, the #define table, the
// string pool and the output text. The texts and the file lists stay.
void ReleaseCompileTables();

// The script procedure of that name (ASCII case folded) that code outside
// the script may call, or null; it is called through its nativeStub.
const ProcedureEntry* FindScriptProcedure(const char* name);

// ---- What the compiler needs of the host -----------------------------------

// The routine a compile puts into the block's postPlayerEvent.
PqPostPlayerEventFn PlayerEventRoutine();

// An included file's text, padded with zero bytes, which belongs to the
// caller (released with FreeBlock once the file lists forget it).
struct IncludedText {
    char* text;
    int32_t length;
};

// Loads the included file that name names, recording it in both file lists
// with flags (kFileIncluded or kFileExternal, plus kFileCompressed when the
// file is a "CMOS" block); name then holds the name the file was found under.
// Raises error 47 when the file cannot be found.
IncludedText LoadIncludedFile(char (&name)[kPqPathSize], uint8_t flags);

}  // namespace engine::compiler

#endif
