// The block statements: if, repeat, for, switch and do with their closing
// statements, and break, which the statement table lists.
//
// Blocks find their partners by walking back along the nodes' previous
// links to the nearest node of the right kind with the same level; the if
// level and the loop level are the state block's openIfCount and
// openRepeatCount while compiling.
#ifndef ORBELIN_ENGINE_COMPILER_BLOCKS_H
#define ORBELIN_ENGINE_COMPILER_BLOCKS_H

#include <string_view>

#include "engine/compiler/statement_line.h"

namespace engine::compiler {

// How the block statements compile the statements they lay out themselves
// (a for header's assignment, a loop head, the test that closes a loop): the
// statement compiler hands them its own, so those statements keep every
// rule of statements read from the source, blocks included.
struct InnerStatements {
    // A statement line written by a block statement, compiled at the place
    // of the statement being compiled.
    void (*compileWritten)(std::string_view text);
    // The assignment at compiler.position (its target begins with a sigil).
    void (*compileAssignment)(StatementCompiler& compiler);
};

// Resets the blocks' own records for a new compile, whose inner statements
// compile through inner.
void ResetBlocks(const InnerStatements& inner);

// Handlers of the block statements.
void CompileIf(StatementCompiler* compiler);
void CompileElse(StatementCompiler* compiler);
void CompileEndif(StatementCompiler* compiler);
void CompileRepeat(StatementCompiler* compiler);
void CompileUntil(StatementCompiler* compiler);
void CompileBreak(StatementCompiler* compiler);
void CompileFor(StatementCompiler* compiler);
void CompileNext(StatementCompiler* compiler);
void CompileSwitch(StatementCompiler* compiler);
void CompileCase(StatementCompiler* compiler);
void CompileCaseElse(StatementCompiler* compiler);
void CompileEndswitch(StatementCompiler* compiler);
void CompileDo(StatementCompiler* compiler);
void CompileLoop(StatementCompiler* compiler);

}  // namespace engine::compiler

#endif
