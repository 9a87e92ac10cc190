// What the importer's tests share: a callback table whose file slots are
// the System library's cache files, and a folder of their own for the files
// they write.
#ifndef ORBELIN_RUNTIME_MESHFETCH_IMPORTER_TESTING_H
#define ORBELIN_RUNTIME_MESHFETCH_IMPORTER_TESTING_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "manager/manager.h"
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

// A test of loads: a folder of its own for the files it writes, an object
// table that starts empty and a callback table with the cache-file slots,
// which SetUp of the test fills further and hands to InitImporter.
class ImporterTest : public ::testing::Test {
protected:
    explicit ImporterTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        DeleteAllObject(1);
        folder_ = NewTemporaryFolder(prefix_);
        table_ = TableWithCacheFiles();
    }
    void TearDown() override {
        ReleaseImporter();
        ReleaseManager();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Writes the bytes as the folder's file name; its path.
    std::string Put(const std::string& name, std::string_view bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        return Put(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    std::filesystem::path folder_;
    ImporterCallbacks table_{};

private:
    std::string prefix_;
};

}  // namespace meshfetch::testing

#endif
