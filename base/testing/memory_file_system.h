// A FileSystem held in memory for tests: files are strings under their full
// path, and a test can make the next call of an operation fail, to see that
// the code under test loses nothing when the disk lets it down.
//
// Paths are compared as they are written; "/" and "\" both separate
// folders. A folder exists when it was made or holds a file, so tests need
// not make folders first.
#ifndef ORBELIN_BASE_TESTING_MEMORY_FILE_SYSTEM_H
#define ORBELIN_BASE_TESTING_MEMORY_FILE_SYSTEM_H

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"

namespace base::testing {

enum class FsOp { kRead, kWrite, kReplace, kRemove, kList, kStat, kMakeFolder };

class MemoryFileSystem : public FileSystem {
public:
    // Test set-up and inspection, outside the failure injection.
    void Put(std::string_view path, std::string_view bytes, int64_t modifiedUnixMs = 0);
    // The file's bytes; nullopt when there is no such file.
    std::optional<std::string> Get(std::string_view path) const;
    // Every file path, sorted.
    std::vector<std::string> Files() const;

    // The next call of op fails (after the calls already armed for op), with
    // an error naming the path. A failed write leaves the first half of the
    // bytes behind, as a full disk does.
    void FailNext(FsOp op, ErrorKind kind = ErrorKind::kFailed);
    // How many calls of op were made, failed ones included.
    int Calls(FsOp op) const;

    Result<std::string> ReadAll(std::string_view path) override;
    Status WriteAll(std::string_view path, std::string_view bytes,
                    WriteMode mode = WriteMode::kCreateOrTruncate) override;
    Status Replace(std::string_view from, std::string_view to) override;
    Status Remove(std::string_view path) override;
    Result<std::vector<FolderEntry>> List(std::string_view folder) override;
    Result<FileInfo> Stat(std::string_view path) override;
    Status MakeFolder(std::string_view path) override;

private:
    struct File {
        std::string bytes;
        int64_t modifiedUnixMs;
        std::string spelling;  // the path as it was written
    };
    // Counts the call; the armed failure for op, if any.
    std::optional<ErrorKind> TakeFailure(FsOp op);
    bool FolderExists(std::string_view key) const;

    // Keyed by the path with "/" for each separator.
    std::map<std::string, File, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
    std::map<FsOp, std::vector<ErrorKind>> armed_;
    std::map<FsOp, int> calls_;
    int64_t clockUnixMs_ = 1'000'000'000'000;  // each write is a millisecond later
};

}  // namespace base::testing

#endif
