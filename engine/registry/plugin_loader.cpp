// Loads the engine plug-ins: every "*.PQO" library of the "stdplugs" folder
// beside the program (or, when there is none, in the viewer's system folder),
// in the order the folder search delivers them. Each is bound by its three
// entries and handed the services table; all stay loaded until close.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"
#include "engine/support/support.h"
#include "system/system.h"

namespace engine::registry {
namespace {

constexpr int32_t kPluginTableGrowth = 4;
constexpr char kPluginFolder[] = "\\stdplugs\\";
constexpr char kPluginPattern[] = "*.PQO";
constexpr int32_t kLineSize = kPqPathSize + 64;

// The table of LoadedPlugin records beside the state block.
LoadedPlugin* plugins = nullptr;
int32_t pluginCount = 0;
int32_t pluginCapacity = 0;

// The parts one after the other into buffer (size bytes with the NUL);
// false when they do not fit, so no cut path or line is ever used.
bool JoinText(char* buffer, int32_t size, std::initializer_list<const char*> parts) {
    int32_t length = 0;
    for (const char* part : parts) {
        const int32_t partLength = support::TextLength(part);
        if (int64_t{length} + partLength >= size) return false;
        std::memcpy(buffer + length, part, static_cast<size_t>(partLength));
        length += partLength;
    }
    buffer[length] = '\0';
    return true;
}

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// The current directory as it was, put back however the loading ends.
class CurrentDirectoryKeeper {
public:
    CurrentDirectoryKeeper() { kept_ = GetDirectory(folder_, kPqPathSize) > 0; }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;
    ~CurrentDirectoryKeeper() {
        if (kept_) SetDirectory(folder_);
    }

private:
    char folder_[kPqPathSize] = {};
    bool kept_ = false;
};

// A folder search, closed however the loading ends.
class FolderSearch {
public:
    FolderSearch() = default;
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    ~FolderSearch() { FileFindClose(&record_); }
    bool First(const char* pattern) { return FileFindFirst(pattern, 0, &record_) != 0; }
    bool Next() { return FileFindNext(&record_) != 0; }
    const char* Name() const { return record_.name; }

private:
    FileFindRecord record_ = {};
};

void ReservePluginRecord() {
    if (pluginCount < pluginCapacity) return;
    const int32_t capacity = pluginCapacity + kPluginTableGrowth;
    auto* grown = static_cast<LoadedPlugin*>(
        AllocateOrRaise(static_cast<int32_t>(static_cast<size_t>(capacity) * sizeof(LoadedPlugin))));
    if (pluginCount > 0) std::memcpy(grown, plugins, static_cast<size_t>(pluginCount) * sizeof(LoadedPlugin));
    FreeBlock(plugins);
    plugins = grown;
    pluginCapacity = capacity;
}

template <typename Entry>
Entry BindEntry(void* module, const char* name) {
    return reinterpret_cast<Entry>(SystemGetLibraryProcedure(module, name));
}

void LoadPlugin(const char* path, bool quiet) {
    // The record is there before the library, so no loaded library is ever
    // left without one.
    ReservePluginRecord();
    void* module = SystemLoadLibrary(path);
    if (module == nullptr) return;  // not a library, or one that cannot load here
    if (!quiet) {
        char line[kLineSize];
        if (JoinText(line, kLineSize, {"    -    RegisterPlugin : ", path, "\r\n"})) Print(line);
    }
    const int32_t index = pluginCount;
    LoadedPlugin& plugin = plugins[index];
    plugin = LoadedPlugin{};
    plugin.module = module;
    support::CopyText(plugin.path, path);
    plugin.registerPlugin = BindEntry<PqRegisterPluginFn>(module, "RegisterPlugin");
    plugin.getPluginInformation = BindEntry<PqGetPluginInformationFn>(module, "GetPluginInformation");
    plugin.unRegisterPlugin = BindEntry<PqUnRegisterPluginFn>(module, "UnRegisterPlugin");
    ++pluginCount;
    if (plugin.getPluginInformation != nullptr) plugin.info = plugin.getPluginInformation();
    // The result only says whether the plug-in registered everything; the
    // plug-in stays loaded either way.
    if (plugins[index].registerPlugin != nullptr) plugins[index].registerPlugin(Host());
}

void LoadPluginFolder() {
    const bool quiet = (State().initFlags & kPqInitQuiet) != 0;
    if (!quiet) Print("    - Init   : Loading Plugins \r\n");
    CurrentDirectoryKeeper currentDirectory;
    pluginCount = 0;

    const char* applicationFolder = OrEmpty(GetApplicationDirectory());
    char folder[kPqPathSize];
    if (JoinText(folder, kPqPathSize, {applicationFolder, kPluginFolder}) && SetDirectory(folder) != 0) {
        SetDirectory(applicationFolder);
    } else {
        const char* systemFolder = OrEmpty(SysGetSystemDirectory());
        SetDirectory(systemFolder);
        if (!JoinText(folder, kPqPathSize, {systemFolder, kPluginFolder})) return;
    }

    char pattern[kPqPathSize];
    if (!JoinText(pattern, kPqPathSize, {folder, kPluginPattern})) return;
    FolderSearch search;
    for (bool found = search.First(pattern); found; found = search.Next()) {
        char path[kPqPathSize];
        // A path that does not fit the record is skipped rather than cut.
        if (JoinText(path, kPqPathSize, {folder, search.Name()})) LoadPlugin(path, quiet);
    }
}

}  // namespace

void LoadPlugins() {
    if ((State().initFlags & kPqInitNoPlugins) == 0) {
        RegisterFrameSignal();
        LoadPluginFolder();
    }
    LinkInstructions();
}

void UnloadPlugins() {
    ClearSignalledFrames();
    for (int32_t i = 0; i < pluginCount; ++i) {
        if (plugins[i].unRegisterPlugin != nullptr) plugins[i].unRegisterPlugin(0);
        SystemFreeLibrary(plugins[i].module);
    }
    FreeBlock(plugins);
    plugins = nullptr;
    pluginCount = 0;
    pluginCapacity = 0;
}

int32_t LoadedPluginCount() {
    return pluginCount;
}

const LoadedPlugin* LoadedPluginAt(int32_t number) {
    if (number < 1 || number > pluginCount) return nullptr;
    return &plugins[number - 1];
}

}  // namespace engine::registry
