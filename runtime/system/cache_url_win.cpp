// Fetching a URL into the cache folder with WinINet, for the cache files.
// The cache folder is "OrbelinCache" in the user's temporary folder; a copy
// is named after a hash of the whole URL and keeps the URL's extension, so
// nothing in the URL chooses where the copy is written.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/url_fetch_win.h"
#include "system/container.h"
#include "system/platform.h"

namespace pqsys {

namespace {

bool CacheFolder(std::string& folder) {
    char temp[MAX_PATH + 1];
    const DWORD length = ::GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) return false;
    folder.assign(temp, length);
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    folder += "OrbelinCache";
    return ::CreateDirectoryA(folder.c_str(), nullptr) != 0 || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// The URL's extension, letters and digits only, so the copy opens with the
// right file type; empty when the last path segment has none.
std::string UrlExtension(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const size_t slash = url.find_last_of('/');
    const std::string_view segment = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const size_t dot = segment.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string extension;
    for (const char c : segment.substr(dot + 1)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum || extension.size() == 8) return {};
        extension += c;
    }
    return extension;
}

std::string CopyName(std::string_view url) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : url) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    const std::string extension = UrlExtension(url);
    return extension.empty() ? std::string(name) : std::string(name) + "." + extension;
}

// The whole body of a successful answer; false for a failed request, a
// status other than 200, or a body a LoadedBuffer cannot hold.
bool Download(std::string_view url, std::string& body) {
    return base::FetchUrlBody(url, body, kMaxLoadedBytes);
}

}  // namespace

bool FetchUrlIntoCache(std::string_view url, bool refresh, std::string& localPath) {
    std::string folder;
    if (!CacheFolder(folder)) return false;
    const std::string path = folder + "\\" + CopyName(url);
    if (!refresh && FileExists(path)) {
        localPath = path;
        return true;
    }
    std::string body;
    if (!Download(url, body)) return false;
    if (!WriteFileReplacing(path, {reinterpret_cast<const std::byte*>(body.data()), body.size()}))
        return false;
    localPath = path;
    return true;
}

}  // namespace pqsys
