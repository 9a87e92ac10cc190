/* The public headers compile as C: plug-ins and hosts may be written in it. */
#include "engine/abi/engine_exports.h"
#include "engine/abi/engine_state.h"
#include "engine/abi/engine_types.h"
#include "engine/abi/error_lines.h"
#include "engine/abi/plugin_api.h"
#include "engine/abi/production.h"

static PqWord Version(const PqWord* args) {
    (void)args;
    return kPqEngineVersion;
}

static const InstructionDef kRows[] = {
    {"version.get", 0, 0, 0, "", kPqInstructionFunction, kPqTypeInteger, Version},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

/* Referenced so the row table is not an unused static. */
const InstructionDef* AbiCCompatRows(void);
const InstructionDef* AbiCCompatRows(void) {
    return kRows;
}

/* A host written in C reads a variable findVariable returned. */
int32_t AbiCCompatNumber(const EngineState* state, const char* name);
int32_t AbiCCompatNumber(const EngineState* state, const char* name) {
    const VariableEntry* variable = state->findVariable(name, state->globalBlocks, kPqVariableNumber, 0);
    return variable != 0 ? (int32_t)variable->value : 0;
}
