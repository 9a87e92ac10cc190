/*
 * Takes the engine from an empty state block to a player or an editor that is ready to run, and
 * back again. Both initialisers register classes and load plug-ins, then call StartOfRun, which
 * runs the start callbacks and lists the classes with a frame callback; EndOfRun takes that down.
 * ReleaseCompiledData drops the program but leaves the classes registered, while CloseEngine goes
 * through all the releases in order. Everything shares the block State() returns, and the frame
 * list points into its class table, so a list built before the table moves is stale.
 */
#include "engine/host/engine_host.h"

#include <algorithm>

#include "engine/core/compile_part.h"
#include "engine/core/engine_core.h"
#include "engine/compiler/compiler.h"
#include "engine/host/classes_seam.h"
#include "engine/host/error_script_class.h"
#include "engine/host/player_events.h"
#include "engine/loading/script_start.h"
#include "engine/loading/viewer_seam.h"
#include "engine/interp/procedure_call.h"
#include "engine/registry/registry.h"
#include "manager/manager.h"
#include "system/system.h"
#include "video/video.h"

namespace engine::host {

namespace {

HostValues values;

// An archive left open by an earlier start is kept. When no path can be built, the field stays
// null and the run starts without the archive.
void OpenSystemArchiveIfClosed() {
    EngineState& s = State();
    if (s.systemArchive != nullptr) return;
    char path[kPqPathSize] = {};
    if (SystemAddFileNametoPathName(SysGetSystemDirectory(), "system.dat", path, kPqPathSize) > 0) {
        s.systemArchive = OpenPQDFile(path);
    }
}

// Takes the pointer by reference and nulls it, so closing a second time does nothing.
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

// The extra slot is the null that ends the list: two classes with a frame callback take three
// slots. The loop never writes it, so the allocation has to come back zeroed.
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
    registry::WakePump();
}

void ReleaseIncludeChain() {
    EngineState& s = State();
    IncludeRecord* record = s.includeChain;
    while (record != nullptr) {
        // The link is read first because the record that holds it is freed below.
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
    // Plug-ins come before StartOfRun, so the classes they register get their start callback and a
    // place in the frame list.
    registry::LoadPlugins();
    StartOfRun();
    return &s;
}

EngineState* InitialiseEditor() {
    EngineState& s = State();
    interp::InstallInterpreter();
    s.engineVersion = kPqEngineVersion;
    SetPrintCallback(nullptr);
    s.statementKeywords = compiler::StatementKeywordTable();
    registry::RegisterPluginClass();
    RegisterBuiltInClasses();
    registry::LoadPlugins();
    StartOfRun();
    UpdateInformation(nullptr, "", true);
    // This also frees the frame list StartOfRun has just built; the class table stays for the
    // editor.
    ReleaseCompiledData();
    return &s;
}

// The old list goes first and the new one is built last, because a start callback may register a
// class and move the table the entries point into.
void StartOfRun() {
    OpenSystemArchiveIfClosed();
    FreeFrameCallbackList();
    CallStartCallbacks();
    BuildFrameCallbackList();
}

// A stop callback that raises still gets the list and archives released before the error goes on
// to the caller.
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
    Release(s.fileTable);
    Release(s.includedFiles);

    // Must run before ClearCompilePart, which blanks the fields these tables are found through.
    compiler::ReleaseCompileTables();
    Release(s.sourceText);
    FreeFrameCallbackList();
    // The program is gone: nothing may run it or point into its nodes. The
    // error text is no part of it: the report of a failed compile reads it.
    char* const errorText = s.errorText;
    ClearCompilePart(s);
    s.errorText = errorText;
    g_currentNode = nullptr;
}

void CloseEngine() {
    CloseViewerWindows();
    // A callback or plug-in that raises while the engine closes cannot stop
    // the close: every step runs.
    try {
        // Stop callbacks run before the plug-ins are unloaded, as a callback may lie in a
        // plug-in's code.
        EndOfRun();
    } catch (const ScriptError&) {
    }
    try {
        registry::UnloadPlugins();
    } catch (const ScriptError&) {
    }
    DeleteAllObject(0);
    ReleaseCompiledData();
    // ReleaseCompiledData deliberately keeps this text, so the close has to free it.
    Release(State().errorText);
    ClearPlayerEvents();
    registry::ReleaseRegistry();
    CloseFileExt();
    CloseVideoBuffer();
    ReleaseManager();
    VideoRelease();
}

}  // namespace engine::host
