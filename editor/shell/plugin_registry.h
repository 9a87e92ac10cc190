// Which built-in tool or editor plug-in opens a file, without a window: the
// five built-in tools with their file patterns, the loaded editor plug-ins
// with the extension lists of their document types, and the candidates for
// an extension. An extension matches a pattern only as a whole (".wav"
// never opens in a tool that takes ".wavx"), and every loaded plug-in takes
// part, however many are loaded.
#ifndef ORBELIN_EDITOR_SHELL_PLUGIN_REGISTRY_H
#define ORBELIN_EDITOR_SHELL_PLUGIN_REGISTRY_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// ---- The built-in tools ------------------------------------------------------

constexpr int kToolCount = 5;
constexpr int kProductionAssistantTool = 1;
constexpr int kAvoEditorTool = 2;
constexpr int kAudioSyncTool = 3;
constexpr int kTableEditorTool = 4;
constexpr int kDataBuilderTool = 5;

struct BuiltInTool {
    int tag;                         // 1 to 5, the Tools menu item's Tag
    std::string_view componentName;  // the menu item's name
    int captionIndex;                // the main window's string table
    int tabCaptionIndex;
    std::string_view id;
    std::string_view englishCaption;
    bool visible;                    // the data file builder's item is hidden
};
constexpr std::array<BuiltInTool, kToolCount> kBuiltInTools = {{
    {1, "InternalPlugin1", 117, 140, "PL:IDEVT", "Production Assistant", true},
    {2, "InternalPlugin2", 122, 122, "PL:IAVOED", "AVOs editor", true},
    {3, "InternalPlugin3", 192, 193, "PL:IASYNC", "Audio synchronization", true},
    {4, "InternalPlugin4", 116, 141, "PL:IDBED", "DBF table editor", true},
    {5, "InternalPlugin5", 190, 191, "PL:IMPQD", "Publish", false},
}};
// The tool of tag 1 to 5; null for any other tag.
const BuiltInTool* ToolOfTag(int tag);
// The tool with that id text; null for none.
const BuiltInTool* ToolOfId(std::string_view id);

// A built-in tool's page carries -(51274 + tag) as its tool code.
constexpr int32_t kToolCodeBase = 51274;
constexpr int32_t ToolCodeOf(int tag) { return -(kToolCodeBase + tag); }
// The tag of a tool code, 0 when the code is not a tool's.
int ToolTagOfCode(int32_t toolCode);

// A file pattern of the open dialog ("*.wav;*.s3m;") with its caption.
struct FilePattern {
    std::string pattern;
    std::string description;
    bool operator==(const FilePattern&) const = default;
};

// A row of the Manager library's file-type table, as far as the editor
// reads it.
struct FileTypeRow {
    int32_t kind = 0;
    std::string extensions;  // "PNG;JPG;"
    std::string description;
};
constexpr int32_t kPictureFileKind = 1;

// The object file types: for every picture row, "*." + each of its
// extensions joined with ";", paired with the row's description.
std::vector<FilePattern> AvoExtensions(const std::vector<FileTypeRow>& rows);

// The patterns of tool tag: tools 1 and 2 take the audio files, the 3D
// files and the object file types (last pair first, patterns upper-cased,
// descriptions as "description (pattern)" in lower case); 3 tracker
// modules, 4 dBase tables, 5 list files.
std::vector<FilePattern> ToolPatterns(int tag, const std::vector<FilePattern>& avoExtensions);

// ---- Editor plug-ins -----------------------------------------------------------

// "PL:E" + the library's file name without its extension.
std::string PluginIdOf(std::string_view libraryFileName);

// The extensions of a plug-in entry's list: three characters each, every
// one followed by a separator ("wavmp3" never; "WAV;MP3;").
std::vector<std::string> EntryExtensions(std::string_view extensionList);

// The name of a new-document command's menu item: "P" + the plug-in, entry
// and command numbers (from 0), three digits each; and the three back.
struct NewCommandIndex {
    int pluginIndex = 0;
    int entryIndex = 0;
    int commandIndex = 0;
    bool operator==(const NewCommandIndex&) const = default;
};
std::string NewCommandName(const NewCommandIndex& index);
std::optional<NewCommandIndex> ParseNewCommandName(std::string_view name);

// ---- Routing ---------------------------------------------------------------------

struct RouteCandidate {
    enum class Kind { kTool, kPlugin };
    Kind kind = Kind::kTool;
    int toolTag = 0;      // kTool: 1 to 5
    int pluginIndex = 0;  // kPlugin: from 0, in load order
    int entryIndex = 0;   // kPlugin: from 0
    std::string id;
    bool operator==(const RouteCandidate&) const = default;
};

class PluginRegistry {
public:
    // A built-in tool with a name takes part in routing; tag 1 to 5.
    void SetTool(int tag, std::string name, std::vector<FilePattern> patterns);
    // Appends a loaded plug-in; returns its index. entryExtensionLists holds
    // each document type's extension list, in entry order.
    int AddPlugin(std::string id, std::string name, std::vector<std::string> entryExtensionLists);

    int PluginCount() const { return static_cast<int>(plugins_.size()); }
    const std::string& PluginId(int index) const { return plugins_[static_cast<size_t>(index)].id; }
    const std::vector<FilePattern>& Patterns(int tag) const;
    // Every plug-in entry's extension list followed by ";", in load order.
    std::string AccumulatedExtensions() const;

    // Every tool pattern and plug-in entry that takes the extension (given
    // with or without its dot, any case), tools first, in order.
    std::vector<RouteCandidate> Candidates(std::string_view extension) const;

    // The candidate that opens the file: the last one whose id is the
    // preferred id, else the first, whose id then becomes the preferred id;
    // nothing (and an empty id) when no candidate takes the extension.
    std::optional<RouteCandidate> FindPluginForExtension(std::string_view extension, std::string& id) const;

    // The name a tool or plug-in is listed under (the plug-in choice, the
    // "Open with" menu); empty for an unknown id.
    std::string NameOfId(std::string_view id) const;

private:
    struct Tool {
        std::string name;
        std::vector<FilePattern> patterns;
    };
    struct Plugin {
        std::string id;
        std::string name;
        std::vector<std::string> entryLists;
    };
    std::array<Tool, kToolCount> tools_;
    std::vector<Plugin> plugins_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PLUGIN_REGISTRY_H
