// The user's external tools: their entries at the end of the Tools menu and
// the starting of a tool's program with the current page's file. The
// program is started directly (never through a command shell), its path
// quoted on the command line, so no name or file can turn into a command.
#ifndef ORBELIN_EDITOR_SHELL_EXTERNAL_TOOLS_H
#define ORBELIN_EDITOR_SHELL_EXTERNAL_TOOLS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "base/status.h"
#include "ui/model/menu_model.h"

namespace shell {

// The tool names and commands of the editor ini, index for index.
struct ExternalTools {
    std::vector<std::string> names;
    std::vector<std::string> commands;
};

// Rebuilds the tools' part of the Tools menu: from the first "-" item on
// (unless it is the first item) everything is removed; then, when there are
// tools, a separator and one item per tool (caption its name, tag its
// index) whose click reports the tag.
void UpdateExternalMenu(ui::MenuItem& toolsMenu, const ExternalTools& tools,
                        const std::function<void(int tag)>& onToolClick);

// Starts the tool's program with the file as its one argument (an empty
// file gives the argument ""), so its command line is the quoted program,
// a blank and the quoted file. A program that is not there, or that cannot
// be started, gives an error naming the tool and the program.
base::Status StartExternalTool(base::ProcessRunner& runner, base::FileSystem& files, std::string_view toolName,
                               std::string_view command, std::string_view file);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_EXTERNAL_TOOLS_H
