// The FileSystem of a POSIX host. A save is durable once Replace returns:
// WriteAll syncs the file, Replace renames it and syncs the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/file_system.h"

namespace base {
namespace {

// Builds "path: what: system text". ENOTDIR counts as not found too, since a path that runs
// through a plain file, such as a.txt/b, names nothing. The error comes in by value, so building
// the message cannot change it.
Status ErrnoError(std::string_view path, std::string_view what, int error) {
    std::string message(path);
    message += ": ";
    message += what;
    message += ": ";
    message += std::strerror(error);
    ErrorKind kind = ErrorKind::kFailed;
    if (error == ENOENT || error == ENOTDIR) kind = ErrorKind::kNotFound;
    if (error == EEXIST) kind = ErrorKind::kAlreadyExists;
    return Status::Error(std::move(message), kind);
}

// Owns one descriptor, so an early return closes it too. A negative number means none, which is
// what open returns on failure. Copying is deleted because two owners would close the same number
// twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now; some file systems report a failed write only here.
    bool Close() {
        // Cleared before closing, so the destructor does not close the number again, when it may
        // already belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The nanoseconds are cut to whole milliseconds: 5 s and 7'900'000 ns give 5007.
int64_t ModifiedUnixMs(const struct stat& info) {
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

FileInfo InfoOf(const struct stat& info) {
    const bool isFolder = S_ISDIR(info.st_mode);
    return {isFolder, isFolder ? 0 : static_cast<uint64_t>(info.st_size), ModifiedUnixMs(info)};
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", the current folder.
// Replace opens the result to sync it.
std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// Holds no state, so one instance serves all callers. A string_view need not end in a zero byte,
// so the methods copy paths into a std::string before handing them to the system.
class PosixFileSystem : public FileSystem {
public:
    Result<std::string> ReadAll(std::string_view path) override {
        const std::string native(path);
        Descriptor file(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0) return ErrnoError(path, "cannot open the file", errno);
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0) return ErrnoError(path, "cannot read the file", errno);
        // A folder can be opened for reading, so it is turned away here rather than by open.
        if (S_ISDIR(info.st_mode)) return Status::Error(native + ": is a folder, not a file");
        // Read to the end rather than trusting the size: the file may change
        // while it is read.
        std::string bytes;
        // The floor of 4096 gives room even when the size is reported as 0; a read of length 0
        // would return 0 and pass for the end of the file.
        bytes.resize(std::max<size_t>(static_cast<size_t>(info.st_size), 4096));
        size_t filled = 0;
        for (;;) {
            // A 5000-byte file fills its buffer exactly, so the buffer grows to 10000 and the next
            // read can return the 0 that ends the loop.
            if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                return ErrnoError(path, "cannot read the file", errno);
            }
            if (got == 0) break;
            filled += static_cast<size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    }

    Status WriteAll(std::string_view path, std::string_view bytes, WriteMode mode) override {
        const std::string native(path);
        // With O_EXCL a taken name fails with EEXIST, which becomes the kAlreadyExists that makes
        // SaveReplacing try another name. O_TRUNC empties an existing file instead.
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == WriteMode::kCreateNew ? O_EXCL : O_TRUNC);
        Descriptor file(::open(native.c_str(), flags, 0666));  // the umask decides the rights
        if (file.Get() < 0) return ErrnoError(path, "cannot create the file", errno);
        while (!bytes.empty()) {
            // write may take fewer bytes than offered, so the loop drops what was taken and offers
            // the rest, at most 1 GiB a call.
            const ssize_t written = ::write(file.Get(), bytes.data(), std::min<size_t>(bytes.size(), 1u << 30));
            if (written < 0) {
                if (errno == EINTR) continue;
                return ErrnoError(path, "cannot write the file", errno);
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        // The bytes must be on the disk before Replace renames the file, or a crash could leave
        // the target's name on incomplete contents.
        if (::fsync(file.Get()) != 0) return ErrnoError(path, "cannot write the file", errno);
        if (!file.Close()) return ErrnoError(path, "cannot write the file", errno);
        return {};
    }

    Status Replace(std::string_view from, std::string_view to) override {
        const std::string target(to);
        // rename swaps the name in one step but works only within one file system, which a
        // temporary beside its target normally satisfies.
        if (::rename(std::string(from).c_str(), target.c_str()) != 0) {
            return ErrnoError(to, "cannot replace the file", errno);
        }
        // The rename reaches the disk with its folder; a folder that cannot
        // be synced (some file systems refuse) leaves the move done anyway.
        Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0) (void)::fsync(folder.Get());
        return {};
    }

    Status Remove(std::string_view path) override {
        if (::unlink(std::string(path).c_str()) != 0) return ErrnoError(path, "cannot remove the file", errno);
        return {};
    }

    Result<std::vector<FolderEntry>> List(std::string_view folder) override {
        const std::string native = folder.empty() ? std::string(".") : std::string(folder);
        DIR* dir = ::opendir(native.c_str());
        if (dir == nullptr) return ErrnoError(folder, "cannot list the folder", errno);
        std::vector<FolderEntry> entries;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            struct stat info {};
            // The first call follows links, so a link to a folder is listed as a folder. For a
            // link whose target is gone, the second call describes the link itself, which keeps it
            // in the list.
            if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0 &&
                ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;  // gone since readdir found it
            }
            entries.push_back({std::string(name), InfoOf(info)});
        }
        ::closedir(dir);
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        return entries;
    }

    Result<FileInfo> Stat(std::string_view path) override {
        struct stat info {};
        if (::stat(std::string(path).c_str(), &info) != 0) return ErrnoError(path, "cannot read its details", errno);
        return InfoOf(info);
    }

    Status MakeFolder(std::string_view path) override {
        if (::mkdir(std::string(path).c_str(), 0777) == 0) return {};
        // Saved first, since IsFolder makes a system call that may change errno. EEXIST also comes
        // when a plain file holds the name, so only a folder there counts as success.
        const int error = errno;
        if (error == EEXIST && IsFolder(path)) return {};
        return ErrnoError(path, "cannot make the folder", error);
    }
};

}  // namespace

FileSystem& RealFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace base
