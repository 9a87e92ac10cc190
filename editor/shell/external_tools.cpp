/*
 * Keeps the Tools menu in step with the user's tool list and starts a chosen tool. The two halves
 * meet only through the tag: a menu click reports the tool's index, and the caller passes that
 * tool's name and command to StartExternalTool. Failures come back as a status with a finished
 * message, so nothing is shown from here.
 */
#include "editor/shell/external_tools.h"

#include <algorithm>
#include <memory>

namespace shell {
namespace {

std::string ToolError(std::string_view toolName, std::string_view command, std::string_view reason) {
    std::string message = "The external tool \"";
    message += toolName;
    message += "\" cannot be started: ";
    message += reason;
    message += " (";
    message += command;
    message += ")";
    return message;
}

}  // namespace

void UpdateExternalMenu(ui::MenuItem& toolsMenu, const ExternalTools& tools,
                        const std::function<void(int tag)>& onToolClick) {
    for (size_t i = 0; i < toolsMenu.Count(); ++i) {
        if (!toolsMenu.At(i).IsSeparator()) continue;
        // A separator in first place has no built-in entries before it, so the search ends and
        // nothing is removed.
        if (i == 0) break;
        while (toolsMenu.Count() > i) toolsMenu.Remove(toolsMenu.At(toolsMenu.Count() - 1));
        break;
    }
    // The lists may differ in length: three names with two commands give two items, so no tag
    // points past either list.
    const size_t count = std::min(tools.names.size(), tools.commands.size());
    if (count == 0) return;
    toolsMenu.Add({.caption = "-"});
    for (size_t i = 0; i < count; ++i) {
        const int tag = static_cast<int>(i);
        // The handler keeps its own copy of the callback, because a click comes long after this
        // call has returned.
        toolsMenu.Add({.caption = tools.names[i], .tag = tag, .onClick = [onToolClick](ui::MenuItem& item) {
                           if (onToolClick) onToolClick(item.Tag());
                       }});
    }
}

base::Status StartExternalTool(base::ProcessRunner& runner, base::FileSystem& files, std::string_view toolName,
                               std::string_view command, std::string_view file) {
    // Tested before the file lookup so that an empty command gets its own reason.
    if (command.empty()) return base::Status::Error(ToolError(toolName, command, "it names no program"));
    if (!files.IsFile(command)) return base::Status::NotFound(ToolError(toolName, command, "the program is not there"));
    base::StartArgs args;
    args.program = std::string(command);
    args.arguments = {std::string(file)};
    base::Result<std::unique_ptr<base::ChildProcess>> child = runner.Start(args);
    if (!child) return base::Status::Error(ToolError(toolName, command, child.Message()));
    // The tool runs on by itself; the editor does not wait for it.
    return base::Status::Ok();
}

}  // namespace shell
