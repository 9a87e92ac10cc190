// A fresh folder under the temporary folder for one test, removed again
// when the test ends, with small helpers to put files in it and read them.
#ifndef ORBELIN_BASE_TESTING_SCRATCH_FOLDER_H
#define ORBELIN_BASE_TESTING_SCRATCH_FOLDER_H

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace base::testing {

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        std::random_device seed;
        std::string name = "orbelin-test-";
        name += std::to_string(seed());
        name += '-';
        name += std::to_string(counter++);
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    std::string Text() const { return path_.string(); }
    // The path of name in the folder, as the libraries take it.
    std::string File(std::string_view name) const { return (path_ / std::filesystem::path(name)).string(); }

    // Writes the file, making its folders; name may hold "/".
    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path path = path_ / std::filesystem::path(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::string Read(std::string_view name) const { return ReadBytes(File(name)); }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace base::testing

#endif
