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
