// Settings as the suite keeps them: named values of a few types under a key
// path such as "Software\Orbelin\Orbelin Editor". On Windows they live in
// the registry under HKEY_CURRENT_USER (settings_store_win.h); natively in
// an ini file (IniSettingsStore below); in tests in a map
// (base/testing/memory_settings_store.h). The three agree on what a value
// reads back as, on what is missing and on what has another type.
//
// Key paths separate their parts with "\"; names of keys and values match
// without regard to ASCII case, as in the registry. A value name may be
// empty (the key's default value).
#ifndef ORBELIN_BASE_SETTINGS_STORE_H
#define ORBELIN_BASE_SETTINGS_STORE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/ini_text.h"
#include "base/status.h"

namespace base {

// Booleans are integers 0 and 1 (any integer but 0 reads as true).
enum class SettingType { kString, kInteger, kBinary };

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // ErrorKind::kNotFound when the key or the value is missing,
    // ErrorKind::kWrongType when the value has another type.
    virtual Result<std::string> ReadString(std::string_view key, std::string_view name) = 0;
    virtual Result<int32_t> ReadInteger(std::string_view key, std::string_view name) = 0;
    virtual Result<std::string> ReadBinary(std::string_view key, std::string_view name) = 0;
    Result<bool> ReadBool(std::string_view key, std::string_view name);

    // Makes the key (and the keys above it) when it is missing; a value of
    // another type under the name is replaced.
    virtual Status WriteString(std::string_view key, std::string_view name, std::string_view value) = 0;
    virtual Status WriteInteger(std::string_view key, std::string_view name, int32_t value) = 0;
    virtual Status WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) = 0;
    Status WriteBool(std::string_view key, std::string_view name, bool value) {
        return WriteInteger(key, name, value ? 1 : 0);
    }

    // Success when the value or key was not there to begin with.
    virtual Status DeleteValue(std::string_view key, std::string_view name) = 0;
    // The key with its values and every key under it.
    virtual Status DeleteKey(std::string_view key) = 0;

    // Names of the key's values and of the keys right under it, sorted
    // without case; kNotFound when the key is missing.
    virtual Result<std::vector<std::string>> ValueNames(std::string_view key) = 0;
    virtual Result<std::vector<std::string>> SubKeys(std::string_view key) = 0;
};

// The checks every back-end makes first, so all refuse the same things: a
// key path is not empty, has no empty part and no "\" at either end; no
// name or string value holds a NUL byte.
Status CheckSettingsKey(std::string_view key);
Status CheckSettingsName(std::string_view key, std::string_view name);
Status CheckSettingsString(std::string_view key, std::string_view name, std::string_view value);

// "key\name", as error texts show a value.
std::string SettingsPlace(std::string_view key, std::string_view name);

// The settings in one ini file: a key is the section of its full path, a
// value a line whose text says its type ("text" quoted with "\" escapes,
// dword:0000002a, hex:01,ff). The file is read on every call and saved whole
// on every change, through SaveReplacing, so a failed save changes nothing.
class IniSettingsStore : public SettingsStore {
public:
    IniSettingsStore(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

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

private:
    Result<IniText> Load() const;
    Status Save(const IniText& text);
    // The value's text as the file holds it; kNotFound when it is missing.
    Result<std::string> ReadEncoded(std::string_view key, std::string_view name) const;
    Status WriteEncoded(std::string_view key, std::string_view name, const std::string& encoded);

    FileSystem& fs_;
    std::string path_;
};

}  // namespace base

#endif
