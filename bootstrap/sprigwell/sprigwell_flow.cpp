#include "bootstrap/sprigwell/sprigwell_flow.h"

namespace bootstrap {

namespace {

constexpr std::string_view kInstallQuestion =
    "Orbelin Editor requires Orbelin Viewer 1.71 on your computer to work properly. \n"
    "                    Would you like to install it?";
constexpr std::string_view kEditorFile = "OrbelinEditor.dat";

// Puts the viewer's system folder on the search path the editor inherits
// and starts the editor file from this program's own folder only, so no
// file planted in a folder above is ever run.
int StartEditor(InstallServices& s, int code) {
    const std::optional<std::string> systemFolder = SuitableViewer(s.settings, s.files);
    if (!systemFolder) return code;
    const std::string path = s.host.Environment("Path").value_or("");
    if (!s.host.SetEnvironment("Path", path + ";" + *systemFolder)) return 1;
    const std::string folder = s.host.ProgramFolder();
    if (!s.host.StartProgram(folder + std::string(kEditorFile), s.host.CommandLine(), folder)) return 1;
    return code;
}

}  // namespace

std::optional<std::string> SuitableViewer(base::SettingsStore& settings, base::FileSystem& files) {
    const std::string folder = ReadText(settings, kViewerKey, "InstallPath");
    const std::string version = ReadText(settings, kViewerKey, "Version");
    // Versions compare as text, as they always have: "1.8" is newer than
    // "1.71", and "1.7" older.
    if (folder.empty() || version.compare(kLeastViewerVersion) < 0) return std::nullopt;
    std::string systemFolder = JoinPath(folder, "system\\");
    if (!files.IsFile(systemFolder + "orbelin.exe")) return std::nullopt;
    return systemFolder;
}

int RunSprigwell(InstallServices& s) {
    if (SuitableViewer(s.settings, s.files)) return StartEditor(s, 0);
    if (!s.ui.Ask(kInstallQuestion, "Orbelin Editor Error", Box::kErrorYesNo)) return 0;
    const InstallOutcome outcome = DownloadAndInstall(s, kViewerPackage);
    return StartEditor(s, outcome == InstallOutcome::kFailed ? 1 : 0);
}

}  // namespace bootstrap
