// The file exports of system.h, the same on every host: the checks of the
// caller's arguments and the export boundary live here, the file system
// work in the host's back-end (platform.h) and, for replacing writes, in
// the suite's file-system seam.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "system/export_guard.h"
#include "system/platform.h"
#include "system/system.h"

using pqsys::GuardExport;

namespace pqsys {

bool WriteFileReplacing(std::string_view path, std::span<const std::byte> bytes) {
    const std::string target = NativePath(path);
    if (target.empty()) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return base::SaveReplacing(base::RealFileSystem(), target, text).IsOk();
}

}  // namespace pqsys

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
    return GuardExport<int32_t>(0, [&] { return pqsys::RemoveFile(path) ? 1 : 0; });
}

PQSYS_API int32_t CreateNewDirectory(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') return 0;
    return GuardExport<int32_t>(0, [&] {
        const std::string_view path(folder);
        // Every parent first (a drive or share prefix simply fails); the
        // final check tells whether the folder is there.
        for (size_t at = path.find_first_of("\\/", 1); at != std::string_view::npos;
             at = path.find_first_of("\\/", at + 1)) {
            pqsys::MakeFolder(path.substr(0, at));
        }
        pqsys::MakeFolder(path);
        return pqsys::FolderExists(path) ? 1 : 0;
    });
}

PQSYS_API int32_t FileFindFirst(const char* pattern, int32_t /*reserved*/, FileFindRecord* record) {
    if (record == nullptr) return 0;
    record->search = nullptr;
    if (pattern == nullptr) return 0;
    return GuardExport<int32_t>(0, [&] { return pqsys::StartFileSearch(pattern, record) ? 1 : 0; });
}

PQSYS_API int32_t FileFindNext(FileFindRecord* record) {
    if (record == nullptr || record->search == nullptr) return 0;
    return pqsys::ContinueFileSearch(record) ? 1 : 0;
}

PQSYS_API void FileFindClose(FileFindRecord* record) {
    if (record == nullptr || record->search == nullptr) return;
    pqsys::EndFileSearch(record);
}

}  // extern "C"
