/*
 * Works out which files a production uses and copies them into a folder. CompiledFiles unpacks the
 * engine's file table and AccessedNames copies the cache's access list; PlanSave merges both into
 * an ordered plan without loading anything, and SaveProductionInto carries it out, noting each
 * file as written, refused, unreadable or failed. One file's failure does not stop the rest. With
 * an empty access list the save ends at once with an empty report.
 */
#include "engine/viewer/save_plan.h"

#include <cstring>
#include <memory>

#include "base/ascii.h"
#include "system/system.h"

namespace viewer {

namespace {

// With this bit in productionFlags, PlanSave adds the compiled sources; without it, script files
// in the access list are left out too.
constexpr uint32_t kKeepSourceFlag = 0x10000;

// Maps one byte to one byte, so a prefix matched by EqualNoCase can be cut from the original text
// by its length.
char Fold(char c) {
    return c == '\\' ? '/' : base::AsciiLower(c);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A colon cuts as well: "c:show.pq" gives "show.pq".
std::string_view FilePart(std::string_view name) {
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The folder part with its trailing separator, "" when there is none.
std::string_view FolderPart(std::string_view name) {
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1);
}

// Searches the file part only, so the dot in "a.b/show" is not taken for the start of an
// extension.
std::string_view Extension(std::string_view name) {
    const std::string_view file = FilePart(name);
    const size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
}

bool IsStandardInclude(std::string_view name) {
    return EqualNoCase(FilePart(name), "orbelin.pqi");
}

bool IsScriptFile(std::string_view name) {
    const std::string_view ext = Extension(name);
    return EqualNoCase(ext, "pq") || EqualNoCase(ext, "pqm") || EqualNoCase(ext, "pqi");
}

struct MemoryFree {
    void operator()(void* block) const { FreeMemory(block); }
};

bool LoadFromCache(const PlannedFile& file, std::string& bytes) {
    const LoadedBuffer loaded = file.isSource ? CacheFileLoadEx(file.name.c_str(), kCacheOpenUnrecorded)
                                              : CacheFileLoad(file.name.c_str());
    // Takes ownership before the null check, so the block is freed on each way out; for null the
    // deleter is not called.
    const std::unique_ptr<void, MemoryFree> release(loaded.data);
    if (loaded.data == nullptr) return false;
    bytes.assign(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    return true;
}

// Null entries are skipped, so positions in the result, which PlanSave uses as accessIndex, count
// only the names kept.
std::vector<std::string> AccessedNames() {
    std::vector<std::string> names;
    const CacheAccessList* list = CacheFileGetAccess();
    if (list == nullptr) return names;
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->names[i] != nullptr) names.emplace_back(list->names[i]);
    }
    return names;
}

}  // namespace

// Each record is a flag byte, a raw pointer and a name ending in a zero byte, with no padding.
// With 8-byte pointers the header is 9 bytes, so a record named "a.pq" takes 9 + 4 + 1 = 14.
std::vector<CompiledFile> CompiledFiles(const EngineState& s) {
    std::vector<CompiledFile> files;
    if (s.fileTable == nullptr) return files;
    constexpr int32_t kHeader = 1 + static_cast<int32_t>(sizeof(const char*));
    for (int32_t offset = 0; offset + kHeader < s.fileTableLength;) {
        CompiledFile file;
        file.flags = static_cast<uint8_t>(s.fileTable[offset]);
        // The pointer follows a single byte and may be unaligned, so it is copied out and not read
        // in place.
        std::memcpy(&file.source, s.fileTable + offset + 1, sizeof file.source);
        const char* name = s.fileTable + offset + kHeader;
        // The search is bounded by what remains of the table, so a last name without a terminator
        // ends with the table.
        const size_t length = strnlen(name, static_cast<size_t>(s.fileTableLength - offset - kHeader));
        file.name.assign(name, length);
        offset += kHeader + static_cast<int32_t>(length) + 1;
        files.push_back(std::move(file));
    }
    return files;
}

std::vector<CompiledFile> ViewableFiles(const EngineState& s) {
    std::vector<CompiledFile> files;
    for (CompiledFile& file : CompiledFiles(s)) {
        if (IsStandardInclude(file.name) || (file.flags & 4) != 0) continue;
        files.push_back(std::move(file));
    }
    return files;
}

// The base may end in a separator or not: "C:\Show\a.pq" gives "a.pq" for both "c:/show" and
// "c:/show/". A name that does not start with the base comes back whole.
std::string RelativeName(std::string_view name, std::string_view base) {
    if (base.empty() || name.size() < base.size() || !EqualNoCase(name.substr(0, base.size()), base))
        return std::string(name);
    std::string_view rest = name.substr(base.size());
    if (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    return std::string(rest);
}

std::vector<PlannedFile> PlanSave(const std::vector<std::string>& compiledNames,
                                  const std::vector<std::string>& accessedNames, uint32_t productionFlags,
                                  std::string_view serverBase) {
    std::vector<PlannedFile> plan;
    const std::string_view scriptFolder =
        compiledNames.empty() ? std::string_view() : FolderPart(compiledNames.front());
    const bool keepsSource = (productionFlags & kKeepSourceFlag) != 0;
    if (keepsSource) {
        for (const std::string& name : compiledNames) {
            if (IsStandardInclude(name)) continue;
            // Sources lead the plan and carry -1, which keeps them out of the progress reports.
            plan.push_back({name, RelativeName(name, scriptFolder), true, -1});
        }
    }
    // Without a server base, accessed files are placed relative to the first compiled file's
    // folder: beside "c:/show/main.pq", "c:/show/pics/a.bmp" becomes "pics/a.bmp".
    const std::string_view base = serverBase.empty() ? scriptFolder : serverBase;
    for (size_t i = 0; i < accessedNames.size(); ++i) {
        const std::string& name = accessedNames[i];
        if (!keepsSource && IsScriptFile(name)) continue;
        if (IsStandardInclude(name) || EqualNoCase(FilePart(name), "system.dat")) continue;
        // The index counts skipped names as well, so progress follows the position in the whole
        // access list.
        plan.push_back({name, RelativeName(name, base), false, static_cast<int32_t>(i)});
    }
    return plan;
}

SaveReport SaveProductionInto(const EngineState& s, const std::string& folder, std::string_view serverBase,
                              ServerLoad serverLoad, Progress& progress) {
    SaveReport report;
    const std::vector<std::string> accessed = AccessedNames();
    if (accessed.empty()) return report;
    progress.Set(0);
    std::vector<std::string> compiled;
    for (const CompiledFile& file : CompiledFiles(s)) compiled.push_back(file.name);
    const auto count = static_cast<int32_t>(accessed.size());

    for (const PlannedFile& file : PlanSave(compiled, accessed, s.productionFlags, serverBase)) {
        // The second of 4 accessed files reports 100 / 4 = 25 before its load and 150 / 4 = 37
        // after it.
        if (file.accessIndex >= 0) progress.Set(100 * file.accessIndex / count);
        char target[kPqMaxPath] = {};
        // The target is settled before the load, so a refused entry is neither fetched nor
        // written.
        if (SystemJoinEntryPath(folder.c_str(), file.relativePath.c_str(), target, kPqMaxPath) <= 0) {
            report.refused.push_back(file.relativePath);
            continue;
        }
        std::string bytes;
        // Sources go straight to the cache. Other files try serverLoad first and fall back to the
        // cache when it is null or fails; LoadFromCache then replaces whatever bytes held.
        const bool loaded =
            (!file.isSource && serverLoad != nullptr && serverLoad(file.name.c_str(), bytes)) ||
            LoadFromCache(file, bytes);
        if (file.accessIndex >= 0) progress.Set((100 * file.accessIndex + 50) / count);
        if (!loaded) {
            report.unreadable.push_back(file.name);
            continue;
        }
        const std::string targetFolder(FolderPart(target));
        // The folder has to exist before the file is saved; if it cannot be made, FileSave is not
        // tried.
        if ((!targetFolder.empty() && CreateNewDirectory(targetFolder.c_str()) == 0) ||
            FileSave(target, bytes.data(), static_cast<int32_t>(bytes.size())) == 0) {
            report.failed.push_back(file.relativePath);
            continue;
        }
        // A full path, unlike the relative ones in written. As sources lead the plan, it is the
        // first compiled file when that one is planned and saved.
        if (report.firstWritten.empty()) report.firstWritten = target;
        report.written.push_back(file.relativePath);
    }
    return report;
}

}  // namespace viewer
