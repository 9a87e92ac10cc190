// Files come through the cache-file slots of the callback table, so a
// mesh or scene may sit in a folder, an archive or the URL cache alike.
#ifndef ORBELIN_RUNTIME_MESHFETCH_READING_H
#define ORBELIN_RUNTIME_MESHFETCH_READING_H

#include <cstdint>
#include <utility>
#include <vector>

#include "meshfetch/meshfetch.h"

namespace meshfetch {

// The whole file; false when a slot is missing, the file does not open, a
// read fails or it is longer than kMaxFileBytes.
bool ReadWholeFile(const ImporterCallbacks& table, const char* path, std::vector<uint8_t>& out);
// The table InitImporter kept, after reading path whole through it; null
// without a table or a file.
const ImporterCallbacks* ReadThroughImporter(const char* path, std::vector<uint8_t>& out);

// What every load does: the file read whole through the table, parse(bytes)
// into a checked file, build(table, file) into items; null when any step
// fails.
template <typename Parse, typename Build>
auto LoadThroughImporter(const char* path, Parse parse, Build build)
    -> decltype(build(std::declval<const ImporterCallbacks&>(),
                      *parse(std::declval<const std::vector<uint8_t>&>()))) {
    std::vector<uint8_t> bytes;
    const ImporterCallbacks* table = ReadThroughImporter(path, bytes);
    if (table == nullptr) return nullptr;
    const auto file = parse(bytes);
    if (!file) return nullptr;
    return build(*table, *file);
}

}  // namespace meshfetch

#endif
