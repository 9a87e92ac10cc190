// Paths of script files as the editor compares them with the names the
// engine reports: Windows paths, letters without case, "\" or "/" alike.
#ifndef ORBELIN_EDITOR_SHELL_SCRIPT_PATHS_H
#define ORBELIN_EDITOR_SHELL_SCRIPT_PATHS_H

#include <string>
#include <string_view>

namespace shell {

// The path up to and including its last "\" (or "/"); empty when it has none.
std::string FolderPart(std::string_view path);
// The path after its last "\" (or "/").
std::string_view NamePart(std::string_view path);
// A drive ("c:...") or a root ("\..." or "\\server\...") starts the path.
bool IsAbsolutePath(std::string_view path);
// The path as a key for comparison: letters folded, one separator, "." and
// ".." segments resolved.
std::string PathKey(std::string_view path);
// Two paths name the same file.
bool SamePath(std::string_view a, std::string_view b);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SCRIPT_PATHS_H
