// A fresh folder under the temporary folder for one test, removed again
// when the test ends, with small helpers to put files in it and read them.
#ifndef ORBELIN_RUNTIME_SYSTEM_TEST_FOLDER_H
#define ORBELIN_RUNTIME_SYSTEM_TEST_FOLDER_H

#include <stdlib.h>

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

namespace pqsys::testing {

class TestFolder {
public:
    TestFolder() {
        static std::atomic<int> counter{0};
        std::random_device seed;
        std::string name = "orbelin-core-";
        name += std::to_string(seed());
        name += '-';
        name += std::to_string(counter++);
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    std::string Text() const { return path_.string(); }
    std::string File(std::string_view name) const { return (path_ / std::filesystem::path(name)).string(); }

    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string Read(std::string_view name) const {
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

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

#if !defined(_WIN32)
// Points the library's configuration at an ini file in a test folder for
// as long as it lives.
class ConfigFileForTest {
public:
    explicit ConfigFileForTest(const std::string& path) { ::setenv("ORBELIN_CONFIG", path.c_str(), 1); }
    ConfigFileForTest(const ConfigFileForTest&) = delete;
    ConfigFileForTest& operator=(const ConfigFileForTest&) = delete;
    ~ConfigFileForTest() { ::unsetenv("ORBELIN_CONFIG"); }
};
#endif

}  // namespace pqsys::testing

#endif
