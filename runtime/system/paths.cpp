// Paths: the program's own folders, the current folder, and helpers that
// take paths apart and join them. The helpers work on spelling only and
// accept "\", "/" and ":" as separators on every host, so a script's paths
// written for Windows take the same shape natively.
#include <mutex>
#include <string>
#include <string_view>

#include "system/export_guard.h"
#include "system/host.h"
#include "system/system.h"

namespace pqsys {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// Index just past the last separator: the folder is [0, index), the name
// the rest.
size_t NameStart(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) return i;
    }
    return 0;
}

std::string_view FolderPart(std::string_view path) {
    return path.substr(0, NameStart(path));
}
std::string_view NamePart(std::string_view path) {
    return path.substr(NameStart(path));
}

std::string_view ExtensionPart(std::string_view path) {
    const std::string_view name = NamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The folder without its trailing separator, except where that would leave
// nothing of a root ("/").
std::string FolderWithoutSeparator(std::string_view path) {
    std::string_view folder = FolderPart(path);
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
    return std::string(folder);
}

const std::string& ExecutablePathOnce() {
    static const std::string path = host::ExecutablePath();
    return path;
}

const std::string& ApplicationDirectoryOnce() {
    static const std::string folder = FolderWithoutSeparator(ExecutablePathOnce());
    return folder;
}

}  // namespace
}  // namespace pqsys

using pqsys::CopyToBuffer;
using pqsys::GuardExport;

extern "C" {

PQSYS_API const char* GetApplicationDirectory(void) {
    return GuardExport<const char*>("", [] { return pqsys::ApplicationDirectoryOnce().c_str(); });
}

PQSYS_API const char* GetExePathName(void) {
    return GuardExport<const char*>("", [] { return pqsys::ExecutablePathOnce().c_str(); });
}

PQSYS_API const char* SysGetSystemDirectory(void) {
    // The install path may change while the program runs (the installer, a
    // test), so it is read on every call into one buffer that lives as long
    // as the library.
    static std::mutex mutex;
    static char folder[4096];
    return GuardExport<const char*>("", [] {
        std::lock_guard<std::mutex> lock(mutex);
        char installPath[4096] = {};
        std::string result;
        if (GetConfigurationString(nullptr, "InstallPath", installPath,
                                   static_cast<int32_t>(sizeof installPath)) > 0) {
            std::string_view install(installPath);
            while (install.size() > 1 && (install.back() == '\\' || install.back() == '/'))
                install.remove_suffix(1);
            result.assign(install);
            result += pqsys::host::kSeparator;
            result += "system";
        } else {
            result = pqsys::ApplicationDirectoryOnce();
        }
        if (CopyToBuffer(result, folder, static_cast<int32_t>(sizeof folder)) == 0) folder[0] = '\0';
        return static_cast<const char*>(folder);
    });
}

PQSYS_API int32_t GetDirectory(char* buffer, int32_t size) {
    return GuardExport<int32_t>(0, [&] {
        const auto folder = pqsys::host::CurrentDirectory();
        return folder ? CopyToBuffer(*folder, buffer, size) : 0;
    });
}

PQSYS_API int32_t SetDirectory(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') return 0;
    return GuardExport<int32_t>(0, [&] { return pqsys::host::ChangeDirectory(folder) ? 1 : 0; });
}

PQSYS_API int32_t SystemGetFullPathName(const char* path, char* buffer, int32_t size) {
    if (path == nullptr) return 0;
    return GuardExport<int32_t>(0, [&] {
        const auto full = pqsys::host::FullPath(path);
        return full ? CopyToBuffer(*full, buffer, size) : 0;
    });
}

PQSYS_API int32_t SystemSplitFullPathName(const char* path, char* folder, int32_t folderSize, char* name,
                                          int32_t nameSize) {
    if (path == nullptr) return 0;
    const std::string_view whole(path);
    const std::string_view folderPart = pqsys::FolderPart(whole);
    const std::string_view namePart = pqsys::NamePart(whole);
    const auto fits = [](std::string_view part, const char* buffer, int32_t size) {
        return buffer == nullptr || (size > 0 && part.size() < static_cast<size_t>(size));
    };
    if (!fits(folderPart, folder, folderSize) || !fits(namePart, name, nameSize)) return 0;
    if (folder != nullptr) CopyToBuffer(folderPart, folder, folderSize);
    if (name != nullptr) CopyToBuffer(namePart, name, nameSize);
    return static_cast<int32_t>(whole.size());
}

PQSYS_API int32_t SystemGetPathName(const char* path, char* buffer, int32_t size) {
    if (path == nullptr) return 0;
    return CopyToBuffer(pqsys::FolderPart(path), buffer, size);
}

PQSYS_API int32_t SystemGetFileName(const char* path, char* buffer, int32_t size) {
    if (path == nullptr) return 0;
    return CopyToBuffer(pqsys::NamePart(path), buffer, size);
}

PQSYS_API int32_t SystemGetFileNameExtension(const char* path, char* buffer, int32_t size) {
    if (path == nullptr) return 0;
    return CopyToBuffer(pqsys::ExtensionPart(path), buffer, size);
}

PQSYS_API int32_t SystemAddFileNametoPathName(const char* folder, const char* name, char* buffer,
                                              int32_t size) {
    if (name == nullptr) return 0;
    return GuardExport<int32_t>(0, [&] {
        std::string joined = folder != nullptr ? folder : "";
        if (!joined.empty() && !pqsys::IsSeparator(joined.back())) joined += pqsys::host::kSeparator;
        joined += name;
        return CopyToBuffer(joined, buffer, size);
    });
}

}  // extern "C"
