// Test data for the tests of containers and cache files: numbered names,
// bytes that do or do not deflate, and a current-folder guard. Each test
// writes into a fresh ScratchFolder (base/testing/scratch_folder.h).
#ifndef ORBELIN_RUNTIME_SYSTEM_CONTAINER_TEST_SUPPORT_H
#define ORBELIN_RUNTIME_SYSTEM_CONTAINER_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace pqsys::testing {

// prefix followed by the number. Built by appending: GCC 12 reports a false
// overlap for a short literal + std::to_string.
inline std::string Numbered(std::string_view prefix, size_t number) {
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// Bytes that deflate cannot shrink, the same on every run.
inline std::string NoiseBytes(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Script-like text that deflates well.
inline std::string ScriptText(size_t lines) {
    std::string text;
    for (size_t i = 0; i < lines; ++i) text += "print \"line " + std::to_string(i) + "\"\r\n";
    return text;
}

// Makes name the current folder until the guard ends; relative cache names
// resolve from there.
class CurrentFolderGuard {
public:
    explicit CurrentFolderGuard(const std::filesystem::path& folder)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;
    ~CurrentFolderGuard() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }

private:
    std::filesystem::path saved_;
};

}  // namespace pqsys::testing

#endif
