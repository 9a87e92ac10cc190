// The runtime side of a script variable: the flags of its record, the size
// of the tables records live in, the cell and text a new string variable
// starts with, and the release of a block of records with what they own.
// The compiler makes the records and the interpreter reads and writes them,
// so both find them here.
#ifndef ORBELIN_ENGINE_CORE_VARIABLE_RECORDS_H
#define ORBELIN_ENGINE_CORE_VARIABLE_RECORDS_H

#include <cstdint>

#include "engine/abi/engine_state.h"

namespace engine {

// The record's flags (PqVariableFlags of the public header), by their
// names inside the engine.
enum VariableFlags : uint32_t {
    kVariableNumber = kPqVariableNumber,
    kVariableString = kPqVariableString,
    kVariableObject = kPqVariableObject,
    kVariableFloat = kPqVariableFloat,
    kVariableTypeMask = kPqVariableTypeMask,
    kVariableFilePrivate = kPqVariableFilePrivate,  // visible only while scopeNumber is the current one
    kVariableKept = kPqVariableKept,                // declared private: keeps its value between calls
    kVariableLocal = kPqVariableLocal,              // local or parameter
    kVariableArray = static_cast<uint32_t>(kPqVariableArray),
};

constexpr int32_t kVariablesPerBlock = 128;
constexpr int32_t kVariableBlockCount = 10;
constexpr int32_t kMaxVariableNameLength = 30;
constexpr int32_t kNewStringCellLength = 256;
constexpr int32_t kNewStringTextBytes = 1024;

// A new block of kVariablesPerBlock records, none of them cleared (a table
// ends at its first nameless record: the caller clears what it uses). Raises
// 1 when no memory is left.
VariableEntry* AllocateVariableBlock();

// Frees one variable block with the texts and arrays its variables own; the
// block may come from AllocateVariableBlock or be a System-library block.
void ReleaseVariableBlock(VariableEntry* block);

}  // namespace engine

#endif
