// A stand-in for the editor in the bootstraps' end-to-end tests: appends how
// it was started (command line, current folder, search path) to the file
// ORBELIN_STUB_LOG names, and ends.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    char logPath[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ORBELIN_STUB_LOG", logPath, sizeof logPath) == 0) return 2;
    std::string path(32768, '\0');
    path.resize(::GetEnvironmentVariableA("Path", path.data(), static_cast<DWORD>(path.size())));
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof folder, folder);
    FILE* log = std::fopen(logPath, "ab");
    if (log == nullptr) return 3;
    std::fprintf(log, "editor: %s\nfolder: %s\npath: %s\n", ::GetCommandLineA(), folder, path.c_str());
    std::fclose(log);
    return 0;
}
