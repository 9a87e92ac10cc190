// Writing container files (container_format.md), used by the engine's packer,
// the publishing wizard and the data file builder; and the one guard for
// writing stored entries back out into a folder.
//
// The container is built in memory and written once, at close, through a
// temporary file that then replaces the target: nothing appears at the path
// before, and a failed close leaves whatever was there untouched.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/container.h"
#include "system/host.h"
#include "system/platform.h"
#include "system/system.h"

struct PqListWriter {
    std::string path;
    std::string bytes;    // the container so far
    size_t openForm = 0;  // offset of the open form's header; 0 while none is open
};

namespace pqsys {

namespace {

constexpr size_t kListSizeAt = 4;
constexpr size_t kItemHeaderBytes = 12;
constexpr size_t kEntryHeaderBytes = 16;

// zlib levels of the storage modes: 1 fast, 2 balanced, 3 and 4 smallest.
int ModeLevel(int32_t mode) {
    switch (mode) {
        case 1:
            return 1;
        case 2:
            return 6;
        default:
            return 9;
    }
}

// The reader takes the file whole into a LoadedBuffer-sized string, so the
// container may not grow past that.
bool Fits(const PqListWriter& list, size_t more) {
    return list.bytes.size() <= kMaxLoadedBytes && more <= kMaxLoadedBytes - list.bytes.size();
}

void EndOpenForm(PqListWriter& list) {
    if (list.openForm == 0) return;
    const size_t body = list.bytes.size() - list.openForm - 8;
    WriteU32(reinterpret_cast<uint8_t*>(list.bytes.data() + list.openForm + 4), static_cast<uint32_t>(body));
    list.openForm = 0;
}

void AppendItemHeader(std::string& out, uint32_t id, uint32_t kind, size_t bodyBytes) {
    AppendU32(out, id);
    AppendU32(out, kind);
    AppendU32(out, static_cast<uint32_t>(bodyBytes));
}

// The stored bytes of a file in a storage mode: the file itself (0), its
// zlib stream (1-3), or the stream scrambled by the stored name (4).
bool EncodeEntry(int32_t mode, std::string_view storedName, const std::string& file, std::string& stored) {
    const std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    if (mode == 0) {
        stored = file;
        return true;
    }
    stored.clear();
    if (!DeflateAppend(in, ModeLevel(mode), stored)) return false;
    if (mode == 4) ScrambleProtected(storedName, {reinterpret_cast<uint8_t*>(stored.data()), stored.size()});
    return true;
}

PqListWriter* Create(const char* path, uint32_t listId) {
    if (path == nullptr || *path == '\0') return nullptr;
    auto list = std::make_unique<PqListWriter>();
    list->path = path;
    AppendU32(list->bytes, listId);
    AppendU32(list->bytes, 0);  // the list's size, known at close
    AppendU32(list->bytes, kLayoutVersion);
    return list.release();
}

int32_t AddForm(PqListWriter* list, uint32_t formId) {
    if (list == nullptr || !Fits(*list, 8)) return 0;
    EndOpenForm(*list);
    list->openForm = list->bytes.size();
    AppendU32(list->bytes, formId);
    AppendU32(list->bytes, 0);  // the form's size, known when it ends
    return 1;
}

int32_t AddBlock(PqListWriter* list, uint32_t blockId, const void* data, int32_t size) {
    if (list == nullptr || list->openForm == 0) return 0;
    if (size < 0 || (size > 0 && data == nullptr)) return 0;
    const size_t bytes = static_cast<size_t>(size);
    if (!Fits(*list, kItemHeaderBytes + bytes)) return 0;
    AppendItemHeader(list->bytes, blockId, kItemBlock, bytes);
    list->bytes.append(static_cast<const char*>(data), bytes);
    return 1;
}

int32_t AddFile(PqListWriter* list, uint32_t entryId, int32_t mode, const char* storedName,
                const char* sourcePath) {
    if (list == nullptr || list->openForm == 0) return 0;
    if (mode < 0 || mode > 4 || storedName == nullptr || sourcePath == nullptr) return 0;
    const std::string_view name(storedName);
    if (name.empty() || name.size() > kMaxStoredNameBytes) return 0;

    std::string file;
    if (!ReadWholeFile(sourcePath, file)) return 0;
    std::string stored;
    if (!EncodeEntry(mode, name, file, stored)) return 0;

    const size_t body = kEntryHeaderBytes + name.size() + stored.size();
    if (!Fits(*list, kItemHeaderBytes + body)) return 0;
    AppendItemHeader(list->bytes, entryId, kItemFile, body);
    AppendU32(list->bytes, static_cast<uint32_t>(mode));
    AppendU32(list->bytes, static_cast<uint32_t>(file.size()));
    AppendU32(list->bytes, Crc32({reinterpret_cast<const uint8_t*>(file.data()), file.size()}));
    AppendU32(list->bytes, static_cast<uint32_t>(name.size()));
    list->bytes.append(name);
    list->bytes.append(stored);
    return 1;
}

int32_t Close(PqListWriter* list) {
    EndOpenForm(*list);
    WriteU32(reinterpret_cast<uint8_t*>(list->bytes.data() + kListSizeAt),
             static_cast<uint32_t>(list->bytes.size() - 8));
    const auto* bytes = reinterpret_cast<const std::byte*>(list->bytes.data());
    return WriteFileReplacing(list->path, {bytes, list->bytes.size()}) ? 1 : 0;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A component of dots and blanks only, other than "." and "..": Windows
// drops trailing dots and blanks from a name, so "..." or ".. " could reach
// the parent folder where the check above saw a plain name.
bool IsDotsAndBlanks(std::string_view part) {
    return part.find_first_not_of(". ") == std::string_view::npos && part != "." && part != "..";
}

// The stored name as a path below the folder, with native separators; false
// when the name could land anywhere else.
bool RelativeEntryPath(std::string_view name, std::string& relative) {
    if (name.empty() || IsSeparator(name.front())) return false;
    if (name.find(':') != std::string_view::npos) return false;  // a drive, or a stream of a file
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        const bool last = end == name.size();
        if (part.empty()) {
            if (last) return false;  // a folder, not a file
        } else if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (part != ".") {
            if (IsDotsAndBlanks(part)) return false;
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return false;
    relative.clear();
    for (const std::string_view part : parts) {
        if (!relative.empty()) relative += host::kSeparator;
        relative.append(part);
    }
    return true;
}

int32_t JoinEntryPath(const char* folder, const char* storedName, char* buffer, int32_t size) {
    if (storedName == nullptr || buffer == nullptr || size <= 0) return 0;
    std::string joined;
    if (!RelativeEntryPath(storedName, joined)) return 0;
    const std::string_view base = folder != nullptr ? folder : "";
    if (!base.empty()) {
        const bool hasSeparator = IsSeparator(base.back()) || base.back() == ':';
        joined.insert(0, hasSeparator ? std::string(base) : std::string(base) + host::kSeparator);
    }
    if (joined.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(buffer, joined.c_str(), joined.size() + 1);
    return static_cast<int32_t>(joined.size());
}

}  // namespace

}  // namespace pqsys

extern "C" {

PQSYS_API PqListWriter* CreatePqListForm(const char* path, uint32_t listId) {
    try {
        return pqsys::Create(path, listId);
    } catch (...) {
        return nullptr;
    }
}

PQSYS_API int32_t CreatePqForm(PqListWriter* list, uint32_t formId) {
    try {
        return pqsys::AddForm(list, formId);
    } catch (...) {
        return 0;
    }
}

PQSYS_API int32_t PqListPutBlock(PqListWriter* list, uint32_t blockId, int32_t /*reserved*/, const void* data,
                                 int32_t size) {
    try {
        return pqsys::AddBlock(list, blockId, data, size);
    } catch (...) {
        return 0;
    }
}

PQSYS_API int32_t PqListPutFileFromFile(PqListWriter* list, uint32_t entryId, int32_t /*reserved1*/,
                                        int32_t /*reserved2*/, int32_t mode, const char* storedName,
                                        const char* sourcePath) {
    try {
        return pqsys::AddFile(list, entryId, mode, storedName, sourcePath);
    } catch (...) {
        return 0;
    }
}

PQSYS_API int32_t ClosePqListForm(PqListWriter* list) {
    if (list == nullptr) return 0;
    const std::unique_ptr<PqListWriter> owned(list);
    try {
        return pqsys::Close(list);
    } catch (...) {
        return 0;
    }
}

PQSYS_API int32_t SystemJoinEntryPath(const char* folder, const char* storedName, char* buffer,
                                      int32_t size) {
    try {
        return pqsys::JoinEntryPath(folder, storedName, buffer, size);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
