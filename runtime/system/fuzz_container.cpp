// Feeds bytes to the container reader as an archive in memory and walks all
// of it: the list's blocks, every entry's name, and every entry read through
// the cache files. Nothing may crash, leak, read out of bounds or hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "system/system.h"

namespace {

uint32_t WordAt(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | uint32_t{p[3]} << 24;
}

// The ids a production or bundle carries, and the first form's and first
// item's ids as the input spells them.
void WalkBlocks(PqList* list, const uint8_t* data, size_t size) {
    uint32_t ids[] = {PQ_ID_VER2, PQ_ID_VER1, 0xF00D, PQ_ID_FILE, 0};
    uint32_t firstForm = 0;
    if (size >= 24) {
        firstForm = WordAt(data + 12);
        ids[4] = WordAt(data + 20);
    }
    for (const uint32_t form : {PQ_ID_FORM, firstForm}) {
        for (const uint32_t id : ids) {
            const int32_t length = PqListGetBlockSize(list, form, id);
            if (length < 0) continue;
            std::string block(static_cast<size_t>(length), '\0');
            if (PqListGetBlock(list, form, id, block.data(), length) != length) std::abort();
        }
    }
}

void ReadEntry(const char* name) {
    if (CacheFile* file = CacheFileOpen(name)) {
        const int32_t length = CacheFileGetLength(file);
        char buffer[4096];
        int32_t total = 0;
        for (int32_t got; (got = CacheFileRead(file, buffer, sizeof buffer)) > 0;) total += got;
        if (total != length || CacheFileSeek(file, length / 2, 0) != length / 2) std::abort();
        CacheFileClose(file);
    }
    const LoadedBuffer loaded = CacheFileLoadEx(name, kCacheOpenUnrecorded);
    FreeMemory(loaded.data);
}

std::filesystem::path gEmptyFolder;

void RemoveEmptyFolder() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove(gEmptyFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Names read through the cache are tried as local files first: run in an
    // empty folder of our own, so that relative names find nothing.
    gEmptyFolder = std::filesystem::temp_directory_path() /
                   ("orbelin-fuzz-container-" + std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(gEmptyFolder);
    std::filesystem::current_path(gEmptyFolder);
    std::atexit(RemoveEmptyFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    const MemorySource source{0, static_cast<int32_t>(sizeof(MemorySource)), data,
                              static_cast<int32_t>(size)};
    PqArchive* archive = OpenPQDFileEx(&source, 0);
    if (archive == nullptr) return 0;
    WalkBlocks(PQDFileGetList(archive), data, size);
    const int32_t count = PQDFileGetEntryCount(archive);
    for (int32_t i = 0; i < count; ++i) ReadEntry(PQDFileGetEntryName(archive, i));
    if (PQDFileGetEntryName(archive, count) != nullptr) std::abort();
    ClosePQDFile(archive);
    if (CacheAccessList* accessed = CacheFileGetAccess()) accessed->release(accessed);
    return 0;
}
