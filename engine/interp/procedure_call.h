// Script procedure calls: arguments bound to the procedure's variables, its
// body run, its caller's values put back; and the entry through which
// native code calls a script procedure.
#ifndef ORBELIN_ENGINE_INTERP_PROCEDURE_CALL_H
#define ORBELIN_ENGINE_INTERP_PROCEDURE_CALL_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp {

// Calls procedure with the argument runs at position (the cell behind the
// call cell) and returns the return register; position moves past the
// argument list's end cell. The caller has counted the call.
PqWord CallProcedureCells(ProcedureEntry& procedure, const OperandCell*& position);

// The routine of every ProcedureEntry's nativeStub: proc->context is the
// ProcedureEntry, args one word per parameter.
PqWord NativeProcedureEntry(const PqScriptProc* proc, const PqWord* args);

// Connects the interpreter's parts: call cells of threaded code, string
// arguments of instruction calls. The engine calls it once at start.
void InstallInterpreter();

}  // namespace engine::interp

#endif
