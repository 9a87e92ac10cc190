// Connecting editor plug-ins. A record is read defensively: a negative or
// orphaned count counts as none, so a careless plug-in loses its own
// entries, never the editor. A library whose ConnectPlugin ran stays
// loaded even when it answered nothing, since it may have started
// something that still needs its code.
#include "editor/shell/editor_plugins.h"

#include <algorithm>

#include "base/ascii.h"

namespace shell {
namespace {

// Every walk over a record's entries takes its bound from here, so a count of 4 with no entries
// array becomes 0 and the array is never indexed.
int EntryCount(const TEditorPluginInfo* info) {
    return info != nullptr && info->entries != nullptr && info->entryCount > 0 ? info->entryCount : 0;
}

// The same guard for an entry's new-document items: a count of -3 gives 0.
int NewItemCount(const TEditorPluginEntry& entry) {
    return entry.newItems != nullptr && entry.newItemCount > 0 ? entry.newItemCount : 0;
}

// An empty folder gives the bare name; a folder already ending in either slash gets no second one.
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path.append(name);
    return path;
}

}  // namespace

void EditorPlugins::LoadFolder(base::FileSystem& fs, LibraryLoader& loader, std::string_view folder,
                               const TEditorPluginParams* params, const Report& report) {
    base::Result<std::vector<base::FolderEntry>> listed = fs.List(folder);
    if (!listed.IsOk()) return;  // no plug-ins folder: no plug-ins
    std::vector<std::string> names;
    for (const base::FolderEntry& entry : listed.Value()) {
        if (!entry.info.isFolder && base::AsciiEndsWithNoCase(entry.name, ".dll")) names.push_back(entry.name);
    }
    // Fixes the load order, and with it the plug-in indices and the unload order, whatever order
    // List answers in. The comparison is by character code, so capitals sort before small letters.
    std::sort(names.begin(), names.end());
    // Set before loading, so a library that fails still counts, and kept from an earlier call.
    anyLibrary_ = anyLibrary_ || !names.empty();

    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        std::string error;
        void* library = loader.Load(path, error);
        if (library == nullptr) {
            report(std::string(path).append(": the plug-in cannot be loaded (").append(error).append("), skipped"));
            continue;
        }
        auto connect = reinterpret_cast<TConnectPlugin>(loader.Find(library, ORBELIN_CONNECT_PLUGIN_NAME));
        if (connect == nullptr) {
            // ConnectPlugin has not run, so freeing is still allowed; past the call below the
            // library stays loaded.
            loader.Free(library);
            report(std::string(path).append(": not a plug-in (no ConnectPlugin entry point), skipped"));
            continue;
        }
        const TEditorPluginInfo* info = connect(params);
        if (info == nullptr) {
            report(std::string(path).append(": ConnectPlugin answered with no plug-in record, skipped"));
            continue;
        }
        // Only a report: the plug-in is still connected, without entries, and its unload function
        // will run.
        if (info->entryCount > 0 && info->entries == nullptr) {
            report(std::string(path).append(": the plug-in lists document types it does not give, ignored"));
        }
        // Keeps the pointer to the plug-in's record, not a copy, so the record must stay valid
        // while this object is used.
        ConnectedPlugin plugin{PluginIdOf(name), name, info->name != nullptr ? info->name : name, info};
        // A plug-in's index is its position here, so skipped libraries take no index.
        plugins_.push_back(std::move(plugin));
    }
}

const TEditorPluginEntry* EditorPlugins::Entry(int pluginIndex, int entryIndex) const {
    if (pluginIndex < 0 || pluginIndex >= static_cast<int>(plugins_.size())) return nullptr;
    const TEditorPluginInfo* info = plugins_[static_cast<size_t>(pluginIndex)].info;
    if (entryIndex < 0 || entryIndex >= EntryCount(info)) return nullptr;
    return &info->entries[entryIndex];
}

const TEditorPluginNewItem* EditorPlugins::NewItem(const NewCommandIndex& index) const {
    const TEditorPluginEntry* entry = Entry(index.pluginIndex, index.entryIndex);
    // The entry is checked first, because NewItemCount needs a real one.
    if (entry == nullptr || index.commandIndex < 0 || index.commandIndex >= NewItemCount(*entry)) return nullptr;
    return &entry->newItems[index.commandIndex];
}

std::vector<NewCommandItem> EditorPlugins::NewCommands() const {
    std::vector<NewCommandItem> items;
    for (size_t i = 0; i < plugins_.size(); ++i) {
        const TEditorPluginInfo* info = plugins_[i].info;
        for (int j = 0; j < EntryCount(info); ++j) {
            const TEditorPluginEntry& entry = info->entries[j];
            for (int k = 0; k < NewItemCount(entry); ++k) {
                // The same three positions NewItem looks up, so the item can be found again from
                // its index.
                const NewCommandIndex index{static_cast<int>(i), j, k};
                const char* caption = entry.newItems[k].caption;
                items.push_back({NewCommandName(index), caption != nullptr ? caption : "", index});
            }
        }
    }
    return items;
}

void EditorPlugins::RegisterInto(PluginRegistry& registry) const {
    for (const ConnectedPlugin& plugin : plugins_) {
        std::vector<std::string> lists;
        for (int j = 0; j < EntryCount(plugin.info); ++j) {
            const char* extensions = plugin.info->entries[j].extensions;
            // A null list is added as an empty one; dropping it would shift the lists after it,
            // and position j must stay entry j.
            lists.emplace_back(extensions != nullptr ? extensions : "");
        }
        registry.AddPlugin(plugin.id, plugin.name, std::move(lists));
    }
}

void EditorPlugins::Unload() {
    if (unloaded_) return;
    // Set before the calls, so a plug-in that leads back here during its unload does not start a
    // second round.
    unloaded_ = true;
    for (const ConnectedPlugin& plugin : plugins_) {
        if (plugin.info->unload != nullptr) plugin.info->unload();
    }
}

}  // namespace shell
