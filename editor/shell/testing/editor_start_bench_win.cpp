// editor_start_bench.exe <editor program> <minimal program> [runs] [files...]:
// the time from the start of the process to its idle message loop, for the
// editor (with the files on its command line) and for the smallest window
// program, each the median of the runs, and their ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/shell/startup_rules.h"
#include "editor/shell/testing/program_launch_win.h"

namespace {

double MedianStartMs(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& className, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        shell::testing::Launched launched = shell::testing::LaunchUntilIdle(program, arguments, className, 60000);
        if (!launched.error.empty()) {
            std::fprintf(stderr, "editor_start_bench: %s\n", launched.error.c_str());
            shell::testing::CloseAndWait(launched, 5000);
            return -1;
        }
        times.push_back(launched.idleMs);
        shell::testing::CloseAndWait(launched, 20000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_start_bench <editor program> <minimal program> [runs] [files...]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::vector<std::string> files(argc > 4 ? argv + 4 : argv + argc, argv + argc);
    const double editorMs = MedianStartMs(argv[1], files, std::string(shell::kMainWindowClass), runs);
    const double minimalMs = MedianStartMs(argv[2], {}, "MinimalWindow", runs);
    if (editorMs < 0 || minimalMs < 0) return 1;
    std::printf("start to idle message loop, median of %d runs\n", runs);
    std::printf("  editor (%zu files)   %8.1f ms\n", files.size(), editorMs);
    std::printf("  minimal window     %8.1f ms\n", minimalMs);
    std::printf("  ratio editor/minimal %6.2f\n", editorMs / minimalMs);
    return 0;
}
