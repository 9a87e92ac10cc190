// Files and folders on Windows: the platform layer of the portable units
// (platform.h) and the file exports of system.h, on the "A" functions.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "system/export_guard.h"
#include "system/host.h"
#include "system/platform.h"
#include "system/system.h"

namespace pqsys {

namespace {

// A LoadedBuffer counts in int32_t and keeps one zero byte past the data.
constexpr uint64_t kMaxWholeFileBytes = static_cast<uint64_t>(INT32_MAX) - 1;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (IsOpen()) ::CloseHandle(handle_);
    }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

HANDLE CreateTemporarySibling(const std::string& target, std::string& tempPath) {
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath =
            target + ".tmp" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
        const HANDLE file = ::CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::string NativePath(std::string_view path) {
    return std::string(path);
}

bool ReadWholeFile(std::string_view path, std::string& out) {
    const std::string native(path);
    FileHandle file(::CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    if (static_cast<uint64_t>(size.QuadPart) > kMaxWholeFileBytes) return false;
    std::string data(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    while (filled < data.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - filled, 1u << 30));
        if (!::ReadFile(file.Get(), data.data() + filled, want, &got, nullptr)) return false;
        if (got == 0) break;  // the file shrank while it was read
        filled += got;
    }
    data.resize(filled);
    out = std::move(data);
    return true;
}

bool WriteFileReplacing(std::string_view path, std::span<const std::byte> bytes) {
    const std::string target(path);
    if (target.empty()) return false;
    std::string tempPath;
    FileHandle temp(CreateTemporarySibling(target, tempPath));
    if (!temp.IsOpen()) return false;
    bool ok = WriteAll(temp.Get(), bytes) && ::FlushFileBuffers(temp.Get());
    ok = temp.Close() && ok;
    if (ok) {
        ok = ::MoveFileExA(tempPath.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) ::DeleteFileA(tempPath.c_str());  // best effort; the target is as it was
    return ok;
}

bool FileExists(std::string_view path) {
    const DWORD attributes = ::GetFileAttributesA(std::string(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace pqsys

// ---- Folder searches --------------------------------------------------------

namespace pqsys {
namespace {

struct FileSearch {
    HANDLE handle;
    WIN32_FIND_DATAA found;
};

void FillRecord(const WIN32_FIND_DATAA& found, FileFindRecord* record) {
    record->attributes = found.dwFileAttributes;
    const uint64_t size = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    record->sizeBytes = static_cast<int32_t>(std::min<uint64_t>(size, INT32_MAX));
    if (CopyToBuffer(found.cFileName, record->name, kPqMaxPath) == 0) record->name[0] = '\0';
}

void EndSearch(FileFindRecord* record) {
    auto* search = static_cast<FileSearch*>(record->search);
    ::FindClose(search->handle);
    delete search;
    record->search = nullptr;
}

}  // namespace
}  // namespace pqsys

// ---- Host paths -------------------------------------------------------------

namespace pqsys::host {

std::string ExecutablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::string> CurrentDirectory() {
    const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return std::nullopt;
    std::string folder(needed, '\0');
    const DWORD length = ::GetCurrentDirectoryA(needed, folder.data());
    if (length == 0 || length >= needed) return std::nullopt;
    folder.resize(length);
    return folder;
}

bool ChangeDirectory(std::string_view folder) {
    return ::SetCurrentDirectoryA(std::string(folder).c_str()) != 0;
}

std::optional<std::string> FullPath(std::string_view path) {
    const std::string relative(path);
    if (relative.empty()) return std::nullopt;
    const DWORD needed = ::GetFullPathNameA(relative.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::string full(needed, '\0');
    const DWORD length = ::GetFullPathNameA(relative.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return full;
}

}  // namespace pqsys::host

// ---- Exports ----------------------------------------------------------------

using pqsys::GuardExport;

extern "C" {

PQSYS_API LoadedBuffer FileLoad(const char* path) {
    const LoadedBuffer failed{nullptr, 0};
    if (path == nullptr) return failed;
    return GuardExport<LoadedBuffer>(failed, [&] {
        std::string bytes;
        if (!pqsys::ReadWholeFile(path, bytes)) return failed;
        const auto length = static_cast<int32_t>(bytes.size());
        void* data = AllocateMemory(length + 1);  // the zero byte past the end
        if (data == nullptr) return failed;
        std::memcpy(data, bytes.data(), bytes.size());
        return LoadedBuffer{data, length};
    });
}

PQSYS_API int32_t FileSave(const char* path, const void* data, int32_t length) {
    if (path == nullptr || length < 0 || (data == nullptr && length > 0)) return 0;
    return GuardExport<int32_t>(0, [&] {
        const std::span<const std::byte> bytes(static_cast<const std::byte*>(data),
                                               static_cast<size_t>(length));
        return pqsys::WriteFileReplacing(path, bytes) ? 1 : 0;
    });
}

PQSYS_API int32_t FileDelete(const char* path) {
    if (path == nullptr) return 0;
    return ::DeleteFileA(path) ? 1 : 0;
}

PQSYS_API int32_t CreateNewDirectory(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') return 0;
    return GuardExport<int32_t>(0, [&] {
        const std::string path(folder);
        // Every parent first (a drive or share prefix simply fails); the
        // final check tells whether the folder is there.
        for (size_t at = path.find_first_of("\\/", 1); at != std::string::npos;
             at = path.find_first_of("\\/", at + 1)) {
            ::CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
        }
        ::CreateDirectoryA(path.c_str(), nullptr);
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
    });
}

PQSYS_API int32_t FileFindFirst(const char* pattern, int32_t /*reserved*/, FileFindRecord* record) {
    if (record == nullptr) return 0;
    record->search = nullptr;
    if (pattern == nullptr) return 0;
    return GuardExport<int32_t>(0, [&] {
        auto search = std::make_unique<pqsys::FileSearch>();
        search->handle = ::FindFirstFileA(pattern, &search->found);
        if (search->handle == INVALID_HANDLE_VALUE) return 0;
        pqsys::FillRecord(search->found, record);
        record->search = search.release();
        return 1;
    });
}

PQSYS_API int32_t FileFindNext(FileFindRecord* record) {
    if (record == nullptr || record->search == nullptr) return 0;
    auto* search = static_cast<pqsys::FileSearch*>(record->search);
    if (!::FindNextFileA(search->handle, &search->found)) {
        pqsys::EndSearch(record);
        return 0;
    }
    pqsys::FillRecord(search->found, record);
    return 1;
}

PQSYS_API void FileFindClose(FileFindRecord* record) {
    if (record == nullptr || record->search == nullptr) return;
    pqsys::EndSearch(record);
}

}  // extern "C"
