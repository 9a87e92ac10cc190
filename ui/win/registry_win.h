// Registry keys of the current user and the machine: open or create a key,
// read and write its values. Every read says whether the value was there
// and of the right type; every write says whether it was stored.
#ifndef ORBELIN_UI_WIN_REGISTRY_WIN_H
#define ORBELIN_UI_WIN_REGISTRY_WIN_H

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class RegistryKey {
public:
    // nullopt when the key does not exist (Open) or cannot be made (Create).
    static std::optional<RegistryKey> Open(HKEY root, std::string_view path, bool writable = true);
    static std::optional<RegistryKey> Create(HKEY root, std::string_view path);
    // Removes a key and everything under it; true when it is gone.
    static bool DeleteTree(HKEY root, std::string_view path);

    RegistryKey(RegistryKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    bool ValueExists(std::string_view name) const;
    // REG_SZ or REG_EXPAND_SZ (not expanded).
    std::optional<std::string> ReadString(std::string_view name) const;
    // REG_DWORD.
    std::optional<int32_t> ReadInteger(std::string_view name) const;
    // A REG_DWORD that is not 0; booleans are stored as double words 0 and 1.
    std::optional<bool> ReadBool(std::string_view name) const;
    // REG_BINARY, whole.
    std::optional<std::vector<uint8_t>> ReadBinary(std::string_view name) const;

    [[nodiscard]] bool WriteString(std::string_view name, std::string_view value);
    [[nodiscard]] bool WriteInteger(std::string_view name, int32_t value);
    [[nodiscard]] bool WriteBool(std::string_view name, bool value) {
        return WriteInteger(name, value ? 1 : 0);
    }
    [[nodiscard]] bool WriteBinary(std::string_view name, const std::vector<uint8_t>& bytes);
    bool DeleteValue(std::string_view name);

    std::vector<std::string> ValueNames() const;
    std::vector<std::string> SubKeyNames() const;
    HKEY Handle() const { return key_; }

private:
    explicit RegistryKey(HKEY key) : key_(key) {}
    std::optional<std::vector<uint8_t>> ReadRaw(std::string_view name, DWORD& type) const;
    HKEY key_;
};

}  // namespace ui

#endif
