// The error script's class: __errorscript__.show prints the error through the
// print callback, where the player prints the script's output.
#include "engine/host/error_script_class.h"

#include <optional>

#include "engine/abi/error_lines.h"
#include "engine/abi/plugin_api.h"
#include "engine/core/engine_core.h"
#include "engine/loading/viewer_seam.h"
#include "engine/registry/registry.h"

namespace engine::host {
namespace {

// Where the output goes, and in the player window when there is one, so a
// player started from the desktop, whose output leads nowhere, shows it too.
void Show(const char* text) {
    std::string line = ErrorScriptShowLine(text != nullptr ? text : "");
    Print(line.c_str());
    line.resize(line.size() - 2);  // the box takes the line without its CR LF
    ShowScriptErrorInWindow(line);
}

const ClassDef kErrorScriptClass = {"__errorscript__", 0, 0, 0, nullptr, nullptr, nullptr};
const InstructionDef kShow = {
    "show", 0, 0, 0, "s", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<Show>};

}  // namespace

std::string ErrorScriptShowLine(std::string_view text) {
    if (const std::optional<pq::ScriptErrorParts> error = pq::ParseErrorScriptCommand(text)) {
        return pq::ErrorLine(error->file, error->lineNo, error->text);
    }
    std::string line(text);
    line += "\r\n";
    return line;
}

void RegisterErrorScriptClass() {
    const PluginHost* host = registry::Host();
    host->AddInstruction(host->AddClass(&kErrorScriptClass), &kShow);
}

}  // namespace engine::host
