/*
 * Pulls a whole file into memory through the open, read and close slots of the importer's callback
 * table. ReadThroughImporter fetches the table, lets ReadWholeFile fill the caller's vector and
 * hands the table back, so that the caller builds its items with the same one.
 */
#include "meshfetch/reading.h"

#include "meshfetch/msh_format.h"

// The System library's cache file, only ever held by its address.
struct CacheFile;

namespace meshfetch {

namespace {

using CacheOpen = CacheFile* (*)(const char*);
using CacheRead = int32_t (*)(CacheFile*, void*, int32_t);
using CacheClose = void (*)(CacheFile*);

constexpr int32_t kReadStep = 64 * 1024;

}  // namespace

bool ReadWholeFile(const ImporterCallbacks& table, const char* path, std::vector<uint8_t>& out) {
    const auto open = reinterpret_cast<CacheOpen>(table.slots[kImporterCacheOpen]);
    const auto read = reinterpret_cast<CacheRead>(table.slots[kImporterCacheRead]);
    const auto close = reinterpret_cast<CacheClose>(table.slots[kImporterCacheClose]);
    if (open == nullptr || read == nullptr || close == nullptr) return false;
    CacheFile* file = open(path);
    if (file == nullptr) return false;
    out.clear();
    bool ok = true;
    for (;;) {
        const std::size_t at = out.size();
        // One step past the bound tells an oversized file from one that
        // ends exactly on it.
        if (at > kMaxFileBytes) {
            ok = false;
            break;
        }
        // The vector grows by a full step before the read and is cut back to what arrived, so
        // short reads leave no gap.
        out.resize(at + kReadStep);
        const int32_t got = read(file, out.data() + at, kReadStep);
        // Zero is the end of the file; a negative count, or one larger than the buffer offered, is
        // a failure.
        if (got <= 0 || got > kReadStep) {
            out.resize(at);
            ok = got == 0;
            break;
        }
        out.resize(at + static_cast<std::size_t>(got));
    }
    // The loop is left by break rather than return so that failed reads close the file too.
    close(file);
    return ok;
}

const ImporterCallbacks* ReadThroughImporter(const char* path, std::vector<uint8_t>& out) {
    const ImporterCallbacks* table = ImporterGetCallbacks();
    if (table == nullptr || path == nullptr || !ReadWholeFile(*table, path, out)) return nullptr;
    return table;
}

}  // namespace meshfetch
