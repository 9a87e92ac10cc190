// Reading container files (container_format.md): the list form, its forms
// with their blocks, and the stored file entries, which the cache files find
// by name while the archive is open.
//
// A container comes from outside, so opening it checks the whole layout:
// every chunk must fit its parent exactly, every length word is bounded by
// the bytes present, and a mode or kind we do not know refuses the file. An
// entry's data is decoded, and its checksum checked, only when it is read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "system/container.h"
#include "system/platform.h"
#include "system/system.h"

// The opaque records of system.h.
struct PqList {
    struct Block {
        uint32_t id;
        const uint8_t* data;
        size_t size;
    };
    struct Form {
        uint32_t id;
        std::vector<Block> blocks;
    };
    std::vector<Form> forms;
};

struct PqArchive {
    struct Entry {
        uint32_t id;
        uint32_t mode;
        size_t length;  // of the file, once decoded
        uint32_t crc;   // of the file, once decoded
        std::string name;
        const uint8_t* stored;
        size_t storedSize;
    };
    std::shared_ptr<const void> owner;  // keeps the bytes alive, also for open cache files
    PqList list;
    std::vector<Entry> entries;
};

namespace pqsys {

namespace {

constexpr uint32_t kMaxMode = 4;

// Walks a span of bytes; every read says whether the bytes were there.
class Cursor {
public:
    Cursor() = default;
    Cursor(const uint8_t* data, size_t size) : at_(data), left_(size) {}

    bool U32(uint32_t& value) {
        if (left_ < 4) return false;
        value = ReadU32(at_);
        at_ += 4;
        left_ -= 4;
        return true;
    }
    bool Take(size_t count, Cursor& part) {
        if (count > left_) return false;
        part = Cursor(at_, count);
        at_ += count;
        left_ -= count;
        return true;
    }
    bool Empty() const { return left_ == 0; }
    const uint8_t* Here() const { return at_; }
    size_t Left() const { return left_; }

private:
    const uint8_t* at_ = nullptr;
    size_t left_ = 0;
};

bool ParseEntry(uint32_t id, Cursor body, PqArchive& archive) {
    PqArchive::Entry entry{};
    entry.id = id;
    uint32_t length = 0;
    uint32_t nameBytes = 0;
    if (!body.U32(entry.mode) || !body.U32(length) || !body.U32(entry.crc) || !body.U32(nameBytes))
        return false;
    if (entry.mode > kMaxMode) return false;
    if (nameBytes == 0 || nameBytes > kMaxStoredNameBytes) return false;
    Cursor name;
    if (!body.Take(nameBytes, name)) return false;
    // The name travels as a C string: an embedded NUL would make it lie.
    if (std::memchr(name.Here(), 0, nameBytes) != nullptr) return false;
    entry.name.assign(reinterpret_cast<const char*>(name.Here()), nameBytes);
    entry.length = length;
    entry.stored = body.Here();
    entry.storedSize = body.Left();
    if (entry.length > kMaxLoadedBytes) return false;
    if (entry.mode == 0) {
        if (entry.storedSize != entry.length) return false;
    } else if (entry.length / kMaxInflateRatio > entry.storedSize) {
        return false;
    }
    archive.entries.push_back(std::move(entry));
    return true;
}

bool ParseForm(uint32_t formId, Cursor body, PqArchive& archive) {
    PqList::Form& form = archive.list.forms.emplace_back();
    form.id = formId;
    while (!body.Empty()) {
        uint32_t id = 0, kind = 0, size = 0;
        Cursor item;
        if (!body.U32(id) || !body.U32(kind) || !body.U32(size) || !body.Take(size, item)) return false;
        if (kind == kItemBlock) {
            form.blocks.push_back({id, item.Here(), item.Left()});
        } else if (kind == kItemFile) {
            if (!ParseEntry(id, item, archive)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ParseContainer(const uint8_t* data, size_t size, PqArchive& archive) {
    Cursor file(data, size);
    uint32_t listId = 0, listSize = 0, version = 0;
    if (!file.U32(listId) || !file.U32(listSize) || listSize != file.Left()) return false;
    if (!file.U32(version) || version != kLayoutVersion) return false;
    while (!file.Empty()) {
        uint32_t formId = 0, formSize = 0;
        Cursor form;
        if (!file.U32(formId) || !file.U32(formSize) || !file.Take(formSize, form)) return false;
        if (!ParseForm(formId, form, archive)) return false;
    }
    return true;
}

// The open archives, the most recently opened last. Handles are checked
// against this list, so a closed or foreign handle is refused, not followed.
std::mutex gArchivesMutex;
std::vector<std::unique_ptr<PqArchive>> gArchives;

bool IsOpen(const PqArchive* archive) {
    return std::any_of(gArchives.begin(), gArchives.end(), [&](const auto& a) { return a.get() == archive; });
}

const PqList* OpenList(const PqList* list) {
    for (const auto& a : gArchives)
        if (&a->list == list) return list;
    return nullptr;
}

PqArchive* Register(std::unique_ptr<PqArchive> archive) {
    std::lock_guard lock(gArchivesMutex);
    gArchives.push_back(std::move(archive));
    return gArchives.back().get();
}

PqArchive* OpenBytes(std::shared_ptr<const void> owner, const uint8_t* data, size_t size) {
    auto archive = std::make_unique<PqArchive>();
    archive->owner = std::move(owner);
    if (!ParseContainer(data, size, *archive)) return nullptr;
    return Register(std::move(archive));
}

// True when the file's first bytes hold the layout version a container has
// at byte 8. The loaders offer every script to the archive reader first, and
// a script is no container: its first bytes tell so without reading it all.
bool MayHoldContainer(const char* path) {
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (file == nullptr) return true;  // the whole read decides, as for any other file
    uint8_t head[12] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && ReadU32(head + 8) == kLayoutVersion;
}

PqArchive* OpenFile(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    if (!MayHoldContainer(path)) return nullptr;
    auto bytes = std::make_shared<std::string>();
    if (!ReadWholeFile(path, *bytes)) return nullptr;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    const size_t size = bytes->size();
    return OpenBytes(std::move(bytes), data, size);
}

PqArchive* OpenMemory(const MemorySource* source, bool ownsData) {
    if (source == nullptr) return nullptr;
    // Take the block first, so that it is freed on every way out.
    std::shared_ptr<const void> owned;
    if (ownsData) owned.reset(source->data, [](const void* block) { FreeMemory(const_cast<void*>(block)); });
    if (source->kind != 0 || source->recordSize != static_cast<int32_t>(sizeof(MemorySource))) return nullptr;
    if (source->data == nullptr || source->length < 0) return nullptr;
    const auto* data = static_cast<const uint8_t*>(source->data);
    const size_t size = static_cast<size_t>(source->length);
    if (ownsData) return OpenBytes(std::move(owned), data, size);
    // Cache files may outlive the caller's buffer; keep a copy of our own.
    auto copy = std::make_shared<std::string>(reinterpret_cast<const char*>(data), size);
    const auto* copied = reinterpret_cast<const uint8_t*>(copy->data());
    return OpenBytes(std::move(copy), copied, size);
}

EntryLookup Decode(const PqArchive::Entry& entry, std::shared_ptr<const void> owner, EntryBytes& out) {
    const std::span<const uint8_t> stored(entry.stored, entry.storedSize);
    if (entry.mode == 0) {
        if (Crc32(stored) != entry.crc) return EntryLookup::kDamaged;
        out = {std::move(owner), entry.stored, entry.storedSize};
        return EntryLookup::kFound;
    }
    std::string unscrambled;
    std::span<const uint8_t> stream = stored;
    if (entry.mode == 4) {
        unscrambled.assign(reinterpret_cast<const char*>(entry.stored), entry.storedSize);
        const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(unscrambled.data()), unscrambled.size());
        ScrambleProtected(entry.name, bytes);
        stream = bytes;
    }
    auto file = std::make_shared<std::string>(entry.length + 1, '\0');
    auto* data = reinterpret_cast<uint8_t*>(file->data());
    if (!InflateExactly(stream, data, entry.length)) return EntryLookup::kDamaged;
    if (Crc32({data, entry.length}) != entry.crc) return EntryLookup::kDamaged;
    out = {std::move(file), data, entry.length};
    return EntryLookup::kFound;
}

uint32_t Fnv1a(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

char FoldNameChar(char c) {
    return c == '\\' ? '/' : base::AsciiLower(c);
}

}  // namespace

void ScrambleProtected(std::string_view storedName, std::span<uint8_t> bytes) {
    uint32_t state = Fnv1a(storedName);
    if (state == 0) state = 0x9E3779B9u;  // xorshift never leaves 0
    for (uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<uint8_t>(b ^ (state >> 24));
    }
}

bool SameStoredName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
    return true;
}

EntryLookup FindOpenArchiveEntry(std::string_view name, EntryBytes& out) {
    // Copy what the decode needs under the lock; decode outside it, so a
    // large entry does not hold up other threads.
    PqArchive::Entry found;
    std::shared_ptr<const void> owner;
    {
        std::lock_guard lock(gArchivesMutex);
        for (auto a = gArchives.rbegin(); a != gArchives.rend() && !owner; ++a) {
            for (const PqArchive::Entry& entry : (*a)->entries) {
                if (!SameStoredName(entry.name, name)) continue;
                found = entry;
                owner = (*a)->owner;
                break;
            }
        }
    }
    if (!owner) return EntryLookup::kNotFound;
    return Decode(found, std::move(owner), out);
}

}  // namespace pqsys

extern "C" {

PQSYS_API PqArchive* OpenPQDFile(const char* path) {
    try {
        return pqsys::OpenFile(path);
    } catch (...) {
        return nullptr;
    }
}

PQSYS_API PqArchive* OpenPQDFileEx(const MemorySource* source, int32_t ownsData) {
    try {
        return pqsys::OpenMemory(source, ownsData != 0);
    } catch (...) {
        return nullptr;
    }
}

PQSYS_API void ClosePQDFile(PqArchive* archive) {
    std::unique_ptr<PqArchive> closing;
    std::lock_guard lock(pqsys::gArchivesMutex);
    auto& open = pqsys::gArchives;
    const auto it = std::find_if(open.begin(), open.end(), [&](const auto& a) { return a.get() == archive; });
    if (it == open.end()) return;
    closing = std::move(*it);
    open.erase(it);
}

PQSYS_API PqList* PQDFileGetList(PqArchive* archive) {
    std::lock_guard lock(pqsys::gArchivesMutex);
    return pqsys::IsOpen(archive) ? &archive->list : nullptr;
}

PQSYS_API int32_t PQDFileGetEntryCount(PqArchive* archive) {
    std::lock_guard lock(pqsys::gArchivesMutex);
    return pqsys::IsOpen(archive) ? static_cast<int32_t>(archive->entries.size()) : 0;
}

PQSYS_API const char* PQDFileGetEntryName(PqArchive* archive, int32_t index) {
    std::lock_guard lock(pqsys::gArchivesMutex);
    if (!pqsys::IsOpen(archive) || index < 0 || static_cast<size_t>(index) >= archive->entries.size())
        return nullptr;
    return archive->entries[static_cast<size_t>(index)].name.c_str();
}

}  // extern "C"

namespace {

const PqList::Block* FindBlock(const PqList* list, uint32_t formId, uint32_t blockId) {
    if (pqsys::OpenList(list) == nullptr) return nullptr;
    for (const PqList::Form& form : list->forms) {
        if (form.id != formId) continue;
        for (const PqList::Block& block : form.blocks)
            if (block.id == blockId) return &block;
    }
    return nullptr;
}

}  // namespace

extern "C" {

PQSYS_API int32_t PqListGetBlockSize(PqList* list, uint32_t formId, uint32_t blockId) {
    std::lock_guard lock(pqsys::gArchivesMutex);
    const PqList::Block* block = FindBlock(list, formId, blockId);
    return block != nullptr ? static_cast<int32_t>(block->size) : -1;
}

PQSYS_API int32_t PqListGetBlock(PqList* list, uint32_t formId, uint32_t blockId, void* buffer,
                                 int32_t size) {
    std::lock_guard lock(pqsys::gArchivesMutex);
    const PqList::Block* block = FindBlock(list, formId, blockId);
    if (block == nullptr || buffer == nullptr || size <= 0) return 0;
    const size_t count = std::min(block->size, static_cast<size_t>(size));
    if (count > 0) std::memcpy(buffer, block->data, count);
    return static_cast<int32_t>(count);
}

}  // extern "C"
