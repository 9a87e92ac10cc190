// The viewer's windows where there are none: the native build shows
// nothing, answers every question "no" and cancels the save dialog.
#include "engine/core/engine_core.h"
#include "engine/loading/viewer_seam.h"
#include "engine/viewer/viewer_platform.h"

namespace viewer {

bool IsHeadless() {
    return true;
}

std::unique_ptr<Progress> OpenProgressWindow() {
    return std::make_unique<NoProgress>();
}

void ShowSourceWindow(EngineState*) {}

std::optional<std::string> AskSaveFolder(const std::string&) {
    return std::nullopt;
}

bool StartProgram(const std::string&) {
    return false;
}

void ShowError(const std::string& text) {
    engine::Print(("    - " + text + " \r\n").c_str());
}

}  // namespace viewer

namespace engine::host {

bool AskToUpdateViewer(const std::string&) {
    return false;
}

void ShowScriptErrorInWindow(const std::string&) {}

void CloseViewerWindows() {}

}  // namespace engine::host
