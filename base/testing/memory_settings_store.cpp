/*
 * Keeps settings in a map from key path to that key's named values, both compared without regard
 * to ASCII case. The three writers check their arguments and end in Put; the typed reads go
 * through Find, which insists on the type the value was written with. A single flag makes the next
 * change fail, and the write or delete that reports the failure clears it. Strings, bytes and
 * integers share one text field, told apart by the type beside it.
 */
#include "base/testing/memory_settings_store.h"

#include <set>

namespace base::testing {
namespace {

// True for the key itself and for what lies below it. The backslash right after the key's length
// keeps "Soft\App2" out of "Soft\App".
bool IsWithin(std::string_view path, std::string_view key) {
    return AsciiEqualNoCase(path, key) ||
           (path.size() > key.size() && path[key.size()] == '\\' && AsciiStartsWithNoCase(path, key));
}

}  // namespace

Status MemorySettingsStore::Put(std::string_view key, std::string_view name, Value value) {
    // Tested before the map is touched, so a failed write leaves neither the value nor new keys
    // behind.
    if (failNextChange_) {
        failNextChange_ = false;
        return Status::Error(SettingsPlace(key, name) + ": access denied (the test made it fail)");
    }
    // A key brings the keys above it into being, as in the registry.
    for (size_t slash = key.find('\\'); slash != std::string_view::npos; slash = key.find('\\', slash + 1)) {
        // operator[] adds a missing key without values and leaves one that exists as it is.
        // Writing to "A\B\C" adds "A" and "A\B" here and "A\B\C" itself below.
        keys_[std::string(key.substr(0, slash))];
    }
    Values& values = keys_[std::string(key)];
    const auto found = values.find(name);
    if (found != values.end()) {
        // Only the content and type change; the name keeps its first spelling. "Size" written
        // again as "SIZE" stays one value, listed as "Size".
        found->second = std::move(value);
    } else {
        values.emplace(std::string(name), std::move(value));
    }
    return {};
}

// A missing key and a missing value both give a not-found status, and a value of another type
// gives kWrongType, so a caller can tell an absent setting from a mismatched one.
Result<MemorySettingsStore::Value> MemorySettingsStore::Find(std::string_view key, std::string_view name,
                                                             SettingType type) const {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    const auto values = keys_.find(key);
    if (values == keys_.end()) return Status::NotFound(std::string(key) + ": no such key");
    const auto value = values->second.find(name);
    if (value == values->second.end()) return Status::NotFound(SettingsPlace(key, name) + ": no such value");
    if (value->second.type != type) {
        return Status::Error(SettingsPlace(key, name) + ": the value has another type", ErrorKind::kWrongType);
    }
    return value->second;
}

Result<std::string> MemorySettingsStore::ReadString(std::string_view key, std::string_view name) {
    Result<Value> value = Find(key, name, SettingType::kString);
    if (!value) return value.GetStatus();
    // Find returned a copy, so moving the text out leaves the store unchanged.
    return std::move(value->text);
}

Result<int32_t> MemorySettingsStore::ReadInteger(std::string_view key, std::string_view name) {
    Result<Value> value = Find(key, name, SettingType::kInteger);
    if (!value) return value.GetStatus();
    // Text of this type comes only from WriteInteger, which formats an int32_t, so the parse
    // succeeds and the cast loses nothing.
    return static_cast<int32_t>(std::stol(value->text));
}

Result<std::string> MemorySettingsStore::ReadBinary(std::string_view key, std::string_view name) {
    Result<Value> value = Find(key, name, SettingType::kBinary);
    if (!value) return value.GetStatus();
    return std::move(value->text);
}

Status MemorySettingsStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
    if (Status status = CheckSettingsString(key, name, value); !status) return status;
    return Put(key, name, {SettingType::kString, std::string(value)});
}

Status MemorySettingsStore::WriteInteger(std::string_view key, std::string_view name, int32_t value) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    return Put(key, name, {SettingType::kInteger, std::to_string(value)});
}

Status MemorySettingsStore::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    return Put(key, name, {SettingType::kBinary, std::string(bytes)});
}

Status MemorySettingsStore::DeleteValue(std::string_view key, std::string_view name) {
    if (Status status = CheckSettingsName(key, name); !status) return status;
    const auto values = keys_.find(key);
    // Deleting what is not there succeeds and changes nothing, so an armed failure stays armed for
    // the next change.
    if (values == keys_.end() || values->second.find(name) == values->second.end()) return {};
    if (failNextChange_) {
        failNextChange_ = false;
        return Status::Error(SettingsPlace(key, name) + ": access denied (the test made it fail)");
    }
    values->second.erase(values->second.find(name));
    return {};
}

Status MemorySettingsStore::DeleteKey(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    // Unlike DeleteValue, this uses up the armed failure even when the key does not exist.
    if (failNextChange_) {
        failNextChange_ = false;
        return Status::Error(std::string(key) + ": access denied (the test made it fail)");
    }
    // Takes the key and everything below it; the keys above stay, even if they are now empty. An
    // absent key matches nothing and still succeeds.
    std::erase_if(keys_, [&](const auto& entry) { return IsWithin(entry.first, key); });
    return {};
}

Result<std::vector<std::string>> MemorySettingsStore::ValueNames(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    const auto values = keys_.find(key);
    if (values == keys_.end()) return Status::NotFound(std::string(key) + ": no such key");
    std::vector<std::string> names;
    // The names come in the map's order, sorted without regard to case.
    for (const auto& [name, value] : values->second) names.push_back(name);
    return names;
}

Result<std::vector<std::string>> MemorySettingsStore::SubKeys(std::string_view key) {
    if (Status status = CheckSettingsKey(key); !status) return status;
    if (keys_.find(key) == keys_.end()) return Status::NotFound(std::string(key) + ": no such key");
    // Several paths can share a child: under "App", both "App\Sub" and "App\Sub\Deep" give "Sub",
    // which the set keeps once.
    std::set<std::string, AsciiLessNoCase> children;
    for (const auto& [path, values] : keys_) {
        // IsWithin also accepts the key itself, so the size test drops it; the paths left are
        // longer, with a backslash after the key, which the + 1 below skips.
        if (path.size() <= key.size() || !IsWithin(path, key)) continue;
        const std::string_view rest = std::string_view(path).substr(key.size() + 1);
        children.emplace(rest.substr(0, rest.find('\\')));
    }
    return std::vector<std::string>(children.begin(), children.end());
}

}  // namespace base::testing
