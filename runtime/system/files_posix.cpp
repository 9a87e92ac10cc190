// Files and folders on a POSIX host: the platform layer of the portable
// units and the file exports (platform.h), and the host's paths (host.h).
// Paths may spell folders with "\" as on Windows; NativePath turns them
// into "/".
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "system/export_guard.h"
#include "system/host.h"
#include "system/platform.h"
#include "system/system.h"

namespace pqsys {

namespace {

// Closes the descriptor at the end of its scope, so every early return in ReadWholeFile releases
// the file. Copying is off because two owners would close the same number twice, perhaps after the
// system had reused it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// Every backslash is replaced, so a file whose name really contains one cannot be reached through
// the functions that call this.
std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// Sets out only on success, so the caller's string keeps its contents after a failure. Folders and
// devices are refused because their stated size does not tell how much a read will give.
bool ReadWholeFile(std::string_view path, std::string& out) {
    FileDescriptor file(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (static_cast<uint64_t>(info.st_size) > kMaxLoadedBytes) return false;
    // Read to the end rather than trusting the size: the file may grow or
    // shrink while it is read.
    std::string data;
    data.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        if (filled == data.size()) {
            // At the limit the buffer cannot grow, so one further byte is asked for. It tells a
            // file of exactly kMaxLoadedBytes, which is accepted, from a longer one, which is
            // refused.
            if (data.size() >= kMaxLoadedBytes) {
                char probe;
                const ssize_t extra = ::read(file.Get(), &probe, 1);
                if (extra != 0) return false;
                break;
            }
            // A full buffer must grow before the next read, since a read into no space returns 0
            // and would look like the end. A 5-byte file fills its 5 bytes, grows to 4096, reads 0
            // and is cut back to 5. The minimum also gets a file of stated size 0 started.
            data.resize(std::min(kMaxLoadedBytes, std::max<size_t>(data.size() * 2, 4096)));
        }
        const ssize_t got = ::read(file.Get(), data.data() + filled, data.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    data.resize(filled);
    out = std::move(data);
    return true;
}

bool FileExists(std::string_view path) {
    struct stat info {};
    return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveFile(std::string_view path) {
    return ::unlink(NativePath(path).c_str()) == 0;
}

// Makes one level only and fails when the parent is missing or the name is taken. The process's
// umask reduces 0777.
bool MakeFolder(std::string_view path) {
    return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool FolderExists(std::string_view path) {
    struct stat info {};
    return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace pqsys

// ---- Folder searches --------------------------------------------------------

namespace pqsys {
namespace {

constexpr uint32_t kAttributeFolder = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;

// "*" matches any run of characters, "?" exactly one; letters match without
// case, as the Windows file system does.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // Lets names without a dot match as well, such as "noext".
    if (pattern == "*.*") pattern = "*";
    size_t p = 0, n = 0;
    size_t starAt = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || base::AsciiLower(pattern[p]) == base::AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (starAt != std::string_view::npos) {
            // After a mismatch the latest star takes one more character and matching resumes just
            // behind it. With "*.pqo" and "a.b.pqo" the first dot fits, "b" then fails against
            // "p", and the star grows until it covers "a.b".
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

struct FoundFile {
    std::string name;
    uint32_t attributes;
    int32_t sizeBytes;
};

// Holds the listing taken when the search started, so later changes to the folder do not show. The
// record owns it through an untyped pointer until DeliverNext or EndFileSearch deletes it.
struct FileSearch {
    std::vector<FoundFile> files;
    size_t next = 0;
};

class DirectoryStream {
public:
    explicit DirectoryStream(const std::string& folder) : dir_(::opendir(folder.c_str())) {}
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    DIR* Get() const { return dir_; }

private:
    DIR* dir_;
};

// Every entry of the folder that matches, in byte order of the names, so
// the order does not depend on the file system. Names that do not fit the
// record are left out.
std::unique_ptr<FileSearch> ListMatches(std::string_view folder, std::string_view pattern) {
    const std::string folderPath = folder.empty() ? std::string(".") : std::string(folder);
    DirectoryStream dir(folderPath);
    if (dir.Get() == nullptr) return nullptr;
    auto search = std::make_unique<FileSearch>();
    while (const dirent* entry = ::readdir(dir.Get())) {
        const std::string_view name(entry->d_name);
        if (name.size() >= static_cast<size_t>(kPqMaxPath) || !MatchesPattern(pattern, name)) continue;
        struct stat info {};
        // The first call follows a symbolic link. If its target is missing, the second describes
        // the link itself, so a dangling link is still listed, as a normal file.
        if (::fstatat(::dirfd(dir.Get()), entry->d_name, &info, 0) != 0 &&
            ::fstatat(::dirfd(dir.Get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;  // vanished since readdir
        }
        const bool isFolder = S_ISDIR(info.st_mode);
        const int32_t sizeBytes =
            isFolder ? 0 : static_cast<int32_t>(std::min<off_t>(info.st_size, static_cast<off_t>(INT32_MAX)));
        search->files.push_back(
            {std::string(name), isFolder ? kAttributeFolder : kAttributeNormal, sizeBytes});
    }
    std::sort(search->files.begin(), search->files.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return search;
}

void FillRecord(const FoundFile& file, FileFindRecord* record) {
    record->attributes = file.attributes;
    record->sizeBytes = file.sizeBytes;
    CopyToBuffer(file.name, record->name, kPqMaxPath);
}

// Delivers the next file into the record, or ends the search.
bool DeliverNext(FileFindRecord* record) {
    // The record must hold an open search: the pointer is used unchecked, and it becomes null once
    // the list has run out.
    auto* search = static_cast<FileSearch*>(record->search);
    if (search->next < search->files.size()) {
        FillRecord(search->files[search->next++], record);
        return true;
    }
    delete search;
    record->search = nullptr;
    return false;
}

}  // namespace

// Splits at the last separator: "data\*.pqo" searches "data/" for "*.pqo". If the folder cannot be
// opened, the record is left untouched. If nothing matches, DeliverNext frees the empty list, sets
// the search to null and gives false.
bool StartFileSearch(std::string_view pattern, FileFindRecord* record) {
    const std::string native = NativePath(pattern);
    const size_t slash = native.rfind('/');
    const std::string_view whole(native);
    // The slash stays with the folder, so "/x*" searches the root; an empty folder would make
    // ListMatches search the current one.
    const std::string_view folder =
        slash == std::string::npos ? std::string_view() : whole.substr(0, slash + 1);
    const std::string_view filePattern = slash == std::string::npos ? whole : whole.substr(slash + 1);
    std::unique_ptr<FileSearch> search = ListMatches(folder, filePattern);
    if (!search) return false;
    record->search = search.release();
    return DeliverNext(record);
}

bool ContinueFileSearch(FileFindRecord* record) {
    return DeliverNext(record);
}

void EndFileSearch(FileFindRecord* record) {
    delete static_cast<FileSearch*>(record->search);
    record->search = nullptr;
}

}  // namespace pqsys

// ---- Host paths -------------------------------------------------------------

namespace pqsys::host {

std::string ExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        // readlink cuts a long path without an error and adds no zero. A result that fills the
        // buffer may therefore be incomplete, and the call is repeated with twice the space.
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::string> CurrentDirectory() {
    std::string folder(256, '\0');
    for (;;) {
        if (::getcwd(folder.data(), folder.size()) != nullptr) {
            folder.resize(std::strlen(folder.c_str()));
            return folder;
        }
        if (errno != ERANGE) return std::nullopt;
        folder.resize(folder.size() * 2);
    }
}

bool ChangeDirectory(std::string_view folder) {
    return ::chdir(NativePath(folder).c_str()) == 0;
}

// Works on the spelling alone, so a link before ".." is not followed. From "/home", "a/./b/../c/"
// becomes "/home/a/c/": "b" is pushed, then popped by "..". A ".." at the root is dropped, and a
// trailing separator is kept. The parts are views into native, which must stay unchanged while
// they are used.
std::optional<std::string> FullPath(std::string_view path) {
    std::string native = NativePath(path);
    if (native.empty()) return std::nullopt;
    if (native.front() != '/') {
        const auto current = CurrentDirectory();
        if (!current) return std::nullopt;
        native = *current + "/" + native;
    }
    const bool trailingSeparator = native.back() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest(native);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Without the test for npos, npos + 1 would wrap to 0 and the last part would be read
        // forever.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string full;
    for (const std::string_view part : parts) {
        full += '/';
        full += part;
    }
    if (full.empty() || trailingSeparator) full += '/';
    return full;
}

}  // namespace pqsys::host
