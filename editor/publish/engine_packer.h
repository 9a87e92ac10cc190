// The editor's packing of a script for publishing: the engine's packer
// writes the packed production with the production flags the publishing
// flag word gives. The engine is reached through the one entry point the
// caller hands over, so the editor passes the library it has loaded and
// the tests the engine they link.
#ifndef ORBELIN_EDITOR_PUBLISH_ENGINE_PACKER_H
#define ORBELIN_EDITOR_PUBLISH_ENGINE_PACKER_H

#include <cstdint>
#include <string>

#include "base/status.h"

namespace publish {

// StudioPackProduction: 1 on success, otherwise the error text filled in.
using PackProductionEntry = int32_t (*)(const char* scriptPath, const char* outputPath, uint32_t productionFlags,
                                        char* errorText, int32_t errorTextSize);

// Packs with the script's folder as the current directory, where the
// engine resolves include names, and puts the previous one back.
base::Status PackScriptWithEngine(PackProductionEntry pack, const std::string& scriptPath,
                                  const std::string& outputPath, uint16_t publishFlags);

}  // namespace publish

#endif
