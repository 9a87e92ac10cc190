// The services the main window lends the publishing wizard: the string
// literals of a script as the engine's full compile collects them, the file
// (the script or one it includes) that holds a text, and the packed form of
// a script written by the engine's packer.
#ifndef ORBELIN_EDITOR_SHELL_PUBLISH_SERVICES_H
#define ORBELIN_EDITOR_SHELL_PUBLISH_SERVICES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "engine/abi/engine_state.h"

namespace shell {

// The engine's full information compile.
struct FullCompileEntries {
    const EngineState* engine = nullptr;
    int32_t (*update)(const char* fileName, const char* scriptText, int32_t flags) = nullptr;
    int32_t (*endUpdate)() = nullptr;
    // Makes folder the current directory, where the engine looks for the
    // script's includes.
    std::function<bool(const std::string& folder)> setFolder;
};

// Every string literal of the script at scriptPath, in the order the
// compiler met them (includes included). nullopt, when the file cannot be
// read, so the caller keeps its list as it was. A script error ends the
// collection where the compile stopped.
std::optional<std::vector<std::string>> ScriptStrings(base::FileSystem& fs, const FullCompileEntries& entries,
                                                      const std::string& scriptPath);

// The quoted file name of an "#include" line (any case), empty when the
// line has fewer than two double quotes; nullopt for any other line.
std::optional<std::string> IncludeName(std::string_view line);

// The script's file name, then every file its "#include" lines name, and
// theirs in turn, depth first in line order, each once (names compared
// without case). Names are read from the script's folder, as the engine
// resolves them from there; a name whose file is missing adds nothing more.
std::vector<std::string> IncludeFileList(base::FileSystem& fs, const std::string& scriptPath);

// The path of the first file of IncludeFileList whose lines hold text
// (letters without case); nullopt when none does.
std::optional<std::string> FindFileHoldingText(base::FileSystem& fs, const std::string& scriptPath,
                                               std::string_view text);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PUBLISH_SERVICES_H
