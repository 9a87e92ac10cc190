// What the System library's portable units need of the host beyond files
// (platform.h): the program's own path, the current folder, absolute paths,
// the clock, the machine's names, an unpredictable random source and the
// store of configuration values. One implementation for POSIX hosts and one
// for Windows.
#ifndef ORBELIN_RUNTIME_SYSTEM_HOST_H
#define ORBELIN_RUNTIME_SYSTEM_HOST_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "system/system.h"

namespace pqsys::host {

// The separator this host writes between a folder and a name.
#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Full path of the running program; empty when it cannot be had.
std::string ExecutablePath();

std::optional<std::string> CurrentDirectory();
bool ChangeDirectory(std::string_view folder);

// The path made absolute against the current folder, with "." and ".."
// resolved by their spelling; the file need not exist.
std::optional<std::string> FullPath(std::string_view path);

SystemTimeOfDay LocalTimeOfDay();

std::string OperatingSystemName();

// Text that tells this machine and user apart from others (a machine id or
// computer name and the user name). Callers hash it and never show it.
std::string MachineAndUserText();

// Fills the bytes from the operating system's unpredictable source.
bool FillSecureRandom(std::span<std::byte> bytes);

// The configuration store (config_ini.cpp natively, config_win.cpp on
// Windows) behind the exports in config.cpp. A null or empty section means
// the viewer's own values. A value reads as text whichever way it was
// written; nullopt when it is not there or key is null.
std::optional<std::string> ReadConfigurationValue(const char* section, const char* key);
bool WriteConfigurationString(const char* section, const char* key, std::string_view value);
bool WriteConfigurationInt(const char* section, const char* key, int32_t value);

}  // namespace pqsys::host

#endif
