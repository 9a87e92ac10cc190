#include "engine/loading/script_start.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/abi/engine_exports.h"
#include "engine/abi/error_lines.h"
#include "engine/abi/production.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/compiler/compiler.h"
#include "engine/loading/life_cycle.h"
#include "engine/loading/nested_run.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/script_loader.h"
#include "engine/support/support.h"
#include "manager/manager.h"
#include "video/video.h"

namespace engine::host {

namespace {

void ReplaceCommandLine(const std::string& commandLine) {
    EngineState& s = State();
    FreeBlock(s.commandLine);
    s.commandLine = nullptr;
    s.commandLine = CopyToBlock(commandLine);
}

// Loads the script, or the error script in its place when it is missing.
// When both are missing the console says so and the engine is closed.
bool LoadScriptOrErrorScript() {
    EngineState& s = State();
    if (LoadScript()) return true;
    const std::string missingPath = s.scriptPath;
    ReplaceCommandLine(FileNotFoundCommandLine(missingPath));
    CopyPath(s.scriptPath, pq::kErrorScriptPath);
    if (LoadScript()) return true;
    const std::string line = "    - File not found : " + missingPath + " \r\n";
    Print(line.c_str());
    CloseEngine();
    return false;
}

// An error the error script is to tell about, with the report that is
// printed instead when there is no error script.
struct PendingError {
    ErrorScript script;
    std::string report;
    int32_t code;
};

// Clears the failed script away and names the error script in its place.
void PutErrorScriptInPlace(const ErrorScript& script) {
    DeleteAllObject(1);
    ReleaseCompiledData();
    EndOfRun();
    StartOfRun();
    CopyPath(State().scriptPath, script.path);
    ReplaceCommandLine(script.commandLine);
}

}  // namespace

void CompileScriptForRun() {
    compiler::CompileForRun();
    EngineState& s = State();
    if ((s.productionFlags & kPqProductionKeepsSource) == 0 && s.sourceText != nullptr) {
        std::memset(s.sourceText, 0, static_cast<size_t>(s.sourceLength));
    }
}

int32_t StartScript(uint32_t startFlags) {
    EngineState& s = State();
    HostValues& v = Values();
    v.errorScriptRan = false;
    v.startFlags = startFlags;
    s.initFlags = startFlags;
    if ((startFlags & kPqStartFullScreen) != 0) VideoSetFullScreen(1);
    if ((startFlags & kPqStartEmbeddedRun) != 0) v.embeddedRun = 1;

    // Set when an error hands the start over to the error script.
    std::optional<PendingError> pending;
    for (;;) {
        try {
            if (pending) {
                PutErrorScriptInPlace(pending->script);
                if (!LoadScript()) {
                    PrintReport(pending->report);
                    return ExportResultOf(pending->code);
                }
                pending.reset();
            } else if (!LoadScriptOrErrorScript()) {
                return 0;
            }
            CompileScriptForRun();
            return kPqStartReady;
        } catch (const ScriptError& e) {
            const int32_t code = e.code();
            if (ScriptError::IsStopCode(code)) return kPqEndedByStopOrQuit;
            if ((startFlags & kPqStartReportErrorsOnly) != 0 || v.errorScriptRan) {
                ReportError(code);
                return ExportResultOf(code);
            }
            v.errorScriptRan = true;
            pending = PendingError{BuildErrorScript(code), ReportLine(code), code};
        }
    }
}

int32_t RunScript() {
    EngineState& s = State();
    if (s.runEntry == nullptr) return kPqEndedByStopOrQuit;
    HostValues& v = Values();
    int32_t code = 0;
    try {
        s.runEntry(s.startNode);
        return 0;
    } catch (const ScriptError& e) {
        code = e.code();
    }
    for (;;) {
        if (ScriptError::IsStopCode(code)) return kPqEndedByStopOrQuit;
        if ((v.startFlags & kPqStartReportErrorsOnly) != 0 || v.errorScriptRan) {
            ReportError(code);
            return ExportResultOf(code);
        }
        v.errorScriptRan = true;
        const ErrorScript errorScript = BuildErrorScript(code);
        const std::string pendingReport = ReportLine(code);
        try {
            // The error script takes the failed script's place; when it
            // comes back, the failed script ends as if it had quit.
            if (RunNestedScript(errorScript.path.c_str(), errorScript.commandLine.c_str()).loaded) {
                // Left where a start leaves it, so the host can tell that
                // the error script stood in for the script.
                ReplaceCommandLine(errorScript.commandLine);
                return kPqEndedByStopOrQuit;
            }
            PrintReport(pendingReport);
            return ExportResultOf(code);
        } catch (const ScriptError& e) {
            code = e.code();
        }
    }
}

void UpdateInformation(const char* fileName, const char* text, bool declarationsOnly) {
    EngineState& s = State();
    const int32_t length = support::TextLength(text);
    auto* source = static_cast<char*>(AllocateOrRaise(length + kSourcePaddingBytes));
    support::CopyMemory(source, text, length);
    s.sourceText = source;
    s.sourceLength = length;
    RegisterFileName(fileName, kFileIncluded, source);
    try {
        compiler::CompileForInformation(declarationsOnly);
    } catch (const ScriptError&) {
        // The tables keep what was declared before the error.
    }
}

}  // namespace engine::host
