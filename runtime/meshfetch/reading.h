// Files come through the cache-file slots of the callback table, so a
// mesh or scene may sit in a folder, an archive or the URL cache alike.
#ifndef ORBELIN_RUNTIME_MESHFETCH_READING_H
#define ORBELIN_RUNTIME_MESHFETCH_READING_H

#include <cstdint>
#include <vector>

#include "meshfetch/meshfetch.h"

namespace meshfetch {

// The whole file; false when a slot is missing, the file does not open, a
// read fails or it is longer than kMaxFileBytes.
bool ReadWholeFile(const ImporterCallbacks& table, const char* path, std::vector<uint8_t>& out);
// The table InitImporter kept, after reading path whole through it; null
// without a table or a file.
const ImporterCallbacks* ReadThroughImporter(const char* path, std::vector<uint8_t>& out);

}  // namespace meshfetch

#endif
