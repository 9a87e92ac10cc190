// Packing a production: the script is compiled once to learn which files it
// reads, then the script and its #include files (never the #external ones,
// nor the standard include file) go with a version block into a container,
// which is compressed into one "CMOS" block.
//
// The packer compiles into the state block like a start and releases the
// compiled data again before it returns, in every path. Include names
// resolve from the current directory, as in the editor's information
// compiles; the script's path is stored as it is given.
#ifndef ORBELIN_ENGINE_LOADING_PRODUCTION_PACKER_H
#define ORBELIN_ENGINE_LOADING_PRODUCTION_PACKER_H

#include <cstdint>
#include <string>

#include "system/system.h"

namespace engine::host {

// The packed production in a block from AllocateMemory (the caller frees it
// with FreeMemory): the compressed block, or the container itself when it
// could not be compressed. {null, 0} on failure, and then PackerErrorText()
// holds the report line of the failure ("" when the script itself could not
// be loaded).
LoadedBuffer PackProduction(const char* scriptPath, uint32_t productionFlags);

// The report line of the last failed PackProduction; "" after a success.
const std::string& PackerErrorText();

// Packs the script and writes the production to outputPath through a
// temporary file beside it, so an existing file is replaced whole or not at
// all. False on failure, with the reason in PackerErrorText().
bool PackProductionToFile(const char* scriptPath, const char* outputPath, uint32_t productionFlags);

// Creates a file that did not exist, beside path: path + ".tmp", or, when
// that name is taken, path + ".<n>.tmp". Returns its name, or "" when none
// could be created. An existing file is never opened or truncated.
std::string CreateUniqueTemporaryFile(const std::string& path);

}  // namespace engine::host

#endif
