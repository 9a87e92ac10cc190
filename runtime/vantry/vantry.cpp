// Vantry.exe, the viewer updater as the viewer starts it: this stand-in
// updates nothing. It writes how it was started (its command line and its
// current folder) to the file that ORBELIN_VANTRY_RECORD names, when that is
// set, and exits 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

namespace {

std::string CommandLine(int argc, char** argv) {
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    return ::GetCommandLineA();
#else
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        line += argv[i];
    }
    return line;
#endif
}

std::string CurrentFolder() {
#if defined(_WIN32)
    char folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetCurrentDirectoryA(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
#else
    char folder[PATH_MAX] = {};
    return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string();
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const char* recordPath = std::getenv("ORBELIN_VANTRY_RECORD");
    if (recordPath == nullptr || recordPath[0] == '\0') return 0;
    std::FILE* record = std::fopen(recordPath, "wb");
    if (record == nullptr) return 0;
    std::fprintf(record, "command line: %s\ncurrent folder: %s\n", CommandLine(argc, argv).c_str(),
                 CurrentFolder().c_str());
    std::fclose(record);
    return 0;
}
