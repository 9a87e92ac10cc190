// Reading a production: a script packed with the files it includes into one
// container file (plain, or compressed into one "CMOS" block). Its version
// block names the script to run and carries the production flags.
#ifndef ORBELIN_ENGINE_LOADING_PRODUCTION_READER_H
#define ORBELIN_ENGINE_LOADING_PRODUCTION_READER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "system/system.h"

namespace engine::host {

// The archive of the production at path, or null when the file is neither a
// container nor a compressed container. An "http://" or "https://" path is
// loaded with NetworkFileLoad, which makes the production's folder on the
// server the base address. damaged (when given) tells a file that looks like
// a production ("CMOS" or the list id at its start) but cannot be opened
// from one that is a plain script.
PqArchive* OpenProduction(const char* path, bool* damaged = nullptr);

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
// A damaged production raises error 47 with a text that says so.
void ReadProductionOfScript();

// Whether the program at programPath is the installed viewer's player: its
// folder is installPath + "\system\", with letters compared without case and
// "\" and "/" alike.
bool IsInstalledViewerProgram(std::string_view installPath, std::string_view programPath);

// What the viewer-version check needs of the world; the defaults are the
// running program, the viewer's question box and the end of the program.
struct ViewerCheckHost {
    std::string programPath;
    std::function<bool(const std::string& question)> ask;
    std::function<void(int32_t code)> exitProgram;
};
ViewerCheckHost RunningViewerCheckHost();

// Asks to update the viewer when the program is the installed viewer's
// player and requiredViewer ranks above the installed "Version" (compared as
// text). On yes it starts "Vantry.exe" of the viewer's system folder from
// that folder and ends the program; when the updater cannot be started,
// loading goes on in the folder it was in.
void CheckViewerVersion(const std::string& requiredViewer, const ViewerCheckHost& host);

// The question the viewer asks when a production needs a newer viewer.
std::string ViewerUpdateQuestion(const std::string& requiredViewer, const std::string& installedViewer);

}  // namespace engine::host

#endif
