// Placeholder until procedure calls are written.
#include "engine/interp/procedure_call.h"

#include "engine/core/engine_core.h"

namespace engine::interp {

PqWord CallProcedureCells(ProcedureEntry&, const OperandCell*&) {
    RaiseError(kErrorUnknownStatement);
}

PqWord NativeProcedureEntry(const PqScriptProc*, const PqWord*) {
    RaiseError(kErrorUnknownStatement);
}

void InstallInterpreter() {}

}  // namespace engine::interp
