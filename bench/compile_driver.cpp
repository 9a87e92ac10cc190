// Compiles a script and does nothing else, for the compile benchmark:
//   compile_driver info <script>  the editor's declarations-only update
//                                 (StudioUpdateInfoPqnet with flag 1)
//   compile_driver full <script>  the player's start: load, preprocess and
//                                 compile for a run (EXEStartScript), no run
// It lives in the staged viewer folder, as the player does, so the engine
// finds its system archive. Prints one line saying what was compiled; exit
// code 1 when the compile failed.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/abi/engine_exports.h"

namespace {

int InformationCompile(const char* path) {
    // Read in one piece, as the player's loader does: the benchmark times
    // the compile, not a character-by-character copy of the file.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size < 0 || !file.seekg(0) || !file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    EngineState* state = StudioInitPqnet();
    if (state == nullptr) return 1;
    StudioUpdateInfoPqnet(path, text.c_str(), kPqUpdateDeclarationsOnly);
    int declared = 0;
    while (state->procedures != nullptr && declared < state->procedureCapacity &&
           state->procedures[declared].name[0] != '\0') {
        ++declared;
    }
    StudioEndUpdateInfoPqnet();
    StudioClosePqnet();
    std::printf("information compile: %d functions declared\n", declared);
    return declared > 0 ? 0 : 1;
}

int FullCompile(const char* path) {
    if (std::strlen(path) >= kPqPathSize) return 1;
    EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
    if (state == nullptr) return 1;
    std::memcpy(state->scriptPath, path, std::strlen(path) + 1);
    const int32_t started = EXEStartScript(kPqStartReportErrorsOnly);
    EXEClosePqnet();
    if (started != kPqStartReady) {
        std::fprintf(stderr, "the compile failed: %d\n", started);
        return 1;
    }
    std::printf("full compile: ready to run\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode == "info") return InformationCompile(argv[2]);
    if (mode == "full") return FullCompile(argv[2]);
    std::fprintf(stderr, "usage: compile_driver info|full <script>\n");
    return 2;
}
