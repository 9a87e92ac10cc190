// What every statement's handler reads: the compact line of its statement
// (source_reader.h) with the place in it, the text of an argument up to
// the ")" that closes it, and the codes statements raise.
#ifndef ORBELIN_ENGINE_COMPILER_STATEMENT_LINE_H
#define ORBELIN_ENGINE_COMPILER_STATEMENT_LINE_H

#include <cstdint>
#include <string>

#include "engine/compiler/source_reader.h"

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

// The text at compiler.position up to the ")" that closes the statement's
// argument (or up to stop, a byte outside every group); position moves to
// that end. Raises 23 beyond maxLength characters.
std::string ArgumentText(StatementCompiler& compiler, int32_t maxLength, char stop = '\0');

}  // namespace engine::compiler

#endif
