// What every FileSystem shares: the saving that replaces a file whole or not
// at all.
#include "base/file_system.h"

#include <atomic>
#include <cstdint>
#include <random>
#include <string>

namespace base {
namespace {

// A name no other saver picks: a number drawn once per process, then counted
// up, so two processes saving the same file use different temporaries.
std::string TemporarySuffix() {
    static std::atomic<uint32_t> counter{[] {
        std::random_device seed;
        return static_cast<uint32_t>(seed());
    }()};
    return ".tmp" + std::to_string(counter++);
}

}  // namespace

bool FileSystem::IsFile(std::string_view path) {
    const Result<FileInfo> info = Stat(path);
    return info && !info->isFolder;
}

bool FileSystem::IsFolder(std::string_view path) {
    const Result<FileInfo> info = Stat(path);
    return info && info->isFolder;
}

Status SaveReplacing(FileSystem& fs, std::string_view target, std::string_view bytes) {
    if (target.empty()) return Status::Error("cannot save a file without a name");
    // A temporary left by a crashed saver, or one of another process, is
    // never overwritten: only a file made new here is moved over target.
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string temp = std::string(target) + TemporarySuffix();
        Status status = fs.WriteAll(temp, bytes, WriteMode::kCreateNew);
        if (status.Kind() == ErrorKind::kAlreadyExists && !status) continue;
        if (status) status = fs.Replace(temp, target);
        if (!status) (void)fs.Remove(temp);  // best effort; target is as it was
        return status;
    }
    return Status::Error(std::string(target) + ": cannot make a temporary file beside it");
}

}  // namespace base
