// The editor's run and structure tree at scale: the structure tree's
// refresh (the engine's information compile and the tree built from it) for
// scripts of 5,000 and 50,000 lines, and the output drain of a run whose
// script prints 10 MB, through the real player as a child process. Built
// into the staged viewer folder, beside the engine, the system archive and
// the player it starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/process_runner.h"
#include "editor/shell/script_run.h"
#include "editor/shell/script_structure.h"
#include "engine/abi/engine_exports.h"

namespace shell {
namespace {

// Procedures of twenty lines while the table has room (it holds 256), then
// main-program lines.
std::string ScriptOfLines(int64_t lineCount) {
    std::string text;
    int64_t line = 0;
    for (int procedure = 0; procedure < 250 && line + 20 <= lineCount; ++procedure) {
        text += "procedure Step" + std::to_string(procedure) + "(%a, $b)\r\n";
        for (int i = 0; i < 18; ++i) text += "    %x = %a * " + std::to_string(i) + " + 1 ; work\r\n";
        text += "endprocedure\r\n";
        line += 20;
    }
    for (; line < lineCount; ++line) text += "%y = %y + 1 ; filler\r\n";
    return text;
}

std::string ProgramFolder() {
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::filesystem::path(std::string(path, static_cast<size_t>(length))).parent_path().string()
                      : std::string(".");
}

// The editor starts the engine once per run.
EngineState* Engine() {
    static EngineState* const engine = StudioInitPqnet();
    return engine;
}

void BM_StructureRefresh(benchmark::State& state) {
    EngineState* engine = Engine();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orbelin-shell-bench";
    std::filesystem::create_directories(folder);
    const std::string pagePath = (folder / "page.pq").string();
    const std::string text = ScriptOfLines(state.range(0));
    EngineInformationCompile compile(engine, StudioUpdateInfoPqnet, StudioEndUpdateInfoPqnet,
                                     [](const std::string& f) { return chdir(f.c_str()) == 0; });
    size_t nodes = 0;
    for (auto _ : state) {
        const StructureNode root = RefreshStructure(compile, pagePath, text, "Procedures");
        nodes = root.children.size();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["procedures"] = static_cast<double>(nodes);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StructureRefresh)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// A script that prints 10 MB in lines of 50 characters.
constexpr int64_t kOutputBytes = 10 * 1024 * 1024;
constexpr int64_t kLineBytes = 52;  // 50 characters and CR LF

void BM_OutputDrain(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orbelin-drain-bench";
    std::filesystem::create_directories(folder);
    const std::string scriptPath = (folder / "print.pq").string();
    {
        std::ofstream script(scriptPath, std::ios::binary);
        script << "for(%i = 1 TO " << kOutputBytes / kLineBytes << ")\r\n<<\r\n"
               << std::string(50, 'x') << "\r\n>>\r\nnext()\r\n";
    }
    base::StartArgs args;
    args.program = ProgramFolder() + "/orbelin";
    args.arguments = {"-e", scriptPath};
    args.currentFolder = folder.string();
    args.captureOutput = true;
    int64_t bytes = 0;
    for (auto _ : state) {
        auto run = ScriptRun::Start(base::RealProcessRunner(), args);
        if (!run) {
            state.SkipWithError(run.Message().c_str());
            break;
        }
        // As the editor's timer does: a poll takes the whole pipe; when it
        // found nothing the next one waits a moment.
        while (!(*run)->Finished()) {
            if ((*run)->Poll().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bytes += static_cast<int64_t>((*run)->Output().size());
    }
    state.SetBytesProcessed(bytes);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OutputDrain)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace shell
