#include "engine/host/engine_host.h"

#include <algorithm>

#include "engine/core/engine_core.h"
#include "engine/core/variable_records.h"
#include "engine/host/compile_seam.h"
#include "engine/host/error_script_class.h"
#include "engine/host/player_events.h"
#include "engine/host/script_start.h"
#include "engine/host/viewer_seam.h"
#include "engine/interp/procedure_call.h"
#include "engine/registry/registry.h"
#include "manager/manager.h"
#include "system/system.h"
#include "video/video.h"

namespace engine::host {

namespace {

HostValues values;

void OpenSystemArchiveIfClosed() {
    EngineState& s = State();
    if (s.systemArchive != nullptr) return;
    char path[kPqPathSize] = {};
    if (SystemAddFileNametoPathName(SysGetSystemDirectory(), "system.dat", path, kPqPathSize) > 0) {
        s.systemArchive = OpenPQDFile(path);
    }
}

void CloseArchive(PqArchive*& archive) {
    if (archive != nullptr) ClosePQDFile(archive);
    archive = nullptr;
}

void FreeFrameCallbackList() {
    FreeBlock(State().frameCallbackClasses);
    State().frameCallbackClasses = nullptr;
}

// Callbacks may register classes, which moves the table, so each step reads
// the table afresh.
void CallStartCallbacks() {
    for (int32_t i = 0; i < State().classCount; ++i) {
        if (PqClassStartFn start = State().classes[i].start) start();
    }
}

void CallStopCallbacks() {
    for (int32_t i = 0; i < State().classCount; ++i) {
        if (PqClassStopFn stop = State().classes[i].stop) stop();
    }
}

void BuildFrameCallbackList() {
    EngineState& s = State();
    const auto hasFrame = [](const ClassEntry& c) { return c.frame != nullptr; };
    const auto count = static_cast<int32_t>(std::count_if(s.classes, s.classes + s.classCount, hasFrame));
    auto** list =
        static_cast<ClassEntry**>(AllocateOrRaise((count + 1) * static_cast<int32_t>(sizeof(ClassEntry*))));
    int32_t next = 0;
    for (int32_t i = 0; i < s.classCount; ++i) {
        if (hasFrame(s.classes[i])) list[next++] = &s.classes[i];
    }
    s.frameCallbackClasses = list;
}

void ReleaseProcedure(ProcedureEntry& procedure);

// A table of parameter procedures with what each of them owns.
void ReleaseParameterProcedures(ProcedureEntry* parameters) {
    for (int32_t i = 0; i < kPqMaxParameters && parameters[i].name[0] != '\0'; ++i) {
        ReleaseProcedure(parameters[i]);
    }
    FreeBlock(parameters);
}

// Frees a procedure's own tables; a callback entry only refers to another
// procedure's, so it owns nothing. Parameter procedures may declare
// parameter procedures of their own, whose tables go with them.
void ReleaseProcedure(ProcedureEntry& procedure) {
    if ((procedure.flags & kPqProcedureCallback) != 0) return;
    for (VariableEntry*& block : procedure.variableBlocks) {
        if (block != nullptr) ReleaseVariableBlock(block);
        block = nullptr;
    }
    FreeBlock(procedure.labels);
    procedure.labels = nullptr;
    if (ProcedureEntry* parameters = procedure.parameterProcedures) {
        ReleaseParameterProcedures(parameters);
        procedure.parameterProcedures = nullptr;
    }
}

void ReleaseProcedureTable() {
    EngineState& s = State();
    // Whether or not a procedure was assigned to them, the callbacks' own
    // parameter procedures are kept by the compiler.
    for (ProcedureEntry* parameters : TakeCallbackParameterTables(s.procedures)) {
        ReleaseParameterProcedures(parameters);
    }
    if (s.procedures != nullptr) {
        for (int32_t i = 0; i < s.procedureCapacity && s.procedures[i].name[0] != '\0'; ++i) {
            ReleaseProcedure(s.procedures[i]);
        }
    }
    FreeBlock(s.procedures);
    s.procedures = nullptr;
    s.reserved0 = 0;
}

void ReleaseIncludeChain() {
    EngineState& s = State();
    IncludeRecord* record = s.includeChain;
    while (record != nullptr) {
        IncludeRecord* next = record->includeChain;
        FreeBlock(record->sourceText);
        FreeBlock(record);
        record = next;
    }
    s.includeChain = nullptr;
}

template <typename T>
void Release(T*& block) {
    FreeBlock(block);
    block = nullptr;
}

}  // namespace

HostValues& Values() {
    return values;
}

void CopyPath(char (&field)[kPqPathSize], std::string_view path) {
    const size_t length = std::min(path.size(), size_t{kPqPathSize - 1});
    std::copy_n(path.data(), length, field);
    field[length] = '\0';
}

EngineState* InitialisePlayer() {
    EngineState& s = State();
    interp::InstallInterpreter();
    s.playerInitialised = 1;
    s.pluginHost = registry::Host();
    values.viewerVersion.fill('\0');
    GetConfigurationString(nullptr, "Version", values.viewerVersion.data(),
                           static_cast<int32_t>(values.viewerVersion.size()));
    VideoInit();
    InitManager();
    // The class table is sorted, so the order of these calls has no effect.
    registry::RegisterPluginClass();
    RegisterTindrallClass();
    RegisterErrorScriptClass();
    RegisterBuiltInClasses();
    InitFileExt(s.catchPoint, (s.initFlags & kPqInitQuiet) != 0 ? 1 : 0);
    registry::LoadPlugins();
    StartOfRun();
    return &s;
}

EngineState* InitialiseEditor() {
    EngineState& s = State();
    interp::InstallInterpreter();
    s.engineVersion = kPqEngineVersion;
    SetPrintCallback(nullptr);
    s.statementKeywords = StatementKeywordTable();
    registry::RegisterPluginClass();
    RegisterBuiltInClasses();
    registry::LoadPlugins();
    StartOfRun();
    UpdateInformation(nullptr, "", true);
    ReleaseCompiledData();
    return &s;
}

void StartOfRun() {
    OpenSystemArchiveIfClosed();
    FreeFrameCallbackList();
    CallStartCallbacks();
    BuildFrameCallbackList();
}

void EndOfRun() {
    const auto releaseRunResources = [] {
        FreeFrameCallbackList();
        CloseArchive(State().systemArchive);
        CloseArchive(State().scriptFormArchive);
        CloseArchive(State().productionArchive);
    };
    try {
        DeleteAllObject(1);
        CallStopCallbacks();
    } catch (...) {
        releaseRunResources();
        throw;
    }
    releaseRunResources();
}

void ReleaseCompiledData() {
    EngineState& s = State();
    if (CacheAccessList* list = CacheFileGetAccess()) list->release(list);
    ReleaseIncludeChain();

    Release(s.commandLine);
    s.scriptFolder[0] = '\0';
    s.fileTableLength = 0;
    s.currentFileOffset = 0;
    s.includedFilesLength = 0;
    s.currentIncludedOffset = 0;
    Release(s.fileTable);
    Release(s.includedFiles);

    ReleaseCompileTables();
    Release(s.sourceText);
    s.sourceLength = 0;
    FreeFrameCallbackList();
    // The program is gone: nothing may run it or point into its nodes.
    s.startNode = nullptr;
    s.runEntry = nullptr;
    g_currentNode = nullptr;
}

void ReleaseCompileTables() {
    EngineState& s = State();
    for (VariableEntry*& block : s.globalBlocks) {
        if (block != nullptr) ReleaseVariableBlock(block);
        block = nullptr;
    }
    s.globalCount = 0;
    ReleaseProcedureTable();

    for (void*& buffer : s.codeBuffers) Release(buffer);
    s.codeBufferIndex = 0;
    Release(s.mainLabels);
    Release(s.defines);
    s.defineCount = 0;
    Release(s.stringPool);
    s.stringPoolLength = 0;
    // The compiler grows the output text with the System library's blocks.
    FreeMemory(s.outputText);
    s.outputText = nullptr;
    s.outputLength = 0;
    s.outputCapacity = 0;
}

void CloseEngine() {
    CloseViewerWindows();
    // A callback or plug-in that raises while the engine closes cannot stop
    // the close: every step runs.
    try {
        EndOfRun();
    } catch (const ScriptError&) {
    }
    try {
        registry::UnloadPlugins();
    } catch (const ScriptError&) {
    }
    DeleteAllObject(0);
    ReleaseCompiledData();
    Release(State().errorText);
    ClearPlayerEvents();
    registry::ReleaseRegistry();
    CloseFileExt();
    CloseVideoBuffer();
    ReleaseManager();
    VideoRelease();
}

}  // namespace engine::host
