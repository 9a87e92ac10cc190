// Files and folders on Windows: the platform layer of the portable units
// and the file exports (platform.h), and the host's paths (host.h), on the
// "A" functions.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "base/handle_win.h"
#include "system/export_guard.h"
#include "system/host.h"
#include "system/platform.h"
#include "system/system.h"

namespace pqsys {

// Nothing to convert: the Windows file functions take "/" as well as "\".
std::string NativePath(std::string_view path) {
    return std::string(path);
}

bool ReadWholeFile(std::string_view path, std::string& out) {
    const std::string native(path);
    // Sharing for writing lets the file open while another program has it open to write. A folder
    // fails here, because CreateFileA opens one only with FILE_FLAG_BACKUP_SEMANTICS.
    base::OwnedHandle file(::CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    if (static_cast<uint64_t>(size.QuadPart) > kMaxLoadedBytes) return false;
    std::string data(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    while (filled < data.size()) {
        DWORD got = 0;
        // ReadFile takes a 32-bit count, so a large file is read in pieces of at most 1 GiB.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - filled, 1u << 30));
        if (!::ReadFile(file.Get(), data.data() + filled, want, &got, nullptr)) return false;
        if (got == 0) break;  // the file shrank while it was read
        filled += got;
    }
    data.resize(filled);
    out = std::move(data);
    return true;
}

bool FileExists(std::string_view path) {
    const DWORD attributes = ::GetFileAttributesA(std::string(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFile(std::string_view path) {
    return ::DeleteFileA(std::string(path).c_str()) != 0;
}

bool MakeFolder(std::string_view path) {
    return ::CreateDirectoryA(std::string(path).c_str(), nullptr) != 0;
}

bool FolderExists(std::string_view path) {
    const DWORD attributes = ::GetFileAttributesA(std::string(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included. Without the first test a
    // missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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
    // The size comes in two 32-bit halves. A high half of 1 with a low half of 0 is 4294967296
    // bytes, which the record then shows as 2147483647.
    const uint64_t size = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    record->sizeBytes = static_cast<int32_t>(std::min<uint64_t>(size, INT32_MAX));
    if (CopyToBuffer(found.cFileName, record->name, kPqMaxPath) == 0) record->name[0] = '\0';
}

}  // namespace

// FindFirstFileA opens the search and delivers the first match in one call, so the record is
// filled at once. On failure the record is left untouched and the unique_ptr frees the search; on
// success the record takes ownership.
bool StartFileSearch(std::string_view pattern, FileFindRecord* record) {
    auto search = std::make_unique<FileSearch>();
    search->handle = ::FindFirstFileA(std::string(pattern).c_str(), &search->found);
    if (search->handle == INVALID_HANDLE_VALUE) return false;
    FillRecord(search->found, record);
    record->search = search.release();
    return true;
}

bool ContinueFileSearch(FileFindRecord* record) {
    auto* search = static_cast<FileSearch*>(record->search);
    // Any failure, not just running out of files, ends the search. The record then has a null
    // search but still holds the previous file's name.
    if (!::FindNextFileA(search->handle, &search->found)) {
        EndFileSearch(record);
        return false;
    }
    FillRecord(search->found, record);
    return true;
}

// Needs a record with an open search, as the handle is read from it unchecked. A find handle is
// closed with FindClose, not CloseHandle, and before the struct holding it is deleted.
void EndFileSearch(FileFindRecord* record) {
    auto* search = static_cast<FileSearch*>(record->search);
    ::FindClose(search->handle);
    delete search;
    record->search = nullptr;
}

}  // namespace pqsys

// ---- Host paths -------------------------------------------------------------

namespace pqsys::host {

std::string ExecutablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // On success the length leaves out the closing zero and so is below the buffer size. A
        // path that was cut gives the full size, and the call is repeated with twice the space.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::string> CurrentDirectory() {
    // Asked with no buffer, the call gives the size including the zero: 5 for "C:\a". The second
    // call gives 4, the length without it. If the folder changed to a longer one in between, the
    // result is not below needed and is refused.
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
    // Same two steps as in CurrentDirectory; the path is worked out from its text, so the file
    // need not exist.
    const DWORD length = ::GetFullPathNameA(relative.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return full;
}

}  // namespace pqsys::host
