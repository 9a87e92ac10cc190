// A SettingsStore held in a map, for tests of the code that keeps settings.
// It follows the same rules as the registry and the ini back-ends (the
// settings store test runs one table of cases against each of them).
#ifndef ORBELIN_BASE_TESTING_MEMORY_SETTINGS_STORE_H
#define ORBELIN_BASE_TESTING_MEMORY_SETTINGS_STORE_H

#include <map>
#include <string>

#include "base/ascii.h"
#include "base/settings_store.h"

namespace base::testing {

class MemorySettingsStore : public SettingsStore {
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

    // The next write or delete fails, as a registry without rights does.
    void FailNextChange() { failNextChange_ = true; }

private:
    struct Value {
        SettingType type;
        std::string text;  // the string, the bytes, or the integer's decimal digits
    };
    using Values = std::map<std::string, Value, AsciiLessNoCase>;
    Status Put(std::string_view key, std::string_view name, Value value);
    Result<Value> Find(std::string_view key, std::string_view name, SettingType type) const;

    // Every key by its full path; a key's parents are in the map too.
    std::map<std::string, Values, AsciiLessNoCase> keys_;
    bool failNextChange_ = false;
};

}  // namespace base::testing

#endif
