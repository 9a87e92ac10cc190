/*
 * Builds the quoted command line that starts the editor under installPath with the saved script.
 */
#include "engine/viewer/edit_with.h"

namespace viewer {

std::string EditorCommandLine(std::string_view installPath, std::string_view savedPath) {
    std::string line = "\"";
    line += installPath;
    line += "\\system\\Sprigmoor.exe\" \"";
    line += savedPath;
    line += '"';
    return line;
}

}  // namespace viewer
