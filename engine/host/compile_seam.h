// What the host asks of the compiler and the interpreter. The host loads a
// script into the state block (sourceText, sourceLength, both file lists)
// and then calls these; they raise script errors like any engine code.
//
// The compiler (engine/compiler) answers the compiles, the statement
// table and the procedure lookup; node_place.cpp
// gives the place of a node; the built-in classes register themselves
// through RegisterBuiltInClasses.
#ifndef ORBELIN_ENGINE_HOST_COMPILE_SEAM_H
#define ORBELIN_ENGINE_HOST_COMPILE_SEAM_H

#include <cstdint>
#include <vector>

#include "engine/abi/engine_state.h"

namespace engine::host {

// The statement keyword table that statementKeywords points at.
const StatementKeyword* StatementKeywordTable();

// Sets up the compile part of the block, compiles the prelude and then
// sourceText, and leaves startNode and runEntry ready for a run. The host
// clears the source afterwards when the production does not keep it.
void CompileForRun();

// The editor's compile of sourceText: the declaration pass only, or, when
// declarationsOnly is false, the full compile that also fills stringPool.
// Included files are read from this machine only. The tables stay until the
// compiled data is released.
void CompileForInformation(bool declarationsOnly);

// Where a compiled statement lies: its file (null for the script itself)
// and its line counted from 0. Error reports ask it for the current node.
struct NodePlace {
    const char* fileName;
    int32_t lineIndex;
};
NodePlace PlaceOfNode(const ScriptNode* node);

// The script procedure of that name (ASCII case folded) that code outside
// the script may call, or null; it is called through its nativeStub.
const ProcedureEntry* FindScriptProcedure(const char* name);

// Gives up the parameter-procedure tables that callbacks declared in the
// program whose procedure table is program, for the caller to release with
// their entries. A callback's entry cannot own its table: assigning a
// procedure to the callback copies that procedure's entry over it.
std::vector<ProcedureEntry*> TakeCallbackParameterTables(const ProcedureEntry* program);

// Registers the engine's own script classes: number (with decode added to
// the class text by name), script, keyboard, time, orbelin and terminal.
void RegisterBuiltInClasses();

}  // namespace engine::host

#endif
