#include "editor/shell/bug_report_win.h"

#include <windows.h>

#include <cstring>

namespace shell {
namespace {

// RtlGetVersion's record; the structure of the same layout the SDK names
// for GetVersionEx.
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);

bool ReadRealVersion(OSVERSIONINFOEXW& info) {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return false;
    FARPROC entry = GetProcAddress(ntdll, "RtlGetVersion");
    if (entry == nullptr) return false;
    RtlGetVersionFn getVersion = nullptr;
    static_assert(sizeof getVersion == sizeof entry);
    std::memcpy(&getVersion, &entry, sizeof getVersion);
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    return getVersion(&info) == 0;
}

}  // namespace

MachineFacts ReadMachineFacts() {
    MachineFacts facts;
    OSVERSIONINFOEXW version;
    if (ReadRealVersion(version)) {
        facts.platform = version.dwPlatformId == VER_PLATFORM_WIN32_NT ? OsPlatform::kWindowsNt
                                                                       : OsPlatform::kUnknown;
        facts.majorVersion = version.dwMajorVersion;
        facts.minorVersion = version.dwMinorVersion;
        facts.buildNumber = version.dwBuildNumber;
        for (const WCHAR* c = version.szCSDVersion; *c != 0; ++c) {
            facts.servicePack += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
    }
    SYSTEM_INFO system;
    GetNativeSystemInfo(&system);
    facts.processorCount = system.dwNumberOfProcessors;
    facts.processorType = system.dwProcessorType;
    facts.intelArchitecture = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL ||
                              system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
    facts.processorLevel = system.wProcessorLevel;
    facts.processorRevision = system.wProcessorRevision;
    MEMORYSTATUSEX memory;
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) facts.totalMemoryBytes = memory.ullTotalPhys;
    return facts;
}

}  // namespace shell
