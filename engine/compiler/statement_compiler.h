// The statement compiler: the main pass, which turns every statement of a
// text into nodes (code_buffers.h), the statement keyword table and the end
// of a compile. The block statements (blocks.h) wire their nodes into jumps.
//
// A statement is read from one compact line (statement_line.h). Keyword
// handlers read their argument at compiler.position and leave it at the
// closing ")". Several statements lay out further statements the compiler
// writes itself (a for header is an assignment, a loop head and an if with
// a break); the statement compiler hands the block statements the way to
// compile those like source text, so every block rule holds for them too.
#ifndef ORBELIN_ENGINE_COMPILER_STATEMENT_COMPILER_H
#define ORBELIN_ENGINE_COMPILER_STATEMENT_COMPILER_H

#include "engine/compiler/blocks.h"
#include "engine/compiler/statement_line.h"

namespace engine::compiler {

// Compiles the statement at compiler.position and finishes its node.
void CompileStatement(StatementCompiler& compiler);

// Raises the code of the first kind of block still open: switch 19, if 6,
// do 45, for 16, any loop 14.
void CheckBlocksClosed();

}  // namespace engine::compiler

#endif
