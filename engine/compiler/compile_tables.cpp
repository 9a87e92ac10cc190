#include "engine/compiler/compiler.h"

#include <vector>

#include "engine/compiler/code_buffers.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/table_blocks.h"
#include "engine/core/compile_part.h"
#include "engine/core/engine_core.h"
#include "engine/core/variable_records.h"
#include "system/system.h"

namespace engine::compiler {

namespace {

void ReleaseProcedure(ProcedureEntry& procedure);

// A table of parameter procedures with what each of them owns.
void ReleaseParameterProcedures(ProcedureEntry* parameters) {
    for (int32_t i = 0; i < kPqMaxParameters && parameters[i].name[0] != '\0'; ++i) {
        ReleaseProcedure(parameters[i]);
    }
    FreeBlock(parameters);
}

// Frees a procedure's own tables; a callback entry only refers to another
// procedure's, so it owns nothing. Parameter procedures may declare
// parameter procedures of their own, whose tables go with them.
void ReleaseProcedure(ProcedureEntry& procedure) {
    if ((procedure.flags & kPqProcedureCallback) != 0) return;
    for (VariableEntry*& block : procedure.variableBlocks) {
        if (block != nullptr) ReleaseVariableBlock(block);
        block = nullptr;
    }
    FreeBlock(procedure.labels);
    procedure.labels = nullptr;
    if (ProcedureEntry* parameters = procedure.parameterProcedures) {
        ReleaseParameterProcedures(parameters);
        procedure.parameterProcedures = nullptr;
    }
}

void ReleaseProcedureTable() {
    EngineState& s = State();
    // Whether or not a procedure was assigned to them, the callbacks' own
    // parameter procedures are kept by the compiler.
    for (ProcedureEntry* parameters : TakeCallbackParameterTables(s.procedures)) {
        ReleaseParameterProcedures(parameters);
    }
    if (s.procedures != nullptr) {
        for (int32_t i = 0; i < s.procedureCapacity && s.procedures[i].name[0] != '\0'; ++i) {
            ReleaseProcedure(s.procedures[i]);
        }
    }
    FreeTableBlock(s.procedures);
    s.procedures = nullptr;
    s.reserved0 = 0;
}

}  // namespace

void ReleaseCompileTables() {
    EngineState& s = State();
    for (VariableEntry*& block : s.globalBlocks) {
        if (block != nullptr) ReleaseVariableBlock(block);
        block = nullptr;
    }
    ReleaseProcedureTable();

    ReleaseCodeBuffers(s);
    FreeBlock(s.mainLabels);
    FreeTableBlock(s.defines);
    FreeTableBlock(s.stringPool);
    // The compiler grows the output text with the System library's blocks.
    FreeMemory(s.outputText);
    ClearCompileTables(s);
}

}  // namespace engine::compiler
