// The statement compiler: the main pass, which turns every statement of a
// text into nodes (code_buffers.h), the statement keyword table, the block
// statements that wire their nodes into jumps, and the end of a compile.
//
// A statement is read from one compact line (source_reader.h). Keyword
// handlers read their argument at compiler.position and leave it at the
// closing ")". Several statements lay out further statements the compiler
// writes itself (a for header is an assignment, a loop head and an if with
// a break); those go through CompileWrittenStatement like source text, so
// every block rule holds for them too.
//
// Blocks find their partners by walking back along the nodes' previous
// links to the nearest node of the right kind with the same level; the if
// level and the loop level are the state block's openIfCount and
// openRepeatCount while compiling.
#ifndef ORBELIN_ENGINE_COMPILER_STATEMENT_COMPILER_H
#define ORBELIN_ENGINE_COMPILER_STATEMENT_COMPILER_H

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/abi/engine_state.h"
#include "engine/compiler/source_reader.h"
#include "engine/interp/script_node.h"

// What a statement's handler reads: the compact line and the place in it.
struct StatementCompiler {
    const char* line;
    int32_t position;
    // The text the line came from, for statements that read lines of their
    // own (output blocks); null for a statement the compiler wrote itself.
    engine::compiler::SourceCursor* cursor;
    // Set by statements that use up the rest of the line (procedure
    // headers, callback assignments, output blocks).
    bool lineDone;
};

namespace engine::compiler {

enum StatementError : int32_t {
    kErrorEndifWithoutIf = 5,
    kErrorIfWithoutEndif = 6,
    kErrorElseWithoutIf = 7,
    kErrorLoopNotClosed = 14,
    kErrorUntilWithoutRepeat = 15,
    kErrorForWithoutNext = 16,
    kErrorNextWithoutFor = 17,
    kErrorForWithoutTo = 18,
    kErrorSwitchWithoutEndswitch = 19,
    kErrorEndswitchWithoutSwitch = 20,
    kErrorCaseOutsideSwitch = 21,
    kErrorUndeclaredProcedure = 35,
    kErrorDoWithoutLoop = 45,
    kErrorLoopWithoutDo = 46,
    kErrorOutputTextFull = 49,
    kErrorNotACallback = 71,
    kErrorBreakOutsideLoop = 73,
};

// Compiles the statement at compiler.position and finishes its node.
void CompileStatement(StatementCompiler& compiler);

// Compiles a statement line the compiler wrote itself, as one from the
// source, at the place of the statement being compiled.
void CompileWrittenStatement(std::string_view text);

// Raises the code of the first kind of block still open: switch 19, if 6,
// do 45, for 16, any loop 14.
void CheckBlocksClosed();

// The text at compiler.position up to the ")" that closes the statement's
// argument (or up to stop, a byte outside every group); position moves to
// that end. Raises 23 beyond maxLength characters.
std::string ArgumentText(StatementCompiler& compiler, int32_t maxLength, char stop = '\0');

// The assignment at compiler.position (its target begins with a sigil).
void CompileAssignment(StatementCompiler& compiler);

// Resets the blocks' own records for a new compile.
void ResetBlocks();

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
