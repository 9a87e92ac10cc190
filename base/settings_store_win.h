// The settings of the current user in the registry, under
// HKEY_CURRENT_USER, through the "A" functions. Integers are REG_DWORD,
// strings REG_SZ (REG_EXPAND_SZ reads as its text, unexpanded), binary
// values REG_BINARY.
#ifndef ORBELIN_BASE_SETTINGS_STORE_WIN_H
#define ORBELIN_BASE_SETTINGS_STORE_WIN_H

#include "base/settings_store.h"

namespace base {

class RegistrySettingsStore : public SettingsStore {
public:
    Result<std::string> ReadString(std::string_view key, std::string_view name) override;
    Result<int32_t> ReadInteger(std::string_view key, std::string_view name) override;
    Result<std::string> ReadBinary(std::string_view key, std::string_view name) override;
    Status WriteString(std::string_view key, std::string_view name, std::string_view value) override;
    Status WriteInteger(std::string_view key, std::string_view name, int32_t value) override;
    Status WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) override;
    Status DeleteValue(std::string_view key, std::string_view name) override;
    Status DeleteKey(std::string_view key) override;
    Result<std::vector<std::string>> ValueNames(std::string_view key) override;
    Result<std::vector<std::string>> SubKeys(std::string_view key) override;
};

}  // namespace base

#endif
