// "Save on disk": which files of the running production go where, and the
// save itself. A production's files are the files compiled for it (the
// file-name list of the state block) and every file read through the
// System library's cache while it ran; each is written under its path
// relative to the server it came from or to the script's folder.
#ifndef ORBELIN_ENGINE_VIEWER_SAVE_PLAN_H
#define ORBELIN_ENGINE_VIEWER_SAVE_PLAN_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/abi/engine_state.h"
#include "engine/viewer/progress.h"

namespace viewer {

// A record of the state block's file-name list. source is the text kept
// for the file, or null once it was released.
struct CompiledFile {
    std::string name;
    uint8_t flags = 0;
    const char* source = nullptr;
};

// The records of s.fileTable in order.
std::vector<CompiledFile> CompiledFiles(const EngineState& s);

// The files of the source view's "File Included" menu: the compiled files
// less the standard include file "orbelin.pqi" and compressed blocks.
std::vector<CompiledFile> ViewableFiles(const EngineState& s);

// name without base (letters without case, "\" and "/" alike) and the
// separator that follows it; name unchanged when it does not begin with
// base or base is empty.
std::string RelativeName(std::string_view name, std::string_view base);

struct PlannedFile {
    std::string name;          // what to load
    std::string relativePath;  // where it goes below the chosen folder
    bool isSource = false;     // a compiled file, loaded without being recorded in the cache's list
    int32_t accessIndex = -1;  // the name's place in the access list; -1 for a compiled file
    bool operator==(const PlannedFile&) const = default;
};

// The files to save, in order: with productionFlags 0x10000 every compiled
// file but "orbelin.pqi", relative to the first compiled file's folder;
// then each accessed name but "orbelin.pqi" and "system.dat" (and, without
// 0x10000, the script files "pq", "pqm" and "pqi"), relative to serverBase
// when it is not empty, else to the script's folder.
std::vector<PlannedFile> PlanSave(const std::vector<std::string>& compiledNames,
                                  const std::vector<std::string>& accessedNames, uint32_t productionFlags,
                                  std::string_view serverBase);

struct SaveReport {
    std::string firstWritten;          // the full path of the first file written
    std::vector<std::string> written;  // relative paths
    // Relative paths that would leave the chosen folder ("..", an absolute
    // path, a drive): never written.
    std::vector<std::string> refused;
    std::vector<std::string> unreadable;  // loaded neither from the server nor from the cache
    std::vector<std::string> failed;      // the folder or the file could not be written
};

// Where the save loads a file from besides the cache: the Internet
// library's server for a production played from one.
using ServerLoad = bool (*)(const char* name, std::string& bytes);

// Saves the production's files into folder as PlanSave lays them out,
// never outside it. Reads the cache's access list as it stands; does
// nothing when it is empty.
SaveReport SaveProductionInto(const EngineState& s, const std::string& folder, std::string_view serverBase,
                              ServerLoad serverLoad, Progress& progress);

}  // namespace viewer

#endif
