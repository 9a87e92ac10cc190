/*
 * Turns a link file or a plain path into the name of a script and reads that script through the
 * cache. ResolveAndFetch drives it: with flag 0, ReadLinkFile gathers the first bytes and
 * LinkTarget picks the address out of them, then FetchIntoCache reads whatever was named. A link
 * that yields no web address becomes kErrorScript, which is then fetched in its place.
 */
#include "engine/viewer/link_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/ascii.h"
#include "system/system.h"
#include "system/web_address.h"

namespace viewer {

namespace {

struct CacheClose {
    void operator()(CacheFile* file) const { CacheFileClose(file); }
};
using CacheFilePtr = std::unique_ptr<CacheFile, CacheClose>;

}  // namespace

std::string LinkTarget(std::string_view head) {
    constexpr std::string_view kKey = "URL=";
    std::string target;
    bool found = false;
    const size_t scanEnd = std::min(head.size(), static_cast<size_t>(kLinkScanBytes));
    for (size_t at = 0; at < scanEnd; ++at) {
        if (!base::AsciiStartsWithNoCase(head.substr(at), kKey)) continue;
        const size_t from = at + kKey.size();
        size_t to = from;
        while (to < head.size() && head[to] != '\n' && head[to] != '\r' && head[to] != '\0') ++to;
        target.assign(head.substr(from, std::min(to - from, static_cast<size_t>(kLinkReadBytes - 1))));
        found = true;
    }
    // Only the last match is judged: a web address followed by "URL=x.pqs" gives kErrorScript and
    // does not fall back to the first.
    if (!found || !pqsys::IsWebAddress(target)) return std::string(kErrorScript);
    return target;
}

std::string ReadLinkFile(const char* path) {
    const CacheFilePtr file(CacheFileOpen(path));
    if (!file) return std::string(kErrorScript);
    std::vector<char> head(kLinkReadBytes);
    int32_t filled = 0;
    // The cache may hand out a remote file in pieces.
    while (filled < kLinkReadBytes) {
        const int32_t got = CacheFileRead(file.get(), head.data() + filled, kLinkReadBytes - filled);
        if (got <= 0) break;
        filled += got;
    }
    return LinkTarget(std::string_view(head.data(), static_cast<size_t>(filled)));
}

bool FetchIntoCache(const std::string& name, Progress& progress) {
    const CacheFilePtr file(CacheFileOpen(name.c_str()));
    if (!file) return false;
    const int32_t length = CacheFileGetLength(file.get());
    std::vector<char> buffer(kFetchStepBytes);
    // 64 bits wide because position * 100 leaves the 32-bit range after about 21 MB.
    int64_t position = 0;
    for (;;) {
        // An empty file has nothing to count; it is complete at once.
        const int32_t percent =
            length > 0 ? static_cast<int32_t>(std::min<int64_t>(position * 100 / length, 100)) : 100;
        progress.Set(percent);
        progress.Pump();
        const int32_t got = CacheFileRead(file.get(), buffer.data(), kFetchStepBytes);
        if (got <= 0 || got == length) break;
        position += got;
    }
    progress.Set(100);
    progress.Pump();
    return true;
}

std::string ResolveAndFetch(const char* path, int32_t flag, Progress& progress) {
    std::string name;
    if (flag == 0) {
        name = ReadLinkFile(path);
    } else if (path != nullptr) {
        // The cut leaves room for a terminator in a block of kLinkReadBytes; a null path leaves
        // the name empty.
        name.assign(path, std::min(std::string_view(path).size(), static_cast<size_t>(kLinkReadBytes - 1)));
    }
    // The name is returned whether or not the cache could open it.
    FetchIntoCache(name, progress);
    return name;
}

}  // namespace viewer
