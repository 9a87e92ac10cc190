// The settings store in the registry of the current user.
#include "base/settings_store_win.h"

#include <windows.h>

#include <algorithm>

#include "base/ascii.h"
#include "base/windows_error_win.h"

namespace base {
namespace {

// Used for error texts only. The registry calls get the HKEY_CURRENT_USER handle and a path
// relative to it, so this must never be put before a path passed to them.
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";

// Owns one registry handle and closes it on every way out of a function. Copying is off because
// two owners would close the same handle twice.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    HKEY Get() const { return key_; }
    // For the open and create calls to fill in. Use it on an empty Key only: a handle already held
    // would be overwritten and never closed.
    HKEY* Out() { return &key_; }

private:
    HKEY key_ = nullptr;
};

// Sets no kind of its own, so the kNotFound that the tests expect for a missing value has to come
// from WindowsError.
Status RegistryError(std::string_view key, std::string_view name, std::string_view what, LONG code) {
    return WindowsError(std::string(kRoot) + SettingsPlace(key, name), what, static_cast<DWORD>(code));
}

// For failures that concern the key as a whole, where there is no value to name.
Status KeyError(std::string_view key, std::string_view what, LONG code) {
    return WindowsError(std::string(kRoot) + std::string(key), what, static_cast<DWORD>(code));
}

// Never makes a key, so reading leaves the registry unchanged. The copy into a std::string is
// needed because the call wants a terminating NUL, which a string_view does not promise.
Status OpenKey(std::string_view path, REGSAM access, Key& key) {
    const LONG result = ::RegOpenKeyExA(HKEY_CURRENT_USER, std::string(path).c_str(), 0, access, key.Out());
    if (result != ERROR_SUCCESS) return KeyError(path, "cannot open the key", result);
    return {};
}

// Opens the key if it exists and otherwise makes it with any missing parents: writing below
// Editor\Tools\Deep leaves Editor\Tools behind without values. The handle can set values but not
// read them.
Status CreateKey(std::string_view path, Key& key) {
    const LONG result = ::RegCreateKeyExA(HKEY_CURRENT_USER, std::string(path).c_str(), 0, nullptr,
                                          REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.Out(), nullptr);
    if (result != ERROR_SUCCESS) return KeyError(path, "cannot make the key", result);
    return {};
}

// The value's bytes when its type is one of accepted.
Result<std::string> ReadRaw(std::string_view path, std::string_view name, std::initializer_list<DWORD> accepted) {
    if (Status status = CheckSettingsName(path, name); !status) return status;
    Key key;
    if (Status status = OpenKey(path, KEY_QUERY_VALUE, key); !status) return status;
    const std::string valueName(name);
    // Each round asks for type and size first and for the bytes second. Another process may write
    // in between, hence the loop.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        LONG result = ::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS) return RegistryError(path, name, "cannot read the value", result);
        // Checked before the bytes are fetched, so a value of another type is reported as such
        // however large it is.
        if (std::find(accepted.begin(), accepted.end(), type) == accepted.end()) {
            return Status::Error(std::string(kRoot) + SettingsPlace(path, name) + ": the value has another type",
                                 ErrorKind::kWrongType);
        }
        std::string bytes(size, '\0');
        result = ::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(bytes.data()), &size);
        if (result == ERROR_MORE_DATA) continue;  // it grew between the two calls
        if (result != ERROR_SUCCESS) return RegistryError(path, name, "cannot read the value", result);
        // The second call sets size to what it really copied, which is less than the buffer if the
        // value shrank meanwhile.
        bytes.resize(size);
        return bytes;
    }
}

// Does not check path or name. Callers must do so first, because CreateKey would otherwise leave a
// new key behind for a write that is then refused.
Status WriteRaw(std::string_view path, std::string_view name, DWORD type, std::string_view bytes) {
    Key key;
    if (Status status = CreateKey(path, key); !status) return status;
    // Replaces type and data together, so an integer written over a text leaves nothing of the
    // text.
    const LONG result = ::RegSetValueExA(key.Get(), std::string(name).c_str(), 0, type,
                                         reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (result != ERROR_SUCCESS) return RegistryError(path, name, "cannot write the value", result);
    return {};
}

// Names of the key's values (values true) or subkeys, sorted without case.
Result<std::vector<std::string>> Enumerate(std::string_view path, bool values) {
    if (Status status = CheckSettingsKey(path); !status) return status;
    Key key;
    // Both rights are requested because the same handle serves values and subkeys.
    if (Status status = OpenKey(path, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, key); !status) return status;
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[16384];
        // Must be set again in every round: the call takes the buffer size in it and returns the
        // name's length without the NUL. After "Mru" it would be 3, too small for "Tools".
        DWORD length = sizeof name;
        const LONG result = values ? ::RegEnumValueA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr)
                                   : ::RegEnumKeyExA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) return KeyError(path, "cannot list the key", result);
        names.emplace_back(name, length);
    }
    // The registry promises no useful order, and the tests expect the same sorted list from every
    // back-end.
    std::sort(names.begin(), names.end(), AsciiLessNoCase());
    return names;
}

}  // namespace

// A value stored as the three bytes '1', '2', NUL comes back as "12"; one stored without a NUL is
// returned whole.
Result<std::string> RegistrySettingsStore::ReadString(std::string_view key, std::string_view name) {
    Result<std::string> bytes = ReadRaw(key, name, {REG_SZ, REG_EXPAND_SZ});
    if (!bytes) return bytes;
    // The stored size counts the terminating NUL, when the writer put one.
    std::string& text = *bytes;
    const size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    return bytes;
}

Result<int32_t> RegistrySettingsStore::ReadInteger(std::string_view key, std::string_view name) {
    Result<std::string> bytes = ReadRaw(key, name, {REG_DWORD});
    if (!bytes) return bytes.GetStatus();
    // A REG_DWORD can be stored with any size, and the loop below reads exactly four bytes.
    if (bytes->size() != 4) return Status::Error(std::string(kRoot) + SettingsPlace(key, name) + ": damaged value");
    uint32_t bits = 0;
    // The lowest byte is stored first, so the loop starts at the highest: 03 01 00 00 builds 0, 0,
    // 1 and then 0x103, which is 259. The cast to uint8_t keeps bytes from 0x80 up from being
    // sign-extended over the other bits.
    for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<uint8_t>((*bytes)[static_cast<size_t>(i)]);
    return static_cast<int32_t>(bits);
}

// Nothing is cut at a NUL here, as every stored byte belongs to the value.
Result<std::string> RegistrySettingsStore::ReadBinary(std::string_view key, std::string_view name) {
    return ReadRaw(key, name, {REG_BINARY});
}

Status RegistrySettingsStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
    if (Status status = CheckSettingsString(key, name, value); !status) return status;
    std::string bytes(value);
    // The registry stores exactly the bytes it is given, so the terminator must be part of them;
    // an empty text is stored as one NUL.
    bytes += '\0';
    return WriteRaw(key, name, REG_SZ, bytes);
}

Status RegistrySettingsStore::WriteInteger(std::string_view key, std::string_view name, int32_t value) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    const auto bits = static_cast<uint32_t>(value);
    // Lowest byte first, the order ReadInteger expects: 171 becomes AB 00 00 00. The shifts work
    // on unsigned bits, so negative numbers need no special case.
    const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8 & 0xFF),
                           static_cast<char>(bits >> 16 & 0xFF), static_cast<char>(bits >> 24)};
    // The length is given because the bytes may contain zeros, at which a plain C string would
    // end.
    return WriteRaw(key, name, REG_DWORD, std::string_view(bytes, 4));
}

Status RegistrySettingsStore::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    return WriteRaw(key, name, REG_BINARY, bytes);
}

Status RegistrySettingsStore::DeleteValue(std::string_view key, std::string_view name) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    Key handle;
    // Opened directly and not through OpenKey, because the raw code is needed: a missing key means
    // the value is gone already, which counts as success.
    LONG result = ::RegOpenKeyExA(HKEY_CURRENT_USER, std::string(key).c_str(), 0, KEY_SET_VALUE, handle.Out());
    if (result == ERROR_FILE_NOT_FOUND) return {};
    if (result != ERROR_SUCCESS) return KeyError(key, "cannot open the key", result);
    result = ::RegDeleteValueA(handle.Get(), std::string(name).c_str());
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
        return RegistryError(key, name, "cannot delete the value", result);
    }
    return {};
}

Status RegistrySettingsStore::DeleteKey(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    // Deletes the key itself and everything below it, which is why the path is checked first. A
    // key that is not there counts as deleted.
    const LONG result = ::RegDeleteTreeA(HKEY_CURRENT_USER, std::string(key).c_str());
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
        return KeyError(key, "cannot delete the key", result);
    }
    return {};
}

// Enumerate opens the key before listing, so a missing key gives an error and an existing one
// without values an empty list.
Result<std::vector<std::string>> RegistrySettingsStore::ValueNames(std::string_view key) {
    return Enumerate(key, true);
}

Result<std::vector<std::string>> RegistrySettingsStore::SubKeys(std::string_view key) {
    return Enumerate(key, false);
}

}  // namespace base
