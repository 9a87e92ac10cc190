// Script procedure calls: arguments bound to the procedure's variables, its
// body run, its caller's values put back; and the entry through which
// native code calls a script procedure.
//
// Recursion works by saving and restoring records around each call: the
// procedure's own variables (all of its blocks) except the kept ones, and
// its table of parameter procedures. A bound numeric array starts as a
// zeroed array of the default size, a bound string variable as one cell
// holding its argument's text (empty for a local). When a call is
// interrupted by an error the variables keep their bound values; the
// caller's saved storage, which nothing can reach any more, is freed then.
#ifndef ORBELIN_ENGINE_INTERP_PROCEDURE_CALL_H
#define ORBELIN_ENGINE_INTERP_PROCEDURE_CALL_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp {

// Calls procedure with the argument runs at position (the cell behind the
// call cell) and returns the return register; position moves past the
// argument list's end cell. In the call table the caller has counted the
// call in callDepth and the return node takes it off. Every argument is
// evaluated before any variable changes, so a recursive call's arguments
// see the caller's values. A string function's result is a new string the
// caller owns. Raises 13 when procedure runs nest deeper than kMaxCallDepth
// (in either table, so a recursion cannot overflow the machine stack), 8
// when the procedure has no body, and whatever the arguments and the body
// raise.
PqWord CallProcedureCells(ProcedureEntry& procedure, const OperandCell*& position);

// The routine of every ProcedureEntry's nativeStub: proc->context is the
// ProcedureEntry, args one word per parameter (null for none). A string
// parameter receives a copy of the caller's text (null reads as empty); a
// procedure parameter's variable receives the word itself. In the call
// table it counts the call in callDepth and raises 13 above kMaxCallDepth;
// in either table procedure runs nest at most kMaxCallDepth deep, so native
// re-entry from a pump cannot overflow the stack.
PqWord NativeProcedureEntry(const PqScriptProc* proc, const PqWord* args);

// Decides once how calls of procedure bind its variables, from the records
// its compile made (their kinds, the kept ones, its parameters), and notes
// it in the entry's reserved word; the compiler calls it when a procedure's
// body ends. A copy of the entry (a callback assigned the procedure) calls
// the same way. An entry never planned is looked at on every call instead.
void PlanProcedureCalls(ProcedureEntry& procedure);

// The mark for a call's end cell behind the argument run at header, which a
// parameter of kind took (see argument_run.h): what the run computes when
// it is generated and one variable, alone or plus or minus a constant; -1,
// the unmarked end cell, for any other run. The compiler writes it once;
// the lean cells' words are asked for here, so the compile needs nothing
// published.
PqWord ArgumentRunMarkOf(const OperandCell* header, uint8_t kind);

// Connects the interpreter's parts: call cells of threaded code (function
// and instruction calls), string arguments of instruction calls. The engine
// calls it once at start; calling it again is harmless.
void InstallInterpreter();

}  // namespace engine::interp

#endif
