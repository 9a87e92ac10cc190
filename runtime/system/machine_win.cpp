// The machine on Windows: local time with its zone, the system's version,
// what tells this machine and user apart, and the system's random source.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "system/host.h"

// RtlGenRandom: the system's random source, in advapi32 under this name.
extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);

namespace pqsys::host {
namespace {

int64_t MinutesOf(const SYSTEMTIME& time) {
    FILETIME fileTime{};
    if (!::SystemTimeToFileTime(&time, &fileTime)) return 0;
    const uint64_t ticks = static_cast<uint64_t>(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime;
    return static_cast<int64_t>(ticks / 600000000u);  // 100 ns ticks per minute
}

}  // namespace

SystemTimeOfDay LocalTimeOfDay() {
    // One instant read once and turned into local time, so the zone is the
    // exact difference between the two readings of it.
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    SYSTEMTIME utc{}, local{};
    ::FileTimeToSystemTime(&now, &utc);
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
    SystemTimeOfDay out{};
    out.year = static_cast<int16_t>(local.wYear);
    out.month = static_cast<int16_t>(local.wMonth);
    out.dayOfWeek = static_cast<int16_t>(local.wDayOfWeek);
    out.day = static_cast<int16_t>(local.wDay);
    out.hour = static_cast<int16_t>(local.wHour);
    out.minute = static_cast<int16_t>(local.wMinute);
    out.second = static_cast<int16_t>(local.wSecond);
    out.milliseconds = static_cast<int16_t>(local.wMilliseconds);
    out.zoneMinutes = static_cast<int16_t>(MinutesOf(local) - MinutesOf(utc));
    return out;
}

std::string OperatingSystemName() {
    // GetVersionEx answers with the version the program was declared for;
    // RtlGetVersion tells the truth.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    const auto getVersion = ntdll != nullptr
                                ? reinterpret_cast<RtlGetVersionFunction>(
                                      reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                                : nullptr;
    if (getVersion == nullptr || getVersion(&version) != 0) return "Windows";
    return "Windows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + " (build " + std::to_string(version.dwBuildNumber) + ")";
}

std::string MachineAndUserText() {
    std::string text;
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    if (::GetComputerNameA(name, &length)) text.assign(name, length);
    text += '\n';
    char user[256] = {};
    DWORD userLength = sizeof user;
    if (::GetUserNameA(user, &userLength) && userLength > 0) text.append(user, userLength - 1);
    return text;
}

bool FillSecureRandom(std::span<std::byte> bytes) {
    while (!bytes.empty()) {
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size(), 1u << 20));
        if (!SystemFunction036(bytes.data(), chunk)) return false;
        bytes = bytes.subspan(chunk);
    }
    return true;
}

}  // namespace pqsys::host
