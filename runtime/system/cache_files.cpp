// Cache files: one way to read a name, whether it is a local file, an entry
// of an open archive or a URL fetched into the cache folder (Windows only),
// tried in that order. Every name read is recorded in the access list, which
// the viewer's "Save on disk" walks to write a production's files out.
//
// A local file is read as it goes; an archive entry is decoded whole when it
// is opened and stays readable after its archive is closed.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/ascii.h"
#include "system/container.h"
#include "system/platform.h"
#include "system/system.h"

struct CacheFile {
    std::FILE* file = nullptr;  // a local file, or the cached copy of a URL
    pqsys::EntryBytes entry;    // otherwise the decoded bytes of an archive entry
    int32_t length = 0;
    int32_t position = 0;

    ~CacheFile() {
        if (file != nullptr) std::fclose(file);
    }
};

namespace pqsys {

namespace {

std::atomic<int32_t> gOptions{0};

bool IsUrl(std::string_view name) {
    return base::AsciiStartsWithNoCase(name, "http://") || base::AsciiStartsWithNoCase(name, "https://");
}

std::unique_ptr<CacheFile> OpenLocal(const std::string& path) {
    if (!FileExists(path)) return nullptr;
    auto cache = std::make_unique<CacheFile>();
    cache->file = std::fopen(NativePath(path).c_str(), "rb");
    if (cache->file == nullptr) return nullptr;
    // Positions travel as int32_t; a file past that cannot be read whole,
    // and on hosts whose long is 32 bits ftell fails on it.
    if (std::fseek(cache->file, 0, SEEK_END) != 0) return nullptr;
    const long length = std::ftell(cache->file);
    if (length < 0 || static_cast<unsigned long>(length) > kMaxLoadedBytes) return nullptr;
    if (std::fseek(cache->file, 0, SEEK_SET) != 0) return nullptr;
    cache->length = static_cast<int32_t>(length);
    return cache;
}

// nullptr with found set: the entry exists but is damaged, and the search
// stops there rather than handing out something else under its name.
std::unique_ptr<CacheFile> OpenEntry(std::string_view name, bool& found) {
    EntryBytes bytes;
    const EntryLookup lookup = FindOpenArchiveEntry(name, bytes);
    found = lookup != EntryLookup::kNotFound;
    if (lookup != EntryLookup::kFound) return nullptr;
    auto cache = std::make_unique<CacheFile>();
    cache->length = static_cast<int32_t>(bytes.size);
    cache->entry = std::move(bytes);
    return cache;
}

std::unique_ptr<CacheFile> OpenUrl(std::string_view name) {
    const int32_t options = gOptions.load();
    if ((options & kCacheLocalOnly) != 0) return nullptr;
    std::string localCopy;
    if (!FetchUrlIntoCache(name, (options & kCacheRefresh) != 0, localCopy)) return nullptr;
    return OpenLocal(localCopy);
}

std::unique_ptr<CacheFile> Resolve(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    const std::string text(name);
    if (auto local = OpenLocal(text)) return local;
    bool found = false;
    if (auto entry = OpenEntry(text, found)) return entry;
    if (found || !IsUrl(text)) return nullptr;
    return OpenUrl(text);
}

// The access list: names in first-read order, each once (compared as stored
// names are). The list record is the library's; release empties it.
class AccessRecord {
public:
    void Add(std::string_view name) {
        std::lock_guard lock(mutex_);
        std::string key(name);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return c == '\\' ? '/' : base::AsciiLower(c); });
        if (seen_.count(key) != 0) return;
        if (!Grow()) return;
        auto* copy = static_cast<char*>(AllocateMemory(static_cast<int32_t>(name.size() + 1)));
        if (copy == nullptr) return;
        std::memcpy(copy, name.data(), name.size());
        seen_.insert(std::move(key));
        list_.names[list_.count++] = copy;
    }

    CacheAccessList* Get() {
        std::lock_guard lock(mutex_);
        return list_.count > 0 ? &list_ : nullptr;
    }

    void Release(CacheAccessList* list) {
        std::lock_guard lock(mutex_);
        if (list != &list_) return;
        for (int32_t i = 0; i < list_.count; ++i) FreeMemory(list_.names[i]);
        FreeMemory(list_.names);
        list_.names = nullptr;
        list_.count = 0;
        capacity_ = 0;
        seen_.clear();
    }

private:
    bool Grow() {
        if (list_.count < capacity_) return true;
        const int32_t capacity = capacity_ == 0 ? 32 : capacity_ * 2;
        if (capacity > INT32_MAX / static_cast<int32_t>(sizeof(char*))) return false;
        auto* names = static_cast<char**>(AllocateMemory(capacity * static_cast<int32_t>(sizeof(char*))));
        if (names == nullptr) return false;
        if (list_.count > 0)
            std::memcpy(names, list_.names, static_cast<size_t>(list_.count) * sizeof(char*));
        FreeMemory(list_.names);
        list_.names = names;
        capacity_ = capacity;
        return true;
    }

    std::mutex mutex_;
    CacheAccessList list_{0, nullptr, &ReleaseAccess};
    int32_t capacity_ = 0;
    std::unordered_set<std::string> seen_;

    static void ReleaseAccess(CacheAccessList* list);
};

AccessRecord gAccess;

void AccessRecord::ReleaseAccess(CacheAccessList* list) {
    gAccess.Release(list);
}

CacheFile* Open(const char* name, int32_t flags) {
    std::unique_ptr<CacheFile> file = Resolve(name);
    if (!file) return nullptr;
    if ((flags & kCacheOpenUnrecorded) == 0) gAccess.Add(name);
    return file.release();
}

int32_t Read(CacheFile* file, void* buffer, int32_t count) {
    if (file == nullptr || buffer == nullptr || count <= 0) return 0;
    const int32_t wanted = std::min(count, file->length - file->position);
    if (wanted <= 0) return 0;
    size_t got = 0;
    if (file->file != nullptr) {
        got = std::fread(buffer, 1, static_cast<size_t>(wanted), file->file);
    } else {
        std::memcpy(buffer, file->entry.data + file->position, static_cast<size_t>(wanted));
        got = static_cast<size_t>(wanted);
    }
    file->position += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
}

int32_t Seek(CacheFile* file, int32_t offset, int32_t origin) {
    if (file == nullptr) return -1;
    int64_t base = 0;
    if (origin == 1) {
        base = file->position;
    } else if (origin == 2) {
        base = file->length;
    } else if (origin != 0) {
        return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > file->length) return -1;
    if (file->file != nullptr && std::fseek(file->file, static_cast<long>(target), SEEK_SET) != 0) return -1;
    file->position = static_cast<int32_t>(target);
    return file->position;
}

LoadedBuffer Load(const char* name, int32_t flags) {
    const std::unique_ptr<CacheFile> file(Open(name, flags));
    if (!file) return {nullptr, 0};
    void* data = AllocateMemory(file->length + 1);
    if (data == nullptr) return {nullptr, 0};
    if (Read(file.get(), data, file->length) != file->length) {
        FreeMemory(data);
        return {nullptr, 0};
    }
    return {data, file->length};
}

}  // namespace

#if !defined(_WIN32)
// Natively there is no fetcher: a URL that is neither a local file nor an
// archive entry cannot be read.
bool FetchUrlIntoCache(std::string_view, bool, std::string&) {
    return false;
}
#endif

}  // namespace pqsys

extern "C" {

PQSYS_API CacheFile* CacheFileOpen(const char* name) {
    return CacheFileOpenEx(name, 0);
}

PQSYS_API CacheFile* CacheFileOpenEx(const char* name, int32_t flags) {
    try {
        return pqsys::Open(name, flags);
    } catch (...) {
        return nullptr;
    }
}

PQSYS_API int32_t CacheFileRead(CacheFile* file, void* buffer, int32_t count) {
    return pqsys::Read(file, buffer, count);
}

PQSYS_API int32_t CacheFileSeek(CacheFile* file, int32_t offset, int32_t origin) {
    return pqsys::Seek(file, offset, origin);
}

PQSYS_API int32_t CacheFileGetLength(CacheFile* file) {
    return file != nullptr ? file->length : 0;
}

PQSYS_API void CacheFileClose(CacheFile* file) {
    delete file;
}

PQSYS_API LoadedBuffer CacheFileLoad(const char* name) {
    return CacheFileLoadEx(name, 0);
}

PQSYS_API LoadedBuffer CacheFileLoadEx(const char* name, int32_t flags) {
    try {
        return pqsys::Load(name, flags);
    } catch (...) {
        return {nullptr, 0};
    }
}

PQSYS_API void CacheFileSetOption(int32_t options) {
    pqsys::gOptions.store(options);
}

PQSYS_API CacheAccessList* CacheFileGetAccess(void) {
    return pqsys::gAccess.Get();
}

}  // extern "C"
