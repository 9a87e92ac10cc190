// Console output of the player and of scripts. Each text is flushed at once,
// so a parent that reads the output through a pipe sees every line as it
// is printed.
#include <cstdarg>
#include <cstdio>

#include "system/system.h"

extern "C" {

PQSYS_API void PrintString(const char* text) {
    if (text == nullptr) return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

PQSYS_API int32_t StringPrintf(char* buffer, const char* format, ...) {
    if (buffer == nullptr || format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    const int written = std::vsprintf(buffer, format, args);
    va_end(args);
    return written;
}

}  // extern "C"
