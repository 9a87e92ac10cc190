// The command line of "Edit With Orbelin Editor": the viewer's editor
// bootstrap, which finds (or offers to install) the editor and hands it the
// saved script.
#ifndef ORBELIN_ENGINE_VIEWER_EDIT_WITH_H
#define ORBELIN_ENGINE_VIEWER_EDIT_WITH_H

#include <string>
#include <string_view>

namespace viewer {

// "\"<installPath>\system\Sprigmoor.exe\" \"<savedPath>\"": both quoted, so
// folders with blanks stay one argument each.
std::string EditorCommandLine(std::string_view installPath, std::string_view savedPath);

}  // namespace viewer

#endif
