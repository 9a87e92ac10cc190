// Script variables as the compiler sees them: the tables they live in (the global
// table of the state block and one table per procedure, each up to ten
// blocks of 128 records), lookup with the rules of file-private and module
// variables, creation, and the local and private declarations.
#ifndef ORBELIN_ENGINE_COMPILER_VARIABLES_H
#define ORBELIN_ENGINE_COMPILER_VARIABLES_H

#include <cstdint>
#include <string_view>

#include "engine/abi/engine_state.h"
#include "engine/core/variable_records.h"

namespace engine::compiler {

enum VariableError : int32_t {
    kErrorBadVariableName = 36,
    kErrorLocalOutsideProcedure = 38,
    kErrorLocalAndPrivate = 65,
};

// One table: its block pointers and its count.
struct VariableTable {
    VariableEntry** blocks;
    int32_t* count;
};
VariableTable GlobalVariables();
VariableTable ProcedureVariables(ProcedureEntry& procedure);

// The variable of this name (letters folded) whose flags hold every type
// bit of type (masked with kVariableTypeMask) and that is visible: a
// file-private one only while its scope number is the current one, a public
// one of the global table not while a module is compiled. Only the given
// table is searched; the first match in block order wins.
VariableEntry* FindVariable(std::string_view name, VariableTable table, uint32_t type);

// The host's findVariable: the same search in blocks (globalBlocks for a
// global), with name NUL-terminated.
VariableEntry* FindVariableForHost(const char* name, VariableEntry* const* blocks, uint32_t typeMask,
                                   PqWord spare);

// A new variable in the first free record of the table (a new block when
// all are full; code 1 past ten blocks). A string variable gets its cell
// and text block; one made in the global table while a module is compiled
// is private to the module's file.
VariableEntry& CreateVariable(std::string_view name, uint32_t type, VariableTable table);

// Reads a name at text + position (name characters, at most 30; 36 for an
// empty or longer one), finds it in the table or creates it, and moves
// position past the name.
VariableEntry& DeclareVariable(const char* text, int32_t& position, uint32_t type, VariableTable table);

// A variable written with its sigil where a statement or expression uses
// it: inside a procedure its own variable of the name when it has one,
// otherwise the global one, made when missing.
VariableEntry& UseVariable(const char* text, int32_t& position, uint32_t type);

// The items of local(...) and private(...): sigil and name, separated by
// ","; position moves past the last item. local needs a procedure (38);
// local of a kept variable and private of a local one raise 65; private
// outside a procedure makes a global variable private to the file.
void DeclareLocalItems(const char* text, int32_t& position);
void DeclarePrivateItems(const char* text, int32_t& position);

// The type flag of a sigil ("%", "!", "$", "@"), or 0.
uint32_t TypeOfSigil(char sigil);

}  // namespace engine::compiler

#endif
