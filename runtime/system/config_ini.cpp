// The configuration store on a host without a registry: an ini file at
// $ORBELIN_CONFIG, else ~/.config/orbelin/orbelin.ini. The viewer's own
// values live in the section "Orbelin Viewer", another section S in
// "Orbelin Viewer\S", as the registry keys nest on Windows. Every change
// rewrites the whole file through a temporary file, so a failed write
// leaves the old file as it was.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "system/host.h"
#include "system/ini_file.h"
#include "system/platform.h"
#include "system/system.h"

namespace pqsys {
namespace {

constexpr std::string_view kViewerSection = "Orbelin Viewer";

// Serialises the read-change-write of one process; the environment is read
// on every call so the file can be redirected at run time.
std::mutex configMutex;

std::string ConfigurationPath() {
    if (const char* path = std::getenv("ORBELIN_CONFIG"); path != nullptr && path[0] != '\0') return path;
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] != '\0') {
        home = variable;
    } else {
        passwd entry{};
        passwd* user = nullptr;
        char strings[4096];
        if (::getpwuid_r(::geteuid(), &entry, strings, sizeof strings, &user) == 0 && user != nullptr) {
            home = user->pw_dir;
        }
    }
    if (home.empty()) return {};
    return home + "/.config/orbelin/orbelin.ini";
}

std::optional<std::string> SectionName(const char* section) {
    std::string name(kViewerSection);
    if (section != nullptr && section[0] != '\0') {
        if (!IniFile::IsValidSection(section)) return std::nullopt;
        name += '\\';
        name += section;
    }
    return name;
}

}  // namespace

std::optional<std::string> host::ReadConfigurationValue(const char* section, const char* key) {
    if (key == nullptr) return std::nullopt;
    const auto sectionName = SectionName(section);
    const std::string path = ConfigurationPath();
    if (!sectionName || path.empty()) return std::nullopt;
    std::lock_guard<std::mutex> lock(configMutex);
    std::string text;
    if (!ReadWholeFile(path, text)) return std::nullopt;
    return IniFile(text).Get(*sectionName, key);
}

bool host::WriteConfigurationString(const char* section, const char* key, std::string_view value) {
    if (key == nullptr || !IniFile::IsValidKey(key) || !IniFile::IsValidValue(value)) return false;
    const auto sectionName = SectionName(section);
    const std::string path = ConfigurationPath();
    if (!sectionName || path.empty()) return false;
    std::lock_guard<std::mutex> lock(configMutex);
    std::string text;
    if (!ReadWholeFile(path, text)) {
        if (::access(path.c_str(), F_OK) == 0) return false;  // there but unreadable: never replace it
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) CreateNewDirectory(path.substr(0, slash).c_str());
    }
    IniFile file(text);
    file.Set(*sectionName, key, value);
    const std::string updated = file.Text();
    return WriteFileReplacing(path, std::as_bytes(std::span(updated.data(), updated.size())));
}

// Numbers are stored as their decimal text.
bool host::WriteConfigurationInt(const char* section, const char* key, int32_t value) {
    return WriteConfigurationString(section, key, std::to_string(value));
}

}  // namespace pqsys
