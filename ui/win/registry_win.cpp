// Registry access through the "A" functions.
#include "ui/win/registry_win.h"

#include <cstring>

namespace ui {

// A RegistryKey owns one open handle, which Open or Create obtains and the destructor closes;
// moving it hands the handle on and leaves null behind. The typed readers go through ReadRaw and
// then check the type it reports, so a value of another type reads as absent. Paths and names are
// copied into a std::string first, because the system calls need a terminating NUL that a
// string_view does not promise. Failures come back as nullopt or false, without the system's error
// code.
std::optional<RegistryKey> RegistryKey::Open(HKEY root, std::string_view path, bool writable) {
    const std::string p(path);
    HKEY key = nullptr;
    // A read-only open asks for fewer rights, so it can succeed on keys the user may not change.
    const REGSAM access = writable ? KEY_READ | KEY_WRITE : KEY_READ;
    if (RegOpenKeyExA(root, p.c_str(), 0, access, &key) != ERROR_SUCCESS) return std::nullopt;
    return RegistryKey(key);
}

// An existing key is opened with its values intact, and missing keys along the path are made too.
// The handle can both read and write.
std::optional<RegistryKey> RegistryKey::Create(HKEY root, std::string_view path) {
    const std::string p(path);
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    return RegistryKey(key);
}

// A key that was not there counts as removed, so callers can use this to clear a path without
// looking first.
bool RegistryKey::DeleteTree(HKEY root, std::string_view path) {
    const std::string p(path);
    const LSTATUS status = RegDeleteTreeA(root, p.c_str());
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) return false;
    // The key itself may already be gone with its tree, in which case RegDeleteKeyA fails; a
    // read-only open that finds nothing then still gives true.
    return RegDeleteKeyA(root, p.c_str()) == ERROR_SUCCESS || !Open(root, path, false).has_value();
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Without this test, assigning a key to itself would close the handle and then leave it null.
    if (this != &other) {
        if (key_ != nullptr) RegCloseKey(key_);
        key_ = other.key_;
        other.key_ = nullptr;
    }
    return *this;
}

RegistryKey::~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
}

// Asks twice: the first call, with no buffer, gives the size, and the second fetches the bytes. If
// the value grows in between, the second call fails and the result is nullopt. type is meaningful
// only when bytes are returned.
std::optional<std::vector<uint8_t>> RegistryKey::ReadRaw(std::string_view name, DWORD& type) const {
    const std::string n(name);
    DWORD size = 0;
    if (RegQueryValueExA(key_, n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (RegQueryValueExA(key_, n.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call reports the bytes really written, which are fewer if the value shrank since
    // the first.
    bytes.resize(size);
    return bytes;
}

bool RegistryKey::ValueExists(std::string_view name) const {
    const std::string n(name);
    return RegQueryValueExA(key_, n.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::optional<std::string> RegistryKey::ReadString(std::string_view name) const {
    DWORD type = 0;
    auto bytes = ReadRaw(name, type);
    if (!bytes || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // The stored size may or may not count the terminating NUL.
    const size_t end = text.find('\0');
    // The three bytes "de" plus NUL become "de". Anything after an embedded NUL is dropped as
    // well.
    if (end != std::string::npos) text.resize(end);
    return text;
}

std::optional<int32_t> RegistryKey::ReadInteger(std::string_view name) const {
    DWORD type = 0;
    auto bytes = ReadRaw(name, type);
    // The registry does not force a REG_DWORD to be four bytes long, so the size is checked before
    // memcpy reads four.
    if (!bytes || type != REG_DWORD || bytes->size() != sizeof(uint32_t)) return std::nullopt;
    uint32_t value = 0;
    std::memcpy(&value, bytes->data(), sizeof(value));
    return static_cast<int32_t>(value);
}

std::optional<bool> RegistryKey::ReadBool(std::string_view name) const {
    const auto value = ReadInteger(name);
    if (!value) return std::nullopt;
    return *value != 0;
}

// A stored value of no bytes gives an empty vector, which differs from nullopt for a missing one.
std::optional<std::vector<uint8_t>> RegistryKey::ReadBinary(std::string_view name) const {
    DWORD type = 0;
    auto bytes = ReadRaw(name, type);
    if (!bytes || type != REG_BINARY) return std::nullopt;
    return bytes;
}

bool RegistryKey::WriteString(std::string_view name, std::string_view value) {
    const std::string n(name), v(value);
    // The stored size counts the terminating NUL, as REG_SZ expects: "Deutsch" is written as 8
    // bytes.
    return RegSetValueExA(key_, n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                          static_cast<DWORD>(v.size() + 1)) == ERROR_SUCCESS;
}

bool RegistryKey::WriteInteger(std::string_view name, int32_t value) {
    const std::string n(name);
    // The bits are kept as they are: -5 is stored as 0xFFFFFFFB, and ReadInteger casts it back to
    // -5.
    const auto v = static_cast<DWORD>(value);
    return RegSetValueExA(key_, n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v)) ==
           ERROR_SUCCESS;
}

bool RegistryKey::WriteBinary(std::string_view name, const std::vector<uint8_t>& bytes) {
    const std::string n(name);
    return RegSetValueExA(key_, n.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) ==
           ERROR_SUCCESS;
}

// Also false when there was no such value.
bool RegistryKey::DeleteValue(std::string_view name) {
    const std::string n(name);
    return RegDeleteValueA(key_, n.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> RegistryKey::ValueNames() const {
    std::vector<std::string> names;
    // Value names have at most 16383 characters, so this holds the longest with its NUL.
    char name[16384];
    for (DWORD i = 0;; ++i) {
        // The call replaces length with the name's length, so it must be set back to the full
        // capacity on each turn. The loop ends at the first failure, normally the one that says
        // there are no more items.
        DWORD length = sizeof(name);
        if (RegEnumValueA(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

// Lists the direct children, by name and not by path. A key name has at most 255 characters, which
// with the NUL fills the buffer.
std::vector<std::string> RegistryKey::SubKeyNames() const {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

}  // namespace ui
