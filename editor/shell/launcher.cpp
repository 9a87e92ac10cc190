/*
 * Turns a launcher choice into a main menu item or handler name, and opens the sample files of a
 * first start. For the samples, the settings are asked first whether they were shown; if not, the
 * paths are read from the installation's list and passed one by one to the caller's load function.
 * The marker is written last, after the loads, because it depends on their outcome.
 */
#include "editor/shell/launcher.h"

#include "editor/shell/prefs_record.h"
#include "ui/model/ini_file.h"

namespace shell {
namespace {

// Folds the letters A to Z only; other bytes must match exactly. "SHOWSAMPLES" equals
// "ShowSamples", while a name of another length fails at once.
bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// The order is a contract: the launcher window picks texts by position, such as 0 for its title, 7
// for "CLOSE" and 8 for the box.
const std::array<std::string_view, kLauncherTextCount> kLauncherTexts = {
    "Wizard",      "New script", "New project", "Production Assistant", "AVO Editor",           "Orbelin Script help",
    "Editor help", "CLOSE",      "Open on startup", "Open example",     "Editor configuration",
};

LauncherCommand CommandForChoice(uint8_t choice) {
    switch (choice) {
    case kLauncherNewScript: return {"Nouveau1", {}};
    case kLauncherNewProject: return {{}, "New1Click"};
    // The first two items of the Tools menu.
    case kLauncherProductionAssistant: return {"InternalPlugin1", {}};
    case kLauncherAvoEditor: return {"InternalPlugin2", {}};
    case kLauncherScriptHelp: return {"Help2", {}};
    case kLauncherEditorHelp: return {"Help3", {}};
    case kLauncherOpenExample: return {"example1", {}};
    case kLauncherConfiguration: return {"Global1", {}};
    // Covers 0 and any number without a button; both names stay empty.
    default: return {};
    }
}

std::vector<std::string> FirstSamplePaths(base::FileSystem& fs, const std::string& editorFolder) {
    std::vector<std::string> paths;
    // The folder name is joined without adding a separator, so editorFolder must already end in
    // one.
    const std::string samples = editorFolder + "BasicSamples\\";
    if (!fs.IsFolder(samples) || !fs.IsFile(editorFolder + "orbelin-ed.ini")) return paths;
    base::Result<ui::IniFile> list = ui::IniFile::Load(fs, samples + "FirstSamples.ini");
    if (!list.IsOk()) return paths;
    // Keys must run without a gap: with "1", "2" and "4" filled, reading stops at the empty "3"
    // and two paths result.
    for (int key = 1;; ++key) {
        std::string value = list.Value().ReadString("Samples", std::to_string(key));
        if (value.size() > 511) value.resize(511);
        if (value.empty()) break;
        paths.push_back(samples + value);
    }
    return paths;
}

bool OpenFirstSamples(base::SettingsStore& settings, base::FileSystem& fs, const std::string& editorFolder,
                      const std::function<bool(const std::string& path)>& load) {
    const base::Result<std::vector<std::string>> names = settings.ValueNames(kEditorKey);
    // A failed read of the names counts as not shown yet, so the samples are still tried.
    if (names.IsOk()) {
        // The name's presence decides, not its value: even a stored 0 keeps the samples closed.
        for (const std::string& name : names.Value()) {
            // Value names of the registry match without regard to case.
            if (SameNameNoCase(name, kShowSamplesValue)) return false;
        }
    }
    bool opened = false;
    for (const std::string& path : FirstSamplePaths(fs, editorFolder)) {
        // One failed load does not stop the rest; a single success is enough to set opened.
        if (load(path)) opened = true;
    }
    // The write's result is ignored, so if it fails the samples may open again at the next start.
    if (opened) (void)settings.WriteInteger(kEditorKey, kShowSamplesValue, 1);
    return opened;
}

}  // namespace shell
