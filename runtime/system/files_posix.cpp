// Files and folders on a POSIX host: the platform layer of the portable
// units (platform.h) and the file exports of system.h. Paths may spell
// folders with "\" as on Windows; NativePath turns them into "/".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "system/platform.h"
#include "system/system.h"

namespace pqsys {

namespace {

// A LoadedBuffer counts in int32_t and keeps one zero byte past the data.
constexpr size_t kMaxWholeFileBytes = static_cast<size_t>(INT32_MAX) - 1;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded: a write can fail
    // only at close on some file systems.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min<size_t>(bytes.size(), 1u << 30));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// Creates a new sibling of target that no other writer uses. The file is
// made with 0666 so the process umask decides its rights, as for any new file.
int CreateTemporarySibling(const std::string& target, std::string& tempPath) {
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool ReadWholeFile(std::string_view path, std::string& out) {
    FileDescriptor file(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (static_cast<uint64_t>(info.st_size) > kMaxWholeFileBytes) return false;
    // Read to the end rather than trusting the size: the file may grow or
    // shrink while it is read.
    std::string data;
    data.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() >= kMaxWholeFileBytes) {
                char probe;
                const ssize_t extra = ::read(file.Get(), &probe, 1);
                if (extra != 0) return false;
                break;
            }
            data.resize(std::min(kMaxWholeFileBytes, std::max<size_t>(data.size() * 2, 4096)));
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

bool WriteFileReplacing(std::string_view path, std::span<const std::byte> bytes) {
    const std::string target = NativePath(path);
    if (target.empty()) return false;
    std::string tempPath;
    FileDescriptor temp(CreateTemporarySibling(target, tempPath));
    if (temp.Get() < 0) return false;
    bool ok = WriteAll(temp.Get(), bytes) && ::fsync(temp.Get()) == 0;
    ok = temp.Close() && ok;
    if (ok) ok = ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tempPath.c_str());  // best effort; the target is as it was
    return ok;
}

bool FileExists(std::string_view path) {
    struct stat info {};
    return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace pqsys
