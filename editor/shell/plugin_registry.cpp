// The routing table of tools and plug-ins. Extensions are compared whole
// and without regard to ASCII case; the order of candidates is the order
// users see in the plug-in choice, so it follows the tools' tags and then
// the plug-ins' load order.
#include "editor/shell/plugin_registry.h"

#include <cstdio>

#include "base/ascii.h"

namespace shell {
namespace {

// Takes off one leading dot, so "wav" and ".wav" route alike; an empty view passes through, and a
// lone "." becomes empty, which Candidates answers with no candidate.
std::string_view WithoutDot(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    return extension;
}

// "*.wav;*.S3M;" holds "wav" and "s3m"; a pattern without "*." (a stray
// "wav;") is read as the extension itself.
bool PatternTakes(std::string_view pattern, std::string_view extension) {
    // Each pass reads the stretch up to the next ';', or to the end of the text. A trailing ';'
    // leaves one last empty item at start == size, which the empty check rejects, so an empty
    // extension is never matched. Without a further ';', end is the size and start passes it,
    // which ends the loop.
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string_view item = pattern.substr(start, end - start);
        // Cutting at the last dot leaves the bare extension: "*.S3M" gives "S3M", which is then
        // compared whole, so "s3" does not match.
        const size_t dot = item.rfind('.');
        if (dot != std::string_view::npos) item.remove_prefix(dot + 1);
        if (!item.empty() && base::AsciiEqualNoCase(item, extension)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Indexes the table by tag - 1, so the rows of kBuiltInTools must stay in tag order without gaps.
const BuiltInTool* ToolOfTag(int tag) {
    if (tag < 1 || tag > kToolCount) return nullptr;
    return &kBuiltInTools[static_cast<size_t>(tag - 1)];
}

// Ids are compared exactly, case included, unlike extensions.
const BuiltInTool* ToolOfId(std::string_view id) {
    for (const BuiltInTool& tool : kBuiltInTools) {
        if (tool.id == id) return &tool;
    }
    return nullptr;
}

int ToolTagOfCode(int32_t toolCode) {
    // Undoes ToolCodeOf: -51276 gives 51276 - 51274 = 2, while code 0 gives -51274, which is out
    // of range and returns 0.
    const int32_t tag = -toolCode - kToolCodeBase;
    return tag >= 1 && tag <= kToolCount ? static_cast<int>(tag) : 0;
}

std::vector<FilePattern> AvoExtensions(const std::vector<FileTypeRow>& rows) {
    std::vector<FilePattern> pairs;
    for (const FileTypeRow& row : rows) {
        if (row.kind != kPictureFileKind) continue;
        std::string pattern;
        size_t start = 0;
        while (start < row.extensions.size()) {
            size_t end = row.extensions.find(';', start);
            if (end == std::string::npos) end = row.extensions.size();
            // Empty stretches between separators are dropped and ';' is added only between items,
            // so "PNG;JPG;" becomes "*.PNG;*.JPG" with no trailing separator. A row without a
            // single extension yields no pair.
            if (end > start) {
                if (!pattern.empty()) pattern += ';';
                pattern.append("*.").append(row.extensions, start, end - start);
            }
            start = end + 1;
        }
        if (!pattern.empty()) pairs.push_back({pattern, row.description});
    }
    return pairs;
}

std::vector<FilePattern> ToolPatterns(int tag, const std::vector<FilePattern>& avoExtensions) {
    switch (tag) {
        case kProductionAssistantTool:
        case kAvoEditorTool: {
            std::vector<FilePattern> patterns = {
                {"*.wav;*.s3m;*.mod;*.xm;*.it;*.mp3;*.mp2;",
                 "audio files (*.wav;*.s3m;*.mod;*.xm;*.it;*.mp3;*.mp2;)"},
                {"*.msh;*.scn;", "Orbelin 3D files"},
            };
            // Walks the pairs backwards, so the last picture row comes right after the two fixed
            // patterns. The pair "*.PNG;*.JPG" with "Picture" gets the description "picture
            // (*.png;*.jpg)".
            for (auto it = avoExtensions.rbegin(); it != avoExtensions.rend(); ++it) {
                std::string description = base::AsciiToLower(it->description);
                description.append(" (").append(base::AsciiToLower(it->pattern)).append(")");
                patterns.push_back({base::AsciiToUpper(it->pattern), std::move(description)});
            }
            return patterns;
        }
        case kAudioSyncTool:
            return {{"*.mod;*.xm;*.it;*.s3m;", "Orbelin synchro file (*.mod;*.xm;*.it;*.s3m;)"}};
        case kTableEditorTool: return {{"*.dbf", "dbase III (*.dbf)"}};
        case kDataBuilderTool: return {{"*.lst", "Orbelin list (*.lst)"}};
        default: return {};
    }
}

std::string PluginIdOf(std::string_view libraryFileName) {
    // The folder goes first, so that a dot in a folder name is not taken for the start of the
    // file's extension. Only the last dot of the file name cuts: "my.plug.dll" gives
    // "PL:Emy.plug". The letter case is kept, and it counts when ids are compared.
    const size_t slash = libraryFileName.find_last_of("\\/");
    if (slash != std::string_view::npos) libraryFileName.remove_prefix(slash + 1);
    const size_t dot = libraryFileName.rfind('.');
    if (dot != std::string_view::npos) libraryFileName = libraryFileName.substr(0, dot);
    std::string id = "PL:E";
    id.append(libraryFileName);
    return id;
}

std::vector<std::string> EntryExtensions(std::string_view extensionList) {
    // Three characters at 0, 4, 8...: the list's fixed layout, the same
    // characters the open dialog's filter takes.
    std::vector<std::string> extensions;
    // Adding 1 lets the last separator be absent: "wav;mp3" (7) and "wav;mp3;" (8) both give 2.
    // The separators themselves are not checked, so every extension must be exactly three
    // characters long, or the ones after it are read from the wrong place.
    const size_t count = (extensionList.size() + 1) / 4;
    for (size_t i = 0; i < count; ++i) {
        std::string_view item = extensionList.substr(i * 4, 3);
        if (!item.empty()) extensions.emplace_back(item);
    }
    return extensions;
}

std::string NewCommandName(const NewCommandIndex& index) {
    char name[16];
    // The remainders keep each number to three digits, which the fixed ten-character form needs;
    // indexes from 0 to 999 come back unchanged from ParseNewCommandName.
    std::snprintf(name, sizeof name, "P%03d%03d%03d", index.pluginIndex % 1000, index.entryIndex % 1000,
                  index.commandIndex % 1000);
    return name;
}

std::optional<NewCommandIndex> ParseNewCommandName(std::string_view name) {
    if (name.size() != 10 || name.front() != 'P') return std::nullopt;
    int numbers[3] = {};
    for (size_t i = 1; i < name.size(); ++i) {
        if (!base::AsciiIsDigit(name[i])) return std::nullopt;
        // Characters 1 to 3, 4 to 6 and 7 to 9 go to numbers 0, 1 and 2, so "P011001002" gives 11,
        // 1 and 2. Only the form is checked, not whether such a plug-in, entry or command exists.
        int& number = numbers[(i - 1) / 3];
        number = number * 10 + (name[i] - '0');
    }
    return NewCommandIndex{numbers[0], numbers[1], numbers[2]};
}

void PluginRegistry::SetTool(int tag, std::string name, std::vector<FilePattern> patterns) {
    // A tag out of range is ignored. Setting a tag again replaces its name and patterns, and an
    // empty name takes the tool out of routing.
    if (tag < 1 || tag > kToolCount) return;
    tools_[static_cast<size_t>(tag - 1)] = {std::move(name), std::move(patterns)};
}

int PluginRegistry::AddPlugin(std::string id, std::string name, std::vector<std::string> entryExtensionLists) {
    // Plug-ins are only appended, so the returned index stays valid and equals the pluginIndex of
    // this plug-in's candidates. Ids are not checked for duplicates.
    plugins_.push_back({std::move(id), std::move(name), std::move(entryExtensionLists)});
    return PluginCount() - 1;
}

const std::vector<FilePattern>& PluginRegistry::Patterns(int tag) const {
    // Gives a bad tag an empty list that outlives the call, since the result is a reference.
    static const std::vector<FilePattern> none;
    if (tag < 1 || tag > kToolCount) return none;
    return tools_[static_cast<size_t>(tag - 1)].patterns;
}

std::string PluginRegistry::AccumulatedExtensions() const {
    std::string text;
    for (const Plugin& plugin : plugins_) {
        // The ";" is added even when the list already ends in one: "wvx;abc;" becomes "wvx;abc;;".
        for (const std::string& list : plugin.entryLists) text.append(list).append(";");
    }
    return text;
}

std::vector<RouteCandidate> PluginRegistry::Candidates(std::string_view extension) const {
    std::vector<RouteCandidate> candidates;
    extension = WithoutDot(extension);
    if (extension.empty()) return candidates;
    for (int tag = 1; tag <= kToolCount; ++tag) {
        const Tool& tool = tools_[static_cast<size_t>(tag - 1)];
        if (tool.name.empty()) continue;
        // The loop goes on after a match, so a tool is listed once for each of its patterns that
        // takes the extension.
        for (const FilePattern& pattern : tool.patterns) {
            if (PatternTakes(pattern.pattern, extension)) {
                candidates.push_back({RouteCandidate::Kind::kTool, tag, 0, 0, std::string(ToolOfTag(tag)->id)});
            }
        }
    }
    for (size_t i = 0; i < plugins_.size(); ++i) {
        const Plugin& plugin = plugins_[i];
        for (size_t j = 0; j < plugin.entryLists.size(); ++j) {
            for (const std::string& item : EntryExtensions(plugin.entryLists[j])) {
                if (base::AsciiEqualNoCase(item, extension)) {
                    candidates.push_back({RouteCandidate::Kind::kPlugin, 0, static_cast<int>(i),
                                          static_cast<int>(j), plugin.id});
                    // One candidate per entry is enough, but the plug-in's next entries are still
                    // tried, so one plug-in can appear several times with the same id and
                    // different entry indexes.
                    break;
                }
            }
        }
    }
    return candidates;
}

std::optional<RouteCandidate> PluginRegistry::FindPluginForExtension(std::string_view extension,
                                                                     std::string& id) const {
    const std::vector<RouteCandidate> candidates = Candidates(extension);
    if (candidates.empty()) {
        id.clear();
        return std::nullopt;
    }
    std::optional<RouteCandidate> chosen;
    for (const RouteCandidate& candidate : candidates) {
        // There is no break, so the last candidate with the preferred id wins; for a plug-in with
        // two matching entries that is the later entry.
        if (candidate.id == id) chosen = candidate;
    }
    if (!chosen) {
        // The caller's id is overwritten only here and in the empty case above, so a preferred id
        // that matched stays as it was.
        chosen = candidates.front();
        id = chosen->id;
    }
    return chosen;
}

std::string PluginRegistry::NameOfId(std::string_view id) const {
    for (const Plugin& plugin : plugins_) {
        if (plugin.id == id) return plugin.name;
    }
    // A tool that SetTool has not named gives an empty string here, the same as an unknown id.
    if (const BuiltInTool* tool = ToolOfId(id)) return tools_[static_cast<size_t>(tool->tag - 1)].name;
    return {};
}

}  // namespace shell
