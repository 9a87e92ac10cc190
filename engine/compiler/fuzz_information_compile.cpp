// Feeds arbitrary text to the editor's information compile, as the editor
// sends every page it opens, and releases it again. Nothing may crash, leak,
// read out of bounds or hang, whatever the text includes or defines. The
// procedure table it leaves must read as the editor reads it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/abi/engine_exports.h"
#include "engine/core/engine_core.h"
#include "system/system.h"

namespace {

std::filesystem::path gFolder;

void Write(const char* name, const char* text) {
    std::ofstream out(gFolder / name, std::ios::binary | std::ios::trunc);
    out << text;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(gFolder, ignored);
}

// Every entry up to the first empty name has a terminated name, a line and
// a file, as the editor's structure tree needs them.
void CheckProcedures(const EngineState& s) {
    if (s.procedures == nullptr) return;
    for (int32_t i = 0; i < 256 && s.procedures[i].name[0] != '\0'; ++i) {
        const ProcedureEntry& entry = s.procedures[i];
        if (entry.name[sizeof entry.name - 1] != '\0' || entry.declarationLineNo < 1 ||
            entry.fileName == nullptr)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The script's folder, as the editor makes it current: a few files the
    // seeds include, one of which includes itself.
    gFolder = std::filesystem::temp_directory_path() /
              ("orbelin-fuzz-information-" + std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(gFolder);
    std::filesystem::current_path(gFolder);
    std::atexit(RemoveFolder);
    Write("lib.pqi", "#define LIBRARY 1\r\nfunction FromLib(%a, Each(%i)):numeric\r\nendfunction\r\n");
    Write("mod.pqm", "privatefunction Own()\r\nendfunction\r\n#include lib.pqi\r\n");
    Write("self.pqi", "#include self.pqi\r\n");
    // The standard include file comes from the system archive, as in a
    // viewer's system folder.
    engine::State().systemArchive = OpenPQDFile(ORBELIN_SYSTEM_ARCHIVE);
    if (engine::State().systemArchive == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    EngineState& s = engine::State();
    StudioUpdateInfoPqnet("fuzz.pq", text.c_str(), 1);
    CheckProcedures(s);
    StudioEndUpdateInfoPqnet();
    if (s.procedures != nullptr || s.defines != nullptr || s.fileTable != nullptr ||
        s.includeChain != nullptr || s.sourceText != nullptr || s.stringPool != nullptr)
        std::abort();
    return 0;
}
