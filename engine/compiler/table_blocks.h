// Blocks for the compile's large tables: code buffer 0, the procedure table,
// the #define table and the string pool, made afresh for every compile and
// released with its compiled data.
//
// Through the heap, a compile after the first one gets back the blocks the
// last one freed, and the heap clears each such block whole: every page of
// it brought into memory, where a compile fills a few pages of each table
// (and a declarations-only compile none of buffer 0 or the string pool). Natively a table
// block is instead memory of its own, mapped zeroed by the system, whose
// pages come in only as the compile writes them. Elsewhere it is a zeroed
// block of the System library.
#ifndef ORBELIN_ENGINE_COMPILER_TABLE_BLOCKS_H
#define ORBELIN_ENGINE_COMPILER_TABLE_BLOCKS_H

#include <cstdint>

namespace engine::compiler {

// A zeroed block of sizeBytes; raises code 1 when there is no memory.
void* AllocateTableBlock(int32_t sizeBytes);

// Releases a block of AllocateTableBlock, or one of AllocateOrRaise (a
// table a host or a test put in place); null is ignored.
void FreeTableBlock(void* block);

}  // namespace engine::compiler

#endif
