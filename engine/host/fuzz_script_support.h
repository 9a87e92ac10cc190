// What the script fuzz targets share: a folder of their own that holds the
// script under test, a few files its text may include or run, and an error
// script; a player engine started, fed one script and closed again for
// every input, so whatever an input leaves behind shows as a leak or in the
// next input.
#ifndef ORBELIN_ENGINE_HOST_FUZZ_SCRIPT_SUPPORT_H
#define ORBELIN_ENGINE_HOST_FUZZ_SCRIPT_SUPPORT_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/abi/engine_exports.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"
#include "engine/interp/script_node.h"

namespace engine::host::fuzzing {

inline std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

// The folder the fuzzer was started in, current again between inputs, so
// the paths it was given and the files it writes stay where they belong.
inline std::filesystem::path& StartFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(Folder(), ignored);
}

inline void IgnorePrint(const char*) {}

// Makes the folder and fills it. The configuration file lives in it
// too, so a script's configuration writes never reach the user's. The
// standard include file comes from system.dat beside the target, as in a
// viewer's system folder.
inline void SetUpFolder(const char* targetName) {
    Folder() = std::filesystem::temp_directory_path() / (std::string("orbelin-") + targetName + "-" +
                                                         std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(Folder() / "default");
    StartFolder() = std::filesystem::current_path();
    std::atexit(RemoveFolder);
    ::setenv("ORBELIN_HEADLESS", "1", 1);
    ::setenv("ORBELIN_CONFIG", (Folder() / "orbelin.ini").c_str(), 1);
    WriteFile(Folder() / "lib.pqi",
              "#define LIBRARY 1\r\nfunction FromLib(%a):numeric\r\nreturn(%a + 1)\r\nendfunction\r\n");
    WriteFile(Folder() / "mod.pqm",
              "privatefunction Own():numeric\r\nreturn(2)\r\nendfunction\r\n#include lib.pqi\r\n");
    WriteFile(Folder() / "self.pqi", "#include self.pqi\r\n");
    WriteFile(Folder() / "other.pqs", "%n = 1\r\n<<\r\nother\r\n>>\r\n");
    WriteFile(Folder() / "default" / "error.pqs", "<<\r\nerror\r\n>>\r\n");
    SetPrintCallback(IgnorePrint);
}

// Makes the folder current, writes the input as the script and starts a
// quiet player engine without plug-ins on it. A host may choose the
// threaded row before the compile; half the inputs, by their hash, take it.
// An error hands over to the error script, so its compile and run are
// fuzzed too. EXEStartScript's answer.
inline int32_t StartScriptOf(std::string_view text) {
    std::error_code ignored;
    std::filesystem::current_path(Folder(), ignored);
    const std::filesystem::path script = Folder() / "fuzz.pqs";
    WriteFile(script, text);
    State() = EngineState{};
    Values() = HostValues{};
    g_currentNode = nullptr;
    g_compilerLineIndex = 0;
    EngineState* state = EXEInitPqnetEx(kPqInitNoPlugins | kPqInitQuiet);
    if (state == nullptr) std::abort();
    CopyPath(state->scriptPath, script.string());
    const bool threaded = std::hash<std::string_view>{}(text) % 2 != 0;
    state->interpreterMode = threaded ? interp::kThreadedTable : interp::kCallTable;
    return EXEStartScript(0);
}

// Closes the engine; nothing of the compile or the run may stay behind.
inline void CloseAndCheck(int64_t blocksBefore) {
    EXEClosePqnet();
    std::error_code ignored;
    std::filesystem::current_path(StartFolder(), ignored);
    const EngineState& s = State();
    if (s.sourceText != nullptr || s.procedures != nullptr || s.stringPool != nullptr ||
        s.startNode != nullptr || s.defines != nullptr || s.includeChain != nullptr)
        std::abort();
    // The engine's own count of its blocks also finds a block freed by the
    // wrong routine, which the sanitizers cannot tell.
    if (OutstandingBlocks() != blocksBefore) {
        std::fprintf(stderr, "engine blocks outstanding: %lld before, %lld after\n",
                     static_cast<long long>(blocksBefore), static_cast<long long>(OutstandingBlocks()));
        std::abort();
    }
}

}  // namespace engine::host::fuzzing

#endif
