// Scratch folders and small files for the tests of containers and cache
// files: each test writes into a fresh folder under the temporary folder,
// which is removed again when the test ends.
#ifndef ORBELIN_RUNTIME_SYSTEM_CONTAINER_TEST_SUPPORT_H
#define ORBELIN_RUNTIME_SYSTEM_CONTAINER_TEST_SUPPORT_H

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace pqsys::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("orbelin-arch-" + std::to_string(seed()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    // The path of name in the folder, as the library takes it.
    std::string File(std::string_view name) const { return (path_ / std::filesystem::path(name)).string(); }

    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
