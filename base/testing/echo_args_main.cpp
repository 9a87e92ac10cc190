// Prints its arguments as the C runtime parsed them, each on a line between
// "<" and ">", then its current folder, and exits with the argument count;
// with the one argument "--hang" it waits for ever instead. The process
// runner's tests start it to see a command line arrive whole.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--hang") == 0) {
        std::printf("hanging\n");
        std::fflush(stdout);
        ::Sleep(INFINITE);
    }
    for (int i = 1; i < argc; ++i) std::printf("<%s>\n", argv[i]);
    char folder[MAX_PATH];
    if (::GetCurrentDirectoryA(MAX_PATH, folder) != 0) std::printf("folder=%s\n", folder);
    std::fprintf(stderr, "on stderr\n");
    return argc - 1;
}
