// The configuration exports of system.h, the same on every host: the checks
// of the caller's arguments, the copy into the caller's buffer and the
// reading of numbers live here, the store in the host's back-end (host.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "system/export_guard.h"
#include "system/host.h"
#include "system/ini_file.h"
#include "system/system.h"

using pqsys::GuardExport;

extern "C" {

PQSYS_API int32_t GetConfigurationString(const char* section, const char* key, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    return GuardExport<int32_t>(0, [&] {
        const auto value = pqsys::host::ReadConfigurationValue(section, key);
        if (!value) return 0;
        const size_t copied = std::min(value->size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, value->data(), copied);
        buffer[copied] = '\0';
        return static_cast<int32_t>(copied);
    });
}

PQSYS_API int32_t SetConfigurationString(const char* section, const char* key, const char* value,
                                         int32_t length) {
    if (value == nullptr || length < 0) return 0;
    return GuardExport<int32_t>(0, [&] {
        const std::string_view text(value, ::strnlen(value, static_cast<size_t>(length)));
        return pqsys::host::WriteConfigurationString(section, key, text) ? 1 : 0;
    });
}

PQSYS_API int32_t GetConfigurationInt(const char* section, const char* key) {
    return GuardExport<int32_t>(0, [&] {
        const auto value = pqsys::host::ReadConfigurationValue(section, key);
        return value ? pqsys::ParseConfigurationInt(*value) : 0;
    });
}

PQSYS_API int32_t SetConfigurationInt(const char* section, const char* key, int32_t value) {
    return GuardExport<int32_t>(
        0, [&] { return pqsys::host::WriteConfigurationInt(section, key, value) ? 1 : 0; });
}

}  // extern "C"
