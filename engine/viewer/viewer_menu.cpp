/*
 * Adds the viewer's entries to the player's context menu and carries them out. Each entry is
 * registered with the engine state's address, which comes back as the void pointer of its menu
 * function, so the state must live as long as the menu. Saving and editing share SaveWithDialog,
 * which leaves the saved path in g_savedPath for the editor's command line. The host functions at
 * the end pass the engine's calls on to this code.
 */
#include "engine/viewer/viewer_menu.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/core/engine_core.h"
#include "engine/loading/viewer_seam.h"
#include "engine/viewer/edit_with.h"
#include "engine/viewer/link_file.h"
#include "engine/viewer/save_plan.h"
#include "engine/viewer/viewer_network.h"
#include "engine/viewer/viewer_platform.h"
#include "system/system.h"
#include "video/video.h"

namespace viewer {

namespace {

std::string g_savedPath;

// The part after the last separator or drive colon: "c:\show\main.pq" and "c:main.pq" both give
// "main.pq". A name that ends in a separator gives "".
std::string FilePartOf(std::string_view name) {
    const size_t cut = name.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// size is the whole buffer handed to the library. The returned length cuts the text to fit, and
// zero or a negative result gives "".
std::string ConfigurationValue(const char* key, int32_t size) {
    std::string value(static_cast<size_t>(size), '\0');
    const int32_t length = GetConfigurationString(nullptr, key, value.data(), size);
    value.resize(static_cast<size_t>(length > 0 ? length : 0));
    return value;
}

void SaveWithDialog(EngineState& s) {
    VideoSetFullScreen(0);
    const std::vector<CompiledFile> files = CompiledFiles(s);
    const std::optional<std::string> folder =
        AskSaveFolder(files.empty() ? "" : FilePartOf(files.front().name));
    // A cancelled dialog returns before g_savedPath is touched and before a progress window opens.
    if (!folder) return;
    // Set before the save, so when no file gets written the path is still the chosen folder.
    g_savedPath = *folder;
    const std::unique_ptr<Progress> progress = OpenProgressWindow();
    const SaveReport report = SaveProductionInto(s, *folder, ServerBaseAddress(), LoadFromServer, *progress);
    if (!report.firstWritten.empty()) g_savedPath = report.firstWritten;
    if (!report.failed.empty()) {
        ShowError("Could not write " + std::to_string(report.failed.size()) +
                  " file(s), the first: " + report.failed.front());
    }
}

}  // namespace

void SetupContextMenu(EngineState* state) {
    const uint32_t flags = state->productionFlags;
    // The Video library takes a hide switch, so the flag is turned round: with it set, 0 is
    // passed. The entries below are added even when the menu is hidden.
    VideoSetContextMenuHide((flags & kFlagShowMenu) != 0 ? 0 : 1);
    if ((flags & kFlagKeepSource) != 0) {
        VideoAddContextMenu("Edit With Orbelin Editor", kVideoMenuEnabled, EditWithEditor, state);
        VideoAddContextMenu("View sources", kVideoMenuEnabled, ViewSources, state);
    }
    VideoAddContextMenu("Save on disk", kVideoMenuEnabled, SaveOnDisk, state);
}

// The menu functions are called from another library's message pump: no
// exception may leave them.
void ViewSources(void* state) {
    try {
        VideoSetFullScreen(0);
        ShowSourceWindow(static_cast<EngineState*>(state));
    } catch (...) {
    }
}

void SaveOnDisk(void* state) {
    try {
        SaveWithDialog(*static_cast<EngineState*>(state));
    } catch (...) {
    }
}

// Saves first, since the editor is started on the saved copy.
void EditWithEditor(void* state) {
    try {
        SaveWithDialog(*static_cast<EngineState*>(state));
        // A cancelled save leaves the path of the last one (or none).
        const std::string line =
            EditorCommandLine(ConfigurationValue("InstallPath", kPqMaxPath), g_savedPath);
        if (!StartProgram(line)) ShowError("Error cannot execute Orbelin Editor");
    } catch (...) {
    }
}

// The caller receives the block and has to release it. It is allocated before anything else, so
// without memory nothing is fetched and no progress window opens.
char* RunPql(const char* path, int32_t flag) {
    auto* result = static_cast<char*>(AllocateMemory(kLinkReadBytes));
    if (result == nullptr) return nullptr;
    const std::unique_ptr<Progress> progress = OpenProgressWindow();
    const std::string name = ResolveAndFetch(path, flag, *progress);
    // ResolveAndFetch keeps the name below the block's size; the bound
    // stays here too, since the block goes to another module.
    name.copy(result, std::min(name.size(), static_cast<size_t>(kLinkReadBytes - 1)));
    return result;
}

const std::string& SavedPath() {
    return g_savedPath;
}

}  // namespace viewer

namespace engine::host {

// The argument is not used; the flags are read from the state block, which must hold them before
// this call.
void SetUpViewerMenu(uint32_t) {
    viewer::SetupContextMenu(&State());
}

char* RunLinkFile(const char* path, int32_t flag) {
    return viewer::RunPql(path, flag);
}

}  // namespace engine::host
