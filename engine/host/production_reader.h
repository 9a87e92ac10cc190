// Reading a production: a script packed with the files it includes into one
// container file (plain, or compressed into one "CMOS" block). Its version
// block names the script to run and carries the production flags.
#ifndef ORBELIN_ENGINE_HOST_PRODUCTION_READER_H
#define ORBELIN_ENGINE_HOST_PRODUCTION_READER_H

#include <cstdint>
#include <optional>
#include <string>

#include "system/system.h"

namespace engine::host {

// The archive of the production at path, or null when the file is neither a
// container nor a compressed container.
PqArchive* OpenProduction(const char* path);

// A version block as it lies in the file, decoded field by field.
struct ProductionVersion {
    std::string requiredViewer;
    std::string engineVersion;
    std::string scriptPath;
    uint32_t flags = 0;
};
inline constexpr int32_t kVersionBlockBytes = 280;

// The block blockId ("VER2" or "VER1") of the archive's form "FORM" when it
// is exactly kVersionBlockBytes long.
std::optional<ProductionVersion> ReadVersionBlock(PqArchive* archive, uint32_t blockId);

// The production flags of the production at path; 0 for a plain script or
// a production without a "VER2" block.
uint32_t ProductionFlagsOf(const char* path);

// While a script loads: opens scriptPath as a production and, when it is
// one, keeps it open in productionArchive and takes scriptPath and
// productionFlags from its version block (or names the archive's first
// script entry). Then checks the viewer version the production requires.
void ReadProductionOfScript();

// The question the viewer asks when a production needs a newer viewer.
std::string ViewerUpdateQuestion(const std::string& requiredViewer, const std::string& installedViewer);

}  // namespace engine::host

#endif
