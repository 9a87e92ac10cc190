// A stand-in external tool for the window tests: writes the command line
// it was started with to a file beside itself (its own path + ".log") and
// ends.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) return 1;
    std::string log(self, length);
    log += ".log";
    const std::string temporary = log + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return 1;
    const char* commandLine = GetCommandLineA();
    const bool written = std::fputs(commandLine, file) >= 0;
    if (std::fclose(file) != 0 || !written) return 1;
    // Whole or not at all: the test reads the log as soon as it exists.
    return MoveFileExA(temporary.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
