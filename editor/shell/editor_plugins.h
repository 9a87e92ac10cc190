// The editor plug-ins of a run: the libraries of the "plugins" folder,
// connected in the order of their file names, with the records they
// answered. A library that does not load, lacks ConnectPlugin or answers
// with no record is skipped with a line for the output panel, and the
// editor goes on without it. Libraries are reached through a small loader
// so these failures are tested without real libraries.
#ifndef ORBELIN_EDITOR_SHELL_EDITOR_PLUGINS_H
#define ORBELIN_EDITOR_SHELL_EDITOR_PLUGINS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "editor/shell/abi/editor_plugin_api.h"
#include "editor/shell/plugin_registry.h"

namespace shell {

class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // The loaded library, or null with error saying why.
    virtual void* Load(const std::string& path, std::string& error) = 0;
    // The exported function, or null.
    virtual void* Find(void* library, const char* name) = 0;
    virtual void Free(void* library) = 0;
};

// The host's services block with the text "0" it points at, built once and
// kept for the whole run.
struct PluginParamsBlock {
    TEditorPluginParams params{};
    PluginParamsBlock() {
        params.version = kEditorPluginParamsVersion;
        params.reserved = 0;
        params.zeroText = "0";
    }
};

struct ConnectedPlugin {
    std::string id;        // "PL:E" + the file name without extension
    std::string fileName;  // "Sketch.dll"
    std::string name;      // the record's name, or the file name when it has none
    const TEditorPluginInfo* info = nullptr;
};

// A new-document command's Plugins menu item.
struct NewCommandItem {
    std::string componentName;  // "P000001002"
    std::string caption;
    NewCommandIndex index;
};

class EditorPlugins {
public:
    using Report = std::function<void(const std::string& line)>;

    // Connects every "*.dll" in folder (any letter case), in name order.
    void LoadFolder(base::FileSystem& fs, LibraryLoader& loader, std::string_view folder,
                    const TEditorPluginParams* params, const Report& report);

    // Whether the folder held any library: the Plugins menu shows then.
    bool AnyLibrary() const { return anyLibrary_; }
    const std::vector<ConnectedPlugin>& Plugins() const { return plugins_; }

    // The entry, or null when the plug-in or its record has none there.
    const TEditorPluginEntry* Entry(int pluginIndex, int entryIndex) const;
    const TEditorPluginNewItem* NewItem(const NewCommandIndex& index) const;
    std::vector<NewCommandItem> NewCommands() const;
    // Every plug-in's entries' extension lists, for the routing table.
    void RegisterInto(PluginRegistry& registry) const;

    // Calls each plug-in's unload function once, in load order; later
    // calls do nothing.
    void Unload();

private:
    std::vector<ConnectedPlugin> plugins_;
    bool anyLibrary_ = false;
    bool unloaded_ = false;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_EDITOR_PLUGINS_H
