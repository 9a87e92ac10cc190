// The statement compiler's main pass and end of a compile, which the compile
// front runs (and the preprocessor, for a file included in the main pass),
// and the interpreter's entry points the set-up puts in the block.
// statement_compiler.cpp answers them.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILER_SEAM_H
#define ORBELIN_ENGINE_COMPILER_COMPILER_SEAM_H

#include "engine/abi/engine_state.h"
#include "engine/compiler/source_reader.h"

namespace engine::compiler {

// Opens the program's first node at the start of the first code buffer,
// makes it startNode and forgets the blocks of any earlier compile. Every
// compile that runs the main passes calls it first, so even an empty script
// has a start node whose run ends at once.
void StartMainPasses();

// Compiles one text into nodes behind the current node.
void MainPass(SourceCursor& cursor);

// Ends a compile for a run: checks that every block is closed (19 switch,
// 6 if, 45 do, 16 for, 14 any loop, in that order) and that every break
// found its loop (73, reported at the break's place), then frees the
// #define table and marks the compile ended.
void Finish();

// The run routine of the selected operation row, which EXERun calls with
// startNode.
PqRunEntryFn RunLoopEntry();

}  // namespace engine::compiler

#endif
