// The object search places: where GetFullAVOPathName looks for a file, and
// the probe that tells whether a file is there. The probe lists, it never
// opens, so a script's name can make the manager look but not read.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/export_guard.h"
#include "manager/manager.h"
#include "system/system.h"

namespace pqmgr {
namespace {

constexpr uint32_t kFolderAttribute = 0x10;
constexpr std::string_view kObjectFolder = "AVO";

bool HasAnyOf(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

bool IsAbsolute(std::string_view name) {
    if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return true;
    const bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return driveLetter;
}

// A kind names one folder below "AVO"; anything that could lead elsewhere is
// refused rather than ignored, so a caller's mistake shows.
bool IsPlainFolderName(std::string_view kind) {
    return kind != "." && kind != ".." && !HasAnyOf(kind, "\\/:*?");
}

std::optional<std::string> Join(std::string_view folder, std::string_view name) {
    char buffer[kPqMaxPath];
    const std::string folderText(folder);
    const std::string nameText(name);
    if (SystemAddFileNametoPathName(folderText.c_str(), nameText.c_str(), buffer, kPqMaxPath) == 0) {
        return std::nullopt;
    }
    return std::string(buffer);
}

class FileSearch {
public:
    explicit FileSearch(const std::string& pattern)
        : found_(FileFindFirst(pattern.c_str(), 0, &record_) != 0) {}
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    ~FileSearch() { FileFindClose(&record_); }

    bool Found() const { return found_; }
    const FileFindRecord& Record() const { return record_; }
    void Next() { found_ = FileFindNext(&record_) != 0; }

private:
    FileFindRecord record_{};
    bool found_;
};

// The full path of the file at path with the file's own spelling of its
// name, when a file (not a folder) is there and the path fits kPqMaxPath.
// Where several names differ only in case, the exact spelling wins.
std::optional<std::string> ExistingFile(const std::string& path) {
    char wanted[kPqMaxPath];
    char folder[kPqMaxPath] = "";
    if (SystemGetFileName(path.c_str(), wanted, kPqMaxPath) == 0) return std::nullopt;
    SystemGetPathName(path.c_str(), folder, kPqMaxPath);  // "" when the path has no folder
    std::string spelling;
    for (FileSearch search(path); search.Found(); search.Next()) {
        const FileFindRecord& record = search.Record();
        if ((record.attributes & kFolderAttribute) != 0) continue;
        if (spelling.empty() || std::string_view(record.name) == wanted) spelling = record.name;
        if (spelling == wanted) break;
    }
    if (spelling.empty()) return std::nullopt;
    char full[kPqMaxPath];
    const std::string spelled = std::string(folder) + spelling;
    if (SystemGetFullPathName(spelled.c_str(), full, kPqMaxPath) == 0) return std::nullopt;
    return std::string(full);
}

std::optional<std::string> CurrentFolder() {
    char buffer[kPqMaxPath];
    if (GetDirectory(buffer, kPqMaxPath) == 0) return std::nullopt;
    return std::string(buffer);
}

std::vector<std::string> SearchFolders(std::string_view kind) {
    std::vector<std::string> folders;
    const auto add = [&folders](const std::optional<std::string>& folder) {
        if (folder && !folder->empty() &&
            std::find(folders.begin(), folders.end(), *folder) == folders.end()) {
            folders.push_back(*folder);
        }
    };
    const std::optional<std::string> current = CurrentFolder();
    add(current);
    if (current) {
        const std::optional<std::string> objects = Join(*current, kObjectFolder);
        if (objects && !kind.empty()) add(Join(*objects, kind));
        add(objects);
    }
    add(std::string(GetApplicationDirectory()));
    add(std::string(SysGetSystemDirectory()));
    return folders;
}

std::optional<std::string> FindInSearchPlaces(std::string_view name, std::string_view kind) {
    if (name.empty() || HasAnyOf(name, "*?") || !IsPlainFolderName(kind)) return std::nullopt;
    if (IsAbsolute(name)) return ExistingFile(std::string(name));
    for (const std::string& folder : SearchFolders(kind)) {
        const std::optional<std::string> path = Join(folder, name);
        if (!path) continue;
        if (std::optional<std::string> found = ExistingFile(*path)) return found;
    }
    return std::nullopt;
}

}  // namespace
}  // namespace pqmgr

extern "C" {

PQMGR_API const char* GetFullAVOPathName(const char* name, const char* kind) {
    if (name == nullptr) return nullptr;
    return base::GuardExport<const char*>(nullptr, [&]() -> const char* {
        static std::string lastFound;
        std::optional<std::string> found =
            pqmgr::FindInSearchPlaces(name, kind != nullptr ? std::string_view(kind) : std::string_view());
        if (!found) return nullptr;
        lastFound = std::move(*found);
        return lastFound.c_str();
    });
}

}  // extern "C"
