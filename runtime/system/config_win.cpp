// The configuration store in the registry: the viewer's own values under
// HKEY_CURRENT_USER "Software\Orbelin\Orbelin Viewer", another section S
// under the key S below it. Strings are REG_SZ, numbers REG_DWORD; either
// kind reads as the other.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "system/host.h"
#include "system/system.h"

namespace pqsys {
namespace {

constexpr std::string_view kViewerKey = "Software\\Orbelin\\Orbelin Viewer";

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::string KeyPath(const char* section) {
    std::string path(kViewerKey);
    if (section != nullptr && section[0] != '\0') {
        path += '\\';
        path += section;
    }
    return path;
}

bool WriteValue(const char* section, const char* key, DWORD type, const void* data, DWORD sizeBytes) {
    if (key == nullptr || key[0] == '\0') return false;
    RegistryKey created;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          created.Out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return ::RegSetValueExA(created.Get(), key, 0, type, static_cast<const BYTE*>(data), sizeBytes) ==
           ERROR_SUCCESS;
}

}  // namespace

// A value as text: strings as stored (environment references expanded in
// REG_EXPAND_SZ), double words in decimal.
std::optional<std::string> host::ReadConfigurationValue(const char* section, const char* key) {
    if (key == nullptr || key[0] == '\0') return std::nullopt;
    RegistryKey opened;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_QUERY_VALUE, opened.Out()) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0, sizeBytes = 0;
    if (::RegQueryValueExA(opened.Get(), key, nullptr, &type, nullptr, &sizeBytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::string data(sizeBytes, '\0');
    if (::RegQueryValueExA(opened.Get(), key, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &sizeBytes) != ERROR_SUCCESS) {
        return std::nullopt;  // changed between the two calls
    }
    data.resize(sizeBytes);
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        return std::to_string(static_cast<int32_t>(number));
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    data.resize(std::strlen(data.c_str()));  // the stored NUL, if any
    if (type == REG_EXPAND_SZ) {
        const DWORD needed = ::ExpandEnvironmentStringsA(data.c_str(), nullptr, 0);
        if (needed == 0) return data;
        std::string expanded(needed, '\0');
        const DWORD length = ::ExpandEnvironmentStringsA(data.c_str(), expanded.data(), needed);
        if (length == 0 || length > needed) return data;
        expanded.resize(length - 1);
        return expanded;
    }
    return data;
}

bool host::WriteConfigurationString(const char* section, const char* key, std::string_view value) {
    const std::string text(value);  // with its NUL, as REG_SZ is stored
    return WriteValue(section, key, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool host::WriteConfigurationInt(const char* section, const char* key, int32_t value) {
    const DWORD number = static_cast<DWORD>(value);
    return WriteValue(section, key, REG_DWORD, &number, sizeof number);
}

}  // namespace pqsys
