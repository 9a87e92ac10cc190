/*
 * Runs the engine's packer from the script's folder and turns its return code and error text into
 * a status.
 */
#include "editor/publish/engine_packer.h"

#include "editor/publish/publish_plan.h"
#include "system/system.h"

namespace publish {

base::Status PackScriptWithEngine(PackProductionEntry pack, const std::string& scriptPath,
                                  const std::string& outputPath, uint16_t publishFlags) {
    if (pack == nullptr) return base::Status::Error("the script engine offers no packer");
    char previous[kPqMaxPath] = {};
    const bool hadFolder = GetDirectory(previous, kPqMaxPath) != 0;
    const std::string folder(FolderOf(scriptPath));
    // A script path without a folder leaves the current directory alone.
    if (!folder.empty() && SetDirectory(folder.c_str()) == 0)
        return base::Status::Error(folder + ": cannot make it the current folder");
    // Zeroed so that a packer which fails without writing a text is recognised below by the empty
    // first character.
    char report[1024] = {};
    const int32_t packed = pack(scriptPath.c_str(), outputPath.c_str(), ProductionFlagsOf(publishFlags), report,
                                static_cast<int32_t>(sizeof report));
    // Restored before the result is looked at, so success and failure both pass through here.
    if (hadFolder) static_cast<void>(SetDirectory(previous));
    if (packed == 1) return base::Status::Ok();
    if (report[0] == '\0') return base::Status::Error(scriptPath + ": the script could not be packed");
    return base::Status::Error(report);
}

}  // namespace publish
