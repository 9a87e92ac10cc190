/* The version block of a production and the production flags.
 *
 * A production is a script packed with the files it includes into one
 * container file. Its "VER2" block (or "VER1" in older productions) names the
 * script to run and carries the production flags, which EXEGetScriptInfo
 * hands to a player and EngineState.productionFlags keeps while it runs.
 */
#ifndef ORBELIN_ENGINE_ABI_PRODUCTION_H
#define ORBELIN_ENGINE_ABI_PRODUCTION_H

#include "engine/abi/engine_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Production flags: VersionBlock.flags and EngineState.productionFlags. */
enum PqProductionFlags {
    /* Keep the source text in memory after compiling; offer "Edit With
     * Orbelin Editor" and "View sources" in the viewer's context menu. */
    kPqProductionKeepsSource = 0x10000,
    kPqProductionForPlayer = 0x20000, /* not read by the engine; for the player */
    kPqProductionShowsMenu = 0x40000, /* show the viewer's context menu */
    kPqPlainScriptFlags = kPqProductionKeepsSource
};

/* The block as it lies in the file: 280 bytes, little-endian, no pointers.
 * Readers and writers still go field by field; the size is a fact of the
 * format (a block of any other size is not a version block). */
typedef struct VersionBlock {
    char requiredViewer[8]; /* viewer version the production needs ("1.71"), at most 7 characters */
    char engineVersion[8];  /* "4.50" */
    char scriptPath[260];   /* the script's path as packed; its name inside the archive */
    uint32_t flags;         /* PqProductionFlags */
} VersionBlock;
static_assert(sizeof(VersionBlock) == 280, "VersionBlock is a file format record");
static_assert(offsetof(VersionBlock, requiredViewer) == 0, "VersionBlock is a file format record");
static_assert(offsetof(VersionBlock, engineVersion) == 8, "VersionBlock is a file format record");
static_assert(offsetof(VersionBlock, scriptPath) == 16, "VersionBlock is a file format record");
static_assert(offsetof(VersionBlock, flags) == 276, "VersionBlock is a file format record");

#ifdef __cplusplus
}
#endif

#endif /* ORBELIN_ENGINE_ABI_PRODUCTION_H */
