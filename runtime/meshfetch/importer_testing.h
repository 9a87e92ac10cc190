// What the importer's tests share: a callback table whose file slots are
// the System library's cache files, and a folder of their own for the files
// they write.
#ifndef ORBELIN_RUNTIME_MESHFETCH_IMPORTER_TESTING_H
#define ORBELIN_RUNTIME_MESHFETCH_IMPORTER_TESTING_H

#include <filesystem>
#include <random>
#include <string>

#include "meshfetch/meshfetch.h"
#include "system/system.h"

namespace meshfetch::testing {

template <typename F>
ImporterFunction Slot(F* function) {
    return reinterpret_cast<ImporterFunction>(function);
}

inline ImporterCallbacks TableWithCacheFiles() {
    ImporterCallbacks table{};
    table.slots[kImporterCacheOpen] = Slot(CacheFileOpen);
    table.slots[kImporterCacheRead] = Slot(CacheFileRead);
    table.slots[kImporterCacheSeek] = Slot(CacheFileSeek);
    table.slots[kImporterCacheClose] = Slot(CacheFileClose);
    return table;
}

inline std::filesystem::path NewTemporaryFolder(const std::string& prefix) {
    const auto folder =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace meshfetch::testing

#endif
