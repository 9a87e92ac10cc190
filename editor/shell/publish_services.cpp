/*
 * Answers the wizard's questions about a script by two separate routes. ScriptStrings gives the
 * text to the engine's compile and copies the literals out of the engine's string pool, while
 * FindFileHoldingText needs no engine and searches the files that IncludeFileList gathers from the
 * include lines. Both routes cut text with SplitLines and take names relative to the main script's
 * folder. The engine calls depend on their order: set the folder, update, read the pool, end the
 * update.
 */
#include "editor/shell/publish_services.h"

#include "editor/shell/script_paths.h"
#include "engine/abi/engine_exports.h"

namespace shell {
namespace {

// Changes only the letters A to Z, whatever the locale; other bytes and the length stay as they
// are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// CR LF, a lone CR and a lone LF each end one line: "a\r\n\nb" gives "a", "" and "b". A line end
// at the very end adds no empty line. The views point into text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// The list is both the result and the record of names already met. A name is added before its file
// is walked, so files that include each other end the recursion.
void WalkIncludes(base::FileSystem& fs, const std::string& folder, const std::string& name,
                  std::vector<std::string>& list) {
    // The name may refer to a string inside list, which push_back can move, so it must not be read
    // after this point.
    const base::Result<std::string> text = fs.ReadAll(folder + name);
    if (!text.IsOk()) return;
    for (std::string_view line : SplitLines(text.Value())) {
        const std::optional<std::string> included = IncludeName(line);
        if (!included) continue;
        const std::string key = Lower(*included);
        bool known = false;
        for (const std::string& listed : list) known = known || Lower(listed) == key;
        if (known) continue;
        list.push_back(*included);
        WalkIncludes(fs, folder, *included, list);
    }
}

}  // namespace

std::optional<std::vector<std::string>> ScriptStrings(base::FileSystem& fs, const FullCompileEntries& entries,
                                                      const std::string& scriptPath) {
    const base::Result<std::string> text = fs.ReadAll(scriptPath);
    // These checks come before any engine call, so an early return leaves no update to end.
    if (!text.IsOk() || entries.update == nullptr || entries.engine == nullptr) return std::nullopt;
    // The engine reads the page's text as the editor holds it: CR LF lines.
    std::string scriptText;
    for (std::string_view line : SplitLines(text.Value())) scriptText.append(line).append("\r\n");
    if (entries.setFolder) (void)entries.setFolder(FolderPart(scriptPath));

    (void)entries.update(std::string(NamePart(scriptPath)).c_str(), scriptText.c_str(), 0);
    std::vector<std::string> strings;
    const EngineState& engine = *entries.engine;
    if (engine.stringPool != nullptr) {
        const char* pool = engine.stringPool;
        int32_t offset = 0;
        // Strings lie one after another, each closed by a NUL. With "ab\0c\0" and a length of 5,
        // "ab" is read at 0, "c" at 3, and offset 5 ends the loop. Two NULs in a row give an empty
        // string.
        while (offset < engine.stringPoolLength) {
            const char* start = pool + offset;
            size_t length = 0;
            // A pool cut short of its last NUL still ends at its used length.
            while (offset + static_cast<int32_t>(length) < engine.stringPoolLength && start[length] != '\0') ++length;
            strings.emplace_back(start, length);
            offset += static_cast<int32_t>(length) + 1;
        }
    }
    // The strings have been copied by now, so the result does not depend on the pool after this
    // call.
    if (entries.endUpdate != nullptr) (void)entries.endUpdate();
    return strings;
}

std::optional<std::string> IncludeName(std::string_view line) {
    if (Lower(line).find("#include") == std::string::npos) return std::nullopt;
    const size_t first = line.find('"');
    if (first == std::string_view::npos) return std::string();
    const size_t second = line.find('"', first + 1);
    if (second == std::string_view::npos) return std::string();
    return std::string(line.substr(first + 1, second - first - 1));
}

std::vector<std::string> IncludeFileList(base::FileSystem& fs, const std::string& scriptPath) {
    std::vector<std::string> list{std::string(NamePart(scriptPath))};
    WalkIncludes(fs, FolderPart(scriptPath), list.front(), list);
    return list;
}

std::optional<std::string> FindFileHoldingText(base::FileSystem& fs, const std::string& scriptPath,
                                               std::string_view text) {
    const std::string folder = FolderPart(scriptPath);
    const std::string wanted = Lower(text);
    for (const std::string& name : IncludeFileList(fs, scriptPath)) {
        if (name.empty()) continue;
        const base::Result<std::string> content = fs.ReadAll(folder + name);
        if (!content.IsOk()) continue;
        // Matching goes line by line, so a text that spans a line break is not found. An empty
        // text matches the first line of the first readable file that has one.
        for (std::string_view line : SplitLines(content.Value())) {
            if (Lower(line).find(wanted) != std::string::npos) return folder + name;
        }
    }
    return std::nullopt;
}

}  // namespace shell
