// The FileSystem of Windows, on the "A" functions. A save is durable once
// Replace returns: WriteAll flushes the file, and the move writes through.
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/file_system.h"
#include "base/handle_win.h"
#include "base/windows_error_win.h"

namespace base {
namespace {

// 100-nanosecond ticks from 1601 to 1970.
constexpr int64_t kUnixEpochTicks = 116'444'736'000'000'000;

// The high half is widened to 64 bits before the shift, which would otherwise push it out of its
// 32. With 10'000 ticks to the millisecond, a time 10'000'000 ticks past the 1970 epoch gives
// 1000.
int64_t UnixMs(const FILETIME& time) {
    const int64_t ticks =
        static_cast<int64_t>(static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
    return (ticks - kUnixEpochTicks) / 10'000;
}

// Takes loose fields because List and Stat receive them in different Windows structures. A high
// half of 1 and a low half of 5 make 4'294'967'301 bytes.
FileInfo InfoOf(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& modified) {
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const uint64_t size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
    return {isFolder, isFolder ? 0 : size, UnixMs(modified)};
}

class WindowsFileSystem : public FileSystem {
public:
    Result<std::string> ReadAll(std::string_view path) override {
        const std::string native(path);
        // Sharing for writing lets the open succeed while another program has the file open to
        // write. A folder fails here, since CreateFileA opens one only with
        // FILE_FLAG_BACKUP_SEMANTICS.
        OwnedHandle file(::CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) return WindowsError(path, "cannot open the file", ::GetLastError());
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file.Get(), &size))
            return WindowsError(path, "cannot read the file", ::GetLastError());
        std::string bytes;
        // The size is only a first guess; the loop reads until ReadFile gives 0 bytes, in case the
        // file changes meanwhile. The floor of 4096 keeps the first request above 0 for an empty
        // file, and doubling does so later.
        bytes.resize(std::max<size_t>(static_cast<size_t>(size.QuadPart), 4096));
        size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
            DWORD got = 0;
            // ReadFile takes a 32-bit count, so the remainder is capped at 1 GiB before the cast,
            // which could otherwise cut off its upper bits.
            const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1u << 30));
            if (!::ReadFile(file.Get(), bytes.data() + filled, want, &got, nullptr)) {
                return WindowsError(path, "cannot read the file", ::GetLastError());
            }
            if (got == 0) break;
            filled += got;
        }
        bytes.resize(filled);
        return bytes;
    }

    Status WriteAll(std::string_view path, std::string_view bytes, WriteMode mode) override {
        const std::string native(path);
        // CREATE_NEW fails on a taken name, and SaveReplacing tries another only if WindowsError
        // reports that as kAlreadyExists. CREATE_ALWAYS empties an existing file.
        const DWORD disposition = mode == WriteMode::kCreateNew ? CREATE_NEW : CREATE_ALWAYS;
        OwnedHandle file(::CreateFileA(native.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) return WindowsError(path, "cannot create the file", ::GetLastError());
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(file.Get(), bytes.data(), chunk, &written, nullptr)) {
                return WindowsError(path, "cannot write the file", ::GetLastError());
            }
            // A success that wrote nothing would leave bytes unchanged and the loop without an
            // end.
            if (written == 0) return Status::Error(native + ": cannot write the file: nothing was written");
            bytes.remove_prefix(written);
        }
        // The contents must reach the disk before Replace moves the file, because the
        // write-through there covers the move and not these bytes.
        if (!::FlushFileBuffers(file.Get()))
            return WindowsError(path, "cannot write the file", ::GetLastError());
        // Closed by hand because the destructor would drop the result.
        if (!file.Close()) return WindowsError(path, "cannot write the file", ::GetLastError());
        return {};
    }

    Status Replace(std::string_view from, std::string_view to) override {
        // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of becoming
        // a copy that could stop halfway.
        if (!::MoveFileExA(std::string(from).c_str(), std::string(to).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return WindowsError(to, "cannot replace the file", ::GetLastError());
        }
        return {};
    }

    Status Remove(std::string_view path) override {
        if (!::DeleteFileA(std::string(path).c_str())) {
            return WindowsError(path, "cannot remove the file", ::GetLastError());
        }
        return {};
    }

    Result<std::vector<FolderEntry>> List(std::string_view folder) override {
        std::string pattern(folder);
        // "c:\p" becomes "c:\p\*", while an empty folder becomes "*", the current one, and not
        // "\*", the root of the drive.
        if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
        pattern += '*';
        WIN32_FIND_DATAA found{};
        const HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND) return std::vector<FolderEntry>{};  // an empty drive root
            return WindowsError(folder, "cannot list the folder", error);
        }
        std::vector<FolderEntry> entries;
        // FindFirstFileA has already filled found, so the body runs before the first
        // FindNextFileA. The continue below jumps to that call, not past it.
        do {
            const std::string_view name(found.cFileName);
            if (name == "." || name == "..") continue;
            entries.push_back({std::string(name), InfoOf(found.dwFileAttributes, found.nFileSizeHigh,
                                                         found.nFileSizeLow, found.ftLastWriteTime)});
        } while (::FindNextFileA(search, &found));
        // Fetched before FindClose, which may set an error of its own. The loop ends in the same
        // way at the last entry and on a failure; only ERROR_NO_MORE_FILES means the list is
        // complete, and a partial one is not returned.
        const DWORD error = ::GetLastError();
        ::FindClose(search);
        if (error != ERROR_NO_MORE_FILES) return WindowsError(folder, "cannot list the folder", error);
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        return entries;
    }

    Result<FileInfo> Stat(std::string_view path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExA(std::string(path).c_str(), GetFileExInfoStandard, &data)) {
            return WindowsError(path, "cannot read its details", ::GetLastError());
        }
        return InfoOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    }

    Status MakeFolder(std::string_view path) override {
        if (::CreateDirectoryA(std::string(path).c_str(), nullptr)) return {};
        // Kept because IsFolder calls the system again. A plain file of this name gives the same
        // error, so only a folder there counts as success.
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS && IsFolder(path)) return {};
        return WindowsError(path, "cannot make the folder", error);
    }
};

}  // namespace

FileSystem& RealFileSystem() {
    // Built once, on the first call, even if several threads arrive together.
    static WindowsFileSystem fs;
    return fs;
}

}  // namespace base
