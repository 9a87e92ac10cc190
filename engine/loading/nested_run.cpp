#include "engine/loading/nested_run.h"

#include <string>

#include "engine/core/compile_part.h"
#include "engine/core/engine_core.h"
#include "engine/loading/life_cycle.h"
#include "engine/loading/node_place.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/script_loader.h"
#include "engine/loading/script_start.h"
#include "manager/manager.h"

namespace engine::host {

namespace {

// The file of the failing statement, with its line moved to the compiler's
// line: the node lies in the nested program, which is released before the
// error reaches the caller's report.
std::string KeepErrorPlace() {
    std::string file = State().scriptPath;
    if (g_currentNode != nullptr) {
        const NodePlace place = PlaceOfNode(g_currentNode);
        if (place.fileName != nullptr) file = place.fileName;
        g_compilerLineIndex = place.lineIndex;
        g_currentNode = nullptr;
    }
    return file;
}

}  // namespace

NestedRunResult RunNestedScript(const char* path, const char* commandLine) {
    EndOfRun();
    const EngineState saved = State();
    ScriptNode* const savedNode = g_currentNode;
    const int32_t savedLayer = GetCurrentLayer();

    EngineState& s = State();
    // The caller's saved copy still points at all of its program.
    ClearCompilePart(s);
    g_currentNode = nullptr;
    CopyPath(s.scriptPath, path != nullptr ? path : "");

    NestedRunResult result = {false, kStopQuit};
    bool raised = false;
    try {
        s.commandLine = CopyToBlock(commandLine != nullptr ? commandLine : "");
        StartOfRun();
        if (LoadScript()) {
            result.loaded = true;
            CompileScriptForRun();
            result.code = static_cast<int32_t>(s.runEntry(s.startNode));
        }
    } catch (const ScriptError& e) {
        raised = true;
        result.code = e.code();
    }

    if (raised && (result.code == kStopRequest || !ScriptError::IsStopCode(result.code))) {
        const std::string failedFile = KeepErrorPlace();
        ReleaseCompiledData();
        EndOfRun();
        State() = saved;
        CopyPath(State().scriptPath, failedFile);
        RaiseError(result.code);
    }
    ReleaseCompiledData();
    EndOfRun();
    State() = saved;
    StartOfRun();
    SetCurrentLayer(savedLayer);
    g_currentNode = savedNode;
    return result;
}

}  // namespace engine::host
