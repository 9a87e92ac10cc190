// Placeholder until the run loop is written.
#include "engine/interp/run_loop.h"

#include "engine/core/engine_core.h"

namespace engine::interp {

PqWord g_returnRegister = 0;

namespace {

PqWord NotYet(ScriptNode*) {
    RaiseError(kErrorUnknownStatement);
}

}  // namespace

PqRunEntryFn RunRoutine(int32_t) {
    return NotYet;
}

NodeHandler OperationHandler(int32_t, Operation) {
    return nullptr;
}

NodeHandler DirectAssignmentHandler(DirectAssignment) {
    return nullptr;
}

Operation OperationOf(const ScriptNode*) {
    return Operation::Count;
}

void* TargetAddress(const OperandCell*&) {
    RaiseError(kErrorUnknownStatement);
}

}  // namespace engine::interp
