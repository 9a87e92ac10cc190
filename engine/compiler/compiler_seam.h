// What the compile front asks of the parts built on top of it: the
// statement compiler's main pass and the interpreter's entry points.
//
// statement_stub.cpp answers them until those parts exist. Its main pass
// compiles no statements: it reads the #include and #external directives
// (compiling the named files in place), passes over #define lines and the
// lines that open and close procedures, and raises 8 at any other
// statement, so a script of declarations, comments and directives compiles
// to a program that runs to its end at once.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILER_SEAM_H
#define ORBELIN_ENGINE_COMPILER_COMPILER_SEAM_H

#include "engine/abi/engine_state.h"
#include "engine/compiler/source_reader.h"

namespace engine::compiler {

// Compiles one text into nodes behind the current node.
void MainPass(SourceCursor& cursor);

// The run loop, which EXERun calls with startNode.
PqRunEntryFn RunLoopEntry();

// The routine through which native code calls a script procedure (each
// ProcedureEntry's nativeStub); null while no interpreter can run one.
PqScriptProcCall ProcedureEntryRoutine();

}  // namespace engine::compiler

#endif
