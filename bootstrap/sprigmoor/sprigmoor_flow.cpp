/*
 * Finds the editor through its stored install folder and starts it with this program's own
 * arguments. When it is missing, the user is asked, the package is downloaded and installed, and
 * the lookup runs again before the start. Everything outside comes in through InstallServices, so
 * the flow itself makes no system calls.
 */
#include "bootstrap/sprigmoor/sprigmoor_flow.h"

namespace bootstrap {

namespace {

constexpr std::string_view kEditorProgram = "OrbelinEditor.exe";
constexpr std::string_view kInstallQuestion =
    "Orbelin Editor is not Currently install on your computer. \n        Would you like to download and "
    "install it ?";
constexpr std::string_view kCannotStartEditor = "Error cannot execute Orbelin Editor";

}  // namespace

std::optional<std::string> InstalledEditor(base::SettingsStore& settings, base::FileSystem& files) {
    // An empty folder would make the editor a bare name, found wherever the
    // system looks first.
    const std::string folder = ReadText(settings, kEditorKey, "InstallPath");
    if (folder.empty()) return std::nullopt;
    std::string program = JoinPath(folder, kEditorProgram);
    // A setting left behind by a removed editor counts as not installed.
    if (!files.IsFile(program)) return std::nullopt;
    return program;
}

int RunSprigmoor(InstallServices& s) {
    std::optional<std::string> editor = InstalledEditor(s.settings, s.files);
    if (!editor) {
        if (!s.ui.Ask(kInstallQuestion, "Warning", Box::kWarningYesNo)) return 0;
        switch (DownloadAndInstall(s, kEditorPackage)) {
            case InstallOutcome::kFailed:
                return 1;
            case InstallOutcome::kUserStopped:
                return 0;
            case InstallOutcome::kInstalled:
                break;
        }
        // Looked up afresh, because a finished installation does not prove that the setting and
        // the file are there.
        editor = InstalledEditor(s.settings, s.files);
        if (!editor) {
            s.ui.Tell(kCannotStartEditor, "ERROR", Box::kError);
            return 1;
        }
    }
    // The quotes keep a path with spaces, such as "C:\Program Files\...", together as the first
    // argument.
    const std::string commandLine =
        "\"" + *editor + "\" " + std::string(ArgumentsAfterProgram(s.host.CommandLine()));
    if (!s.host.StartProgram(*editor, commandLine, {})) {
        s.ui.Tell(kCannotStartEditor, "ERROR", Box::kError);
        return 1;
    }
    return 0;
}

}  // namespace bootstrap
