// The file system as the suite's programs see it: whole files read and
// written at once, a finished file moved over another, folders listed,
// made and looked at. Logic takes a FileSystem&; programs pass
// RealFileSystem(), tests an in-memory one that can fail on demand
// (base/testing/memory_file_system.h).
//
// Paths are 8-bit text passed to the platform as they are (on Windows to the
// "A" functions). Every error text starts with the path it is about.
#ifndef ORBELIN_BASE_FILE_SYSTEM_H
#define ORBELIN_BASE_FILE_SYSTEM_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace base {

struct FileInfo {
    bool isFolder = false;
    uint64_t sizeBytes = 0;     // 0 for a folder
    int64_t modifiedUnixMs = 0;  // milliseconds since 1970-01-01 UTC
    bool operator==(const FileInfo&) const = default;
};

struct FolderEntry {
    std::string name;  // the name alone, without its folder
    FileInfo info;
    bool operator==(const FolderEntry&) const = default;
};

enum class WriteMode {
    kCreateOrTruncate,
    kCreateNew,  // fails with ErrorKind::kAlreadyExists when the file is there
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The whole file; ErrorKind::kNotFound when it is not there.
    virtual Result<std::string> ReadAll(std::string_view path) = 0;
    // Writes every byte, flushes them to the disk and checks the close. A
    // failure may leave part of the file behind: callers that overwrite a
    // file people care about use SaveReplacing instead.
    virtual Status WriteAll(std::string_view path, std::string_view bytes,
                            WriteMode mode = WriteMode::kCreateOrTruncate) = 0;
    // Moves the finished file from over to, replacing to if it is there, and
    // writes the move through to the disk before returning. On failure to is
    // as it was.
    virtual Status Replace(std::string_view from, std::string_view to) = 0;
    // Removes a file (not a folder).
    virtual Status Remove(std::string_view path) = 0;
    // The entries of a folder, without "." and "..", sorted by name bytes.
    virtual Result<std::vector<FolderEntry>> List(std::string_view folder) = 0;
    // ErrorKind::kNotFound when nothing is at path.
    virtual Result<FileInfo> Stat(std::string_view path) = 0;
    // Makes one folder whose parent is there; success when it is there
    // already.
    virtual Status MakeFolder(std::string_view path) = 0;

    bool Exists(std::string_view path) { return Stat(path).IsOk(); }
    bool IsFile(std::string_view path);
    bool IsFolder(std::string_view path);
};

// Writes the whole of bytes to a new sibling temporary file, then moves it
// over target. On any failure target is as it was and the temporary is
// removed (best effort).
Status SaveReplacing(FileSystem& fs, std::string_view target, std::string_view bytes);
inline Status SaveReplacing(FileSystem& fs, std::string_view target, std::span<const uint8_t> bytes) {
    return SaveReplacing(fs, target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The disk of this machine: the "A" functions on Windows (MoveFileExA with
// replace-existing and write-through), POSIX calls elsewhere (fsync, rename,
// then fsync of the folder). Shared and stateless.
FileSystem& RealFileSystem();

}  // namespace base

#endif
