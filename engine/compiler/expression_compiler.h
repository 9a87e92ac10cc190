// The expression compilers and instruction-call resolution: every value in a
// statement (condition, assigned value, target, index, argument) becomes a
// run of OperandCells written into the code buffer behind the statement's
// node. Numeric, float and object-id expressions are checked and rewritten in
// place into threaded code (interp/expression_generator.h); string
// expressions stay token lists, read by the string evaluator.
//
// The text is one compact statement line (source_reader.h): blanks and
// comments are gone, #define names are replaced, so the operator words of the
// standard include file arrive as the bytes 0x80 to 0x84. Every compile
// raises a script error (engine_core.h) at the first fault, which unwinds the
// whole compile; what was written up to then is left behind and never run.
#ifndef ORBELIN_ENGINE_COMPILER_EXPRESSION_COMPILER_H
#define ORBELIN_ENGINE_COMPILER_EXPRESSION_COMPILER_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/interp/operand_cell.h"

namespace engine::compiler {

enum ExpressionError : int32_t {
    kErrorBracketMissing = 4,
    kErrorLabelNotFound = 10,
    kErrorTooFewArguments = 33,
    kErrorTooManyArguments = 34,
    kErrorProcedureUsedAsValue = 40,
    kErrorStatementUsedAsValue = 42,
    kErrorTypeMismatch = 52,
    kErrorStringOperator = 57,
    kErrorNoMatchingInstruction = 58,
    kErrorSecondStringIndex = 62,
    kErrorWrongArgumentType = 63,
    kErrorProcedureArgument = 70,
    kErrorObjectAndNumberMixed = 75,
};

// Where compiled cells go: the next free cell and the end of the room the
// caller gives (one past the last cell that may be written). A compile that
// needs more room raises 1 with a text instead of writing past limit.
struct CellWriter {
    interp::OperandCell* position;
    interp::OperandCell* limit;
};

// What ArgumentType reports.
enum ArgumentKind : int32_t {
    kArgumentUnknown = 0,
    kArgumentNumber = 1,
    kArgumentFloat = 2,
    kArgumentString = 3,
    kArgumentName = 4,  // a label or procedure name
    kArgumentObject = 6,
};

// Compiles the expression at text + position and returns the number of cells
// written; position moves over the text consumed (up to, not over, what
// ends the expression: a line end, ",", a single "=", a ")" or "]" that
// closes an enclosing group, the TO and STEP bytes), writer.position past the
// cells. type 2 compiles a string expression (a token list), 4 an object-id
// expression, 0x20000000 a float expression and anything else a numeric one
// (0 meaning numeric); numeric and object lists are checked (2 when refused)
// and generated in place, and a numeric expression that meets a float
// becomes float, converting its result back for its consumer.
int32_t CompileExpression(const char* text, int32_t& position, CellWriter& writer, PqWord type);

// The argument list of a call of procedure: text + position stands at its
// "(". Writes one run per parameter by its kind and an end cell, and stops at
// the closing ")" without passing it. Raises 2, 10, 33, 34, 70 and what the
// argument expressions raise.
int32_t CompileProcedureArguments(ProcedureEntry& procedure, const char* text, int32_t& position,
                                  CellWriter& writer);

// The cells of a call of instruction: the call cell, one run and separator
// per signature letter and an end cell; text + position stands behind the
// call's "(" and is left at its closing ")". Inside an expression
// (statement false) the instruction must be a function (42), and one in a
// string expression (requiredResultType 2) must return a string (52).
int32_t CompileInstructionArguments(const InstructionEntry& instruction, const char* text, int32_t& position,
                                    CellWriter& writer, bool statement, PqWord requiredResultType);

// The class named by the name characters before the "." at text, or null
// when there is no "." behind them or no class of that name.
const ClassEntry* FindClass(const char* text);

// The instruction that a call written at text ("class.name(arguments)")
// reaches: same name, as many signature letters as arguments, each argument
// fitting its letter (first strictly, then leniently: a numeric and a float
// value stand for each other), and a result type sharing a bit with
// requiredResultType (0 for any). Null when none; with reportErrors it raises
// 63 (an argument of the wrong type), 10 (a wrong label or procedure name) or
// 58 (no instruction of that name and argument count) instead. When
// argumentsOffset is given it receives the offset of the text behind the
// call's "(".
const InstructionEntry* ResolveInstruction(const char* text, PqWord requiredResultType, bool reportErrors,
                                           int32_t* argumentsOffset = nullptr);

// The kind of value the text at text begins with, for if conditions and for
// choosing instructions; an instruction call that is a statement raises 42.
// requestedType is the result type preferred when an instruction of several
// result types fits.
ArgumentKind ArgumentType(const char* text, PqWord requestedType);

// While one lives, string expressions may compare with "==" and "!=" and may
// not concatenate with "+": an if condition is being compiled.
class StringConditionScope {
public:
    StringConditionScope();
    ~StringConditionScope();
    StringConditionScope(const StringConditionScope&) = delete;
    StringConditionScope& operator=(const StringConditionScope&) = delete;

private:
    bool previous_;
};

// While one lives, a string variable takes one index only (62 for a
// second): the target of dim or redim is being compiled.
class DimensionTargetScope {
public:
    DimensionTargetScope();
    ~DimensionTargetScope();
    DimensionTargetScope(const DimensionTargetScope&) = delete;
    DimensionTargetScope& operator=(const DimensionTargetScope&) = delete;

private:
    bool previous_;
};

}  // namespace engine::compiler

#endif
