// Procedures, their parameters and labels: the declaration pass, which
// enters every procedure and function of a text into the procedure table
// before any statement is compiled, and the lookups the statement and
// expression compilers use. The editor reads the procedure table in place
// after an information update.
#ifndef ORBELIN_ENGINE_COMPILER_DECLARATIONS_H
#define ORBELIN_ENGINE_COMPILER_DECLARATIONS_H

#include <cstdint>
#include <vector>

#include "engine/abi/engine_state.h"
#include "engine/compiler/source_reader.h"

namespace engine::compiler {

constexpr int32_t kProcedureCapacity = 256;
constexpr int32_t kParameterProcedureCapacity = 32;  // one table per procedure
constexpr int32_t kMainLabelCapacity = 128;
constexpr int32_t kMaxProcedureNameLength = 62;
constexpr int32_t kMaxParameters = 31;
// Parameter procedures declare their own parameters, which may be
// procedures again; each level is a table and a level of recursion.
constexpr int32_t kMaxParameterNesting = 16;

enum DeclarationError : int32_t {
    kErrorParenthesisMissing = 3,
    kErrorBadProcedureName = 24,
    kErrorProcedureNotClosed = 25,
    kErrorProcedureNameTooLong = 27,
    kErrorTooManyParameters = 28,
    kErrorDeclaredTwice = 29,
    kErrorProcedureInsideProcedure = 30,
    kErrorUnknownResultType = 32,
    kErrorNameIsDefine = 43,
    kErrorEndfunctionClosesProcedure = 53,
    kErrorEndprocedureClosesFunction = 54,
};

// The declaration pass over one text, from its start: every line that
// declares a function or procedure enters it into the procedure table, with
// the private flag and the current scope number for privatefunction and
// privateprocedure. Raises 30 for a declaration inside an open one, 53 and
// 54 for an end of the wrong kind and 25 when the text ends inside one.
void DeclarationPass(SourceCursor& cursor);

// Parses "name(parameters)" and an optional ":type" at text + position
// into the first free entry of table (capacity entries), with kind
// (PqProcedureKind, 0 for a parameter procedure), flags and scopeNumber,
// and moves position past what it read. Raises 24, 27, 43,
// 29, 2, 3, 28 and 32 (see the error table); 1 with a text when the table
// is full or parameter procedures nest too deep.
ProcedureEntry& DeclareProcedure(const char* text, int32_t& position, ProcedureEntry* table, int32_t capacity,
                                 int32_t kind, uint32_t flags, int32_t scopeNumber);

// The procedure named by the run of name characters and "." at text, public
// or of the current scope; failing that, inside a procedure, one of its
// parameter procedures. Null when none matches or the name has 63 or more
// characters.
ProcedureEntry* FindProcedure(const char* text);

// The same search in one table of capacity entries, without the fallback.
ProcedureEntry* FindProcedureIn(const char* text, ProcedureEntry* table, int32_t capacity);

// The label named by the name characters at text up to ":" or its end, in
// the current procedure's list inside a procedure, else in the main table.
// Null for a name with a "." or of 63 or more characters. No statement of
// the language makes labels, so every search fails.
LabelEntry* FindLabel(const char* text);

// Binds the parameters written in a procedure header (text + position
// stands behind its "("): each value parameter becomes a local variable of
// the procedure of its kind, each procedure parameter a hidden numeric
// variable "__n" with the matching parameter procedure in its slot (2 when
// there is none). Moves position past the closing ")" (3 when missing).
void BindParameters(ProcedureEntry& procedure, const char* text, int32_t& position);

// Gives up the parameter-procedure tables that callbacks declared in the
// program whose procedure table is program, for the caller to release with
// their entries. A callback's entry cannot own its table: assigning a
// procedure to the callback copies that procedure's entry over it.
std::vector<ProcedureEntry*> TakeCallbackParameterTables(const ProcedureEntry* program);

}  // namespace engine::compiler

#endif
