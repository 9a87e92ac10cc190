// The start-up launcher's texts and choices, and the first-start samples:
// the samples the installation lists are opened once per user, and only
// when one really opened is that remembered.
#ifndef ORBELIN_EDITOR_SHELL_LAUNCHER_H
#define ORBELIN_EDITOR_SHELL_LAUNCHER_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/settings_store.h"

namespace shell {

// The launcher's texts (locale section "Newpanel"), English.
constexpr std::string_view kLauncherSection = "Newpanel";
constexpr int kLauncherTextCount = 11;
extern const std::array<std::string_view, kLauncherTextCount> kLauncherTexts;

// The button each result belongs to; 0 closes without a choice.
enum LauncherChoice : uint8_t {
    kLauncherNone = 0,
    kLauncherNewScript = 1,
    kLauncherNewProject = 2,
    kLauncherProductionAssistant = 3,
    kLauncherAvoEditor = 4,
    kLauncherScriptHelp = 5,
    kLauncherEditorHelp = 6,
    kLauncherOpenExample = 7,
    kLauncherConfiguration = 8,
};

// What a choice does in the main window: a click on its main menu item of
// that name, or, for the new project (which has no item of its own), the
// projects' handler. Both empty for none.
struct LauncherCommand {
    std::string_view menuItem;
    std::string_view handler;
};
LauncherCommand CommandForChoice(uint8_t choice);

// The value under kEditorKey that remembers the samples were shown.
constexpr std::string_view kShowSamplesValue = "ShowSamples";

// The samples to open at a first start: editorFolder + "BasicSamples\" +
// each value of the keys "1", "2", ... of the section "Samples" of its
// "FirstSamples.ini", up to the first empty one. None when the folder or
// the editor's own ini is missing.
std::vector<std::string> FirstSamplePaths(base::FileSystem& fs, const std::string& editorFolder);

// Opens the first-start samples through load (true when a page opened)
// unless they were shown before; remembers them as shown only once one
// sample really opened, so a start that opened none tries again. Says
// whether one opened.
bool OpenFirstSamples(base::SettingsStore& settings, base::FileSystem& fs, const std::string& editorFolder,
                      const std::function<bool(const std::string& path)>& load);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_LAUNCHER_H
