/*
 * Answers the FileSystem calls from a map of files and a set of made folders, both keyed by the
 * path in the form Key gives it. Each of those calls asks TakeFailure, which counts it and may
 * hand back an armed error, before it looks anything up; Put, Get and Files go round that step.
 * Folders need no entry of their own: FolderExists also finds them from the files below them.
 * Errors name the path as the caller wrote it, not its key.
 */
#include "base/testing/memory_file_system.h"

#include <algorithm>

namespace base::testing {
namespace {

// The path as the maps key it: "/" for every separator, none at the end.
std::string Key(std::string_view path) {
    // "C:\data\" becomes "C:/data", while "/" stays as it is, because the trimming leaves at least
    // one character. Case and doubled separators inside the path are kept, so they make different
    // keys.
    std::string key(path);
    std::replace(key.begin(), key.end(), '\\', '/');
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// The key of the folder holding key; empty at the top.
std::string_view ParentOf(std::string_view key) {
    // For "/a" the slash is at 0 and the result is empty, which is what ends the loop in
    // MakeFolder.
    const size_t slash = key.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : key.substr(0, slash);
}

std::string_view Verb(FsOp op) {
    switch (op) {
        case FsOp::kRead: return "cannot read the file";
        case FsOp::kWrite: return "cannot write the file";
        case FsOp::kReplace: return "cannot replace the file";
        case FsOp::kRemove: return "cannot remove the file";
        case FsOp::kList: return "cannot list the folder";
        case FsOp::kStat: return "cannot read its details";
        case FsOp::kMakeFolder: return "cannot make the folder";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when an operation is added without its text.
    return "failed";
}

// Builds messages such as "/a/b.txt: cannot read the file: no such file".
Status Failure(std::string_view path, FsOp op, std::string_view why, ErrorKind kind = ErrorKind::kFailed) {
    std::string message(path);
    message += ": ";
    message += Verb(op);
    message += ": ";
    message += why;
    return Status::Error(std::move(message), kind);
}

}  // namespace

void MemoryFileSystem::Put(std::string_view path, std::string_view bytes, int64_t modifiedUnixMs) {
    // Replaces the whole entry, so the time and the spelling are those of the last Put.
    files_[Key(path)] = File{std::string(bytes), modifiedUnixMs, std::string(path)};
}

std::optional<std::string> MemoryFileSystem::Get(std::string_view path) const {
    const auto found = files_.find(Key(path));
    if (found == files_.end()) return std::nullopt;
    return found->second.bytes;
}

std::vector<std::string> MemoryFileSystem::Files() const {
    std::vector<std::string> paths;
    for (const auto& [key, file] : files_) paths.push_back(file.spelling);
    // The map is ordered by key, and the spellings may sort otherwise: "/" comes before digits and
    // capitals, "\" after them.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void MemoryFileSystem::FailNext(FsOp op, ErrorKind kind) {
    // Failures queue up for each operation: two calls here make its next two calls fail, with
    // their kinds in the order they were armed.
    armed_[op].push_back(kind);
}

int MemoryFileSystem::Calls(FsOp op) const {
    const auto found = calls_.find(op);
    return found == calls_.end() ? 0 : found->second;
}

std::optional<ErrorKind> MemoryFileSystem::TakeFailure(FsOp op) {
    ++calls_[op];
    auto found = armed_.find(op);
    if (found == armed_.end() || found->second.empty()) return std::nullopt;
    const ErrorKind kind = found->second.front();
    found->second.erase(found->second.begin());
    return kind;
}

bool MemoryFileSystem::FolderExists(std::string_view key) const {
    // The top exists even in an empty store.
    if (key.empty() || key == "/") return true;
    if (folders_.count(key) != 0) return true;
    // A folder that holds a file: some key starts with key + "/".
    const std::string prefix = std::string(key) + "/";
    // Keys with the same prefix stand together in the map, so the first key not less than the
    // prefix decides. For "/a" the prefix is "/a/": a file "/a/b" proves the folder, a file "/ab"
    // does not.
    const auto next = files_.lower_bound(prefix);
    if (next != files_.end() && next->first.starts_with(prefix)) return true;
    const auto folder = folders_.lower_bound(prefix);
    return folder != folders_.end() && folder->starts_with(prefix);
}

Result<std::string> MemoryFileSystem::ReadAll(std::string_view path) {
    if (auto kind = TakeFailure(FsOp::kRead)) return Failure(path, FsOp::kRead, "the test made it fail", *kind);
    const auto found = files_.find(Key(path));
    if (found != files_.end()) return found->second.bytes;
    if (FolderExists(Key(path))) return Failure(path, FsOp::kRead, "is a folder, not a file");
    return Failure(path, FsOp::kRead, "no such file", ErrorKind::kNotFound);
}

Status MemoryFileSystem::WriteAll(std::string_view path, std::string_view bytes, WriteMode mode) {
    const std::string key = Key(path);
    if (auto kind = TakeFailure(FsOp::kWrite)) {
        // Of 9 bytes the first 4 are kept, and they take the place of what the file held before.
        // Code that overwrites a file in place therefore loses the old content in such a test. A
        // folder of that name is left alone.
        if (!FolderExists(key)) Put(path, bytes.substr(0, bytes.size() / 2), clockUnixMs_++);
        return Failure(path, FsOp::kWrite, "the test made it fail", *kind);
    }
    if (FolderExists(key)) return Failure(path, FsOp::kWrite, "is a folder, not a file");
    if (mode == WriteMode::kCreateNew && files_.count(key) != 0) {
        return Failure(path, FsOp::kWrite, "the file exists", ErrorKind::kAlreadyExists);
    }
    Put(path, bytes, clockUnixMs_++);
    return {};
}

Status MemoryFileSystem::Replace(std::string_view from, std::string_view to) {
    // An armed failure returns before anything moves, so both files keep their content.
    if (auto kind = TakeFailure(FsOp::kReplace)) return Failure(to, FsOp::kReplace, "the test made it fail", *kind);
    const auto source = files_.find(Key(from));
    if (source == files_.end()) return Failure(from, FsOp::kReplace, "no such file", ErrorKind::kNotFound);
    if (FolderExists(Key(to))) return Failure(to, FsOp::kReplace, "is a folder, not a file");
    // The file is taken out before its entry is erased, since the iterator is dead afterwards, and
    // put back only after the erase, so replacing a file by itself keeps it. It brings its
    // modified time along and takes the spelling of the new path.
    File moved = std::move(source->second);
    files_.erase(source);
    moved.spelling = std::string(to);
    files_[Key(to)] = std::move(moved);
    return {};
}

Status MemoryFileSystem::Remove(std::string_view path) {
    if (auto kind = TakeFailure(FsOp::kRemove)) return Failure(path, FsOp::kRemove, "the test made it fail", *kind);
    // Looks only among the files, so a folder's path gives kNotFound.
    if (files_.erase(Key(path)) == 0) return Failure(path, FsOp::kRemove, "no such file", ErrorKind::kNotFound);
    return {};
}

Result<std::vector<FolderEntry>> MemoryFileSystem::List(std::string_view folder) {
    if (auto kind = TakeFailure(FsOp::kList)) return Failure(folder, FsOp::kList, "the test made it fail", *kind);
    const std::string key = Key(folder);
    if (files_.count(key) != 0) return Failure(folder, FsOp::kList, "is a file, not a folder");
    if (!FolderExists(key)) return Failure(folder, FsOp::kList, "no such folder", ErrorKind::kNotFound);
    std::map<std::string, FileInfo> entries;
    const std::string prefix = key.empty() ? std::string() : key + "/";
    // Reduces a path below the folder to its first part. Listing "/data", the file "/data/a.txt"
    // gives the file "a.txt", and "/data/sub/b.txt" gives the folder "sub". A made folder comes
    // with a null file, which marks it as a folder even without a further slash.
    auto add = [&](const std::string& child, const File* file) {
        if (!child.starts_with(prefix) || child.size() == prefix.size()) return;
        const std::string_view rest = std::string_view(child).substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos && file != nullptr) {
            entries[std::string(rest)] = {false, file->bytes.size(), file->modifiedUnixMs};
        } else {
            // emplace keeps an entry that is already there, so a folder with many files is listed
            // once.
            entries.emplace(std::string(rest.substr(0, slash)), FileInfo{true, 0, 0});
        }
    };
    for (const auto& [child, file] : files_) add(child, &file);
    for (const std::string& child : folders_) add(child, nullptr);
    std::vector<FolderEntry> list;
    // The map has left the names unique and sorted.
    for (auto& [name, info] : entries) list.push_back({name, info});
    return list;
}

Result<FileInfo> MemoryFileSystem::Stat(std::string_view path) {
    if (auto kind = TakeFailure(FsOp::kStat)) return Failure(path, FsOp::kStat, "the test made it fail", *kind);
    const std::string key = Key(path);
    const auto found = files_.find(key);
    if (found != files_.end()) return FileInfo{false, found->second.bytes.size(), found->second.modifiedUnixMs};
    if (FolderExists(key)) return FileInfo{true, 0, 0};
    return Failure(path, FsOp::kStat, "not found", ErrorKind::kNotFound);
}

Status MemoryFileSystem::MakeFolder(std::string_view path) {
    if (auto kind = TakeFailure(FsOp::kMakeFolder)) {
        return Failure(path, FsOp::kMakeFolder, "the test made it fail", *kind);
    }
    const std::string key = Key(path);
    if (files_.count(key) != 0) return Failure(path, FsOp::kMakeFolder, "a file has that name");
    // Adds the folder and those above it: "/a/b/c" brings "/a/b/c", "/a/b" and "/a". The set
    // ignores what it already holds, so making a folder twice succeeds. The views point into key,
    // which outlives the loop.
    for (std::string_view folder = key; !folder.empty(); folder = ParentOf(folder)) folders_.emplace(folder);
    return {};
}

}  // namespace base::testing
