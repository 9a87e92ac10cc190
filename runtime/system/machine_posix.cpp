// The machine on a POSIX host: local time, the system's name, what tells
// this machine and user apart, and the kernel's random source.
#include <pwd.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "system/host.h"
#include "system/platform.h"

namespace pqsys::host {

SystemTimeOfDay LocalTimeOfDay() {
    // Seconds and milliseconds come from this single reading, so they belong to the same instant.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    SystemTimeOfDay out{};
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 mean January 2024.
    out.year = static_cast<int16_t>(local.tm_year + 1900);
    out.month = static_cast<int16_t>(local.tm_mon + 1);
    out.dayOfWeek = static_cast<int16_t>(local.tm_wday);
    out.day = static_cast<int16_t>(local.tm_mday);
    out.hour = static_cast<int16_t>(local.tm_hour);
    out.minute = static_cast<int16_t>(local.tm_min);
    out.second = static_cast<int16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);  // no leap second in the layout
    out.milliseconds = static_cast<int16_t>(now.tv_nsec / 1000000);
    // tm_gmtoff is in seconds east of UTC, so -12600 becomes -210 minutes.
    out.zoneMinutes = static_cast<int16_t>(local.tm_gmtoff / 60);
    return out;
}

std::string OperatingSystemName() {
    utsname names{};
    if (::uname(&names) != 0) return "Unknown";
    return std::string(names.sysname) + " " + names.release;
}

// SystemGetProductID hashes this text, so a change to its format changes the product id.
std::string MachineAndUserText() {
    std::string text;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (ReadWholeFile(file, text) && !text.empty()) break;
        // Drops whatever a failed read left, so the next file or the host name starts from an
        // empty text.
        text.clear();
    }
    if (text.empty()) {
        // The last byte is never offered to gethostname, so a cut name still ends in a zero.
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) text = host;
    }
    text += '\n';
    passwd entry{};
    passwd* user = nullptr;
    // pw_name points into this buffer, so it is copied into text before the function returns.
    char strings[4096];
    if (::getpwuid_r(::geteuid(), &entry, strings, sizeof strings, &user) == 0 && user != nullptr) {
        text += user->pw_name;
    } else if (const char* name = std::getenv("USER"); name != nullptr) {
        text += name;
    }
    return text;
}

bool FillSecureRandom(std::span<std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t got = ::getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // getrandom may deliver fewer bytes than asked; the loop goes on with the rest. After a
        // failure, the front of the span may already be filled.
        bytes = bytes.subspan(static_cast<size_t>(got));
    }
    return true;
}

}  // namespace pqsys::host
