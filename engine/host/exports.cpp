// The engine library's exports. Each is a C boundary: the script error is
// caught at the one catch point inside the work it calls, and anything else
// that is thrown ends here as the export's failure value.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/abi/engine_exports.h"
#include "engine/abi/error_lines.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"
#include "engine/loading/production_packer.h"
#include "engine/loading/production_reader.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/script_start.h"
#include "engine/loading/viewer_seam.h"

using engine::ScriptError;
namespace host = engine::host;

extern "C" {

// Both handlers answer nullptr, so the caller learns that the start failed but not why.
ORBELIN_API EngineState* EXEInitPqnet(void) {
    try {
        return host::InitialisePlayer();
    } catch (const ScriptError&) {
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

ORBELIN_API EngineState* EXEInitPqnetEx(uint32_t initFlags) {
    // The flags go into the shared state block first, because EXEInitPqnet takes no argument.
    // Called directly, that export leaves the flags the block already holds.
    engine::State().initFlags = initFlags;
    return EXEInitPqnet();
}

ORBELIN_API int32_t EXEStartScript(uint32_t startFlags) {
    try {
        return host::StartScript(startFlags);
    } catch (const ScriptError& e) {
        // A script error keeps its own code, converted for the caller; anything else thrown is
        // reported as out of memory.
        return host::ExportResultOf(e.code());
    } catch (...) {
        return engine::kErrorOutOfMemory;
    }
}

ORBELIN_API int32_t EXERun(void) {
    try {
        return host::RunScript();
    } catch (const ScriptError& e) {
        return host::ExportResultOf(e.code());
    } catch (...) {
        return engine::kErrorOutOfMemory;
    }
}

ORBELIN_API uint32_t EXEGetScriptInfo(const char* path) {
    try {
        // 0 has several meanings: the path did not open as a production, it has no PQ_ID_VER2
        // block, its flags are zero, or the work threw.
        return host::ProductionFlagsOf(path);
    } catch (...) {
        return 0;
    }
}

ORBELIN_API int32_t EXEClosePqnet(void) {
    try {
        host::CloseEngine();
    } catch (...) {
    }
    // The answer is 1 even when the close threw.
    return 1;
}

ORBELIN_API char* RunPQL(const char* path, int32_t flag) {
    try {
        return host::RunLinkFile(path, flag);
    } catch (...) {
        return nullptr;
    }
}

// The handler needs no try of its own around the cleanup, since EXEClosePqnet swallows what its
// work throws.
ORBELIN_API EngineState* StudioInitPqnet(void) {
    try {
        return host::InitialiseEditor();
    } catch (...) {
        // Out of memory while classes or plug-ins register: nothing half
        // built stays behind.
        EXEClosePqnet();
        return nullptr;
    }
}

ORBELIN_API int32_t StudioUpdateInfoPqnet(const char* fileName, const char* scriptText, int32_t flags) {
    try {
        // Only the kPqUpdateDeclarationsOnly bit of flags is looked at here.
        host::UpdateInformation(fileName, scriptText, (flags & kPqUpdateDeclarationsOnly) != 0);
    } catch (...) {
    }
    return 0;
}

ORBELIN_API int32_t StudioEndUpdateInfoPqnet(void) {
    try {
        host::ReleaseCompiledData();
    } catch (...) {
    }
    return 0;
}

ORBELIN_API int32_t StudioClosePqnet(void) {
    return EXEClosePqnet();
}

ORBELIN_API int32_t StudioPackProduction(const char* scriptPath, const char* outputPath,
                                         uint32_t productionFlags, char* errorText, int32_t errorTextSize) {
    bool packed = false;
    std::string report;
    try {
        packed = host::PackProductionToFile(scriptPath, outputPath, productionFlags);
        report = packed ? std::string() : host::PackerErrorText();
    } catch (...) {
        // packed is still false here, so the export also answers 0.
        report = pq::ErrorLine(scriptPath != nullptr ? scriptPath : "", 0, "Out of memory");
    }
    if (errorText != nullptr && errorTextSize > 0) {
        // One byte is kept for the terminator, and a longer report is cut. With errorTextSize 10
        // and a report of 25 characters, 9 are copied and the NUL goes to index 9; with size 1 the
        // caller gets an empty string.
        const size_t length = std::min(report.size(), static_cast<size_t>(errorTextSize) - 1);
        std::memcpy(errorText, report.data(), length);
        errorText[length] = '\0';
    }
    return packed ? 1 : 0;
}

}  // extern "C"
