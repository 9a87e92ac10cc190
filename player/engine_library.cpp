/*
 * Loads the engine from the program's own folder and binds its exports by name. Each failure
 * leaves a message and an object that is not loaded; success is recorded last, after every export
 * is bound.
 */
#include "player/engine_library.h"

#include "system/system.h"

namespace player {
namespace {

#if defined(_WIN32)
constexpr char kEngineFileName[] = "Orbelin32.dll";
#else
constexpr char kEngineFileName[] = "Orbelin32.so";
#endif

// The export's address as the pointer type of its slot; false when the
// library lacks it.
template <typename Function>
bool Bind(void* library, const char* name, Function*& slot) {
    void* address = SystemGetLibraryProcedure(library, name);
    slot = reinterpret_cast<Function*>(address);
    return address != nullptr;
}

}  // namespace

EngineLibrary::EngineLibrary() {
    char path[kPqMaxPath];
    if (SystemAddFileNametoPathName(GetApplicationDirectory(), kEngineFileName, path, kPqMaxPath) == 0) {
        error_ = std::string("the path of ") + kEngineFileName + " is too long";
        return;
    }
    void* library = SystemLoadLibrary(path);
    if (library == nullptr) {
        error_ = std::string("cannot load the engine ") + path;
        return;
    }
    const char* missing = nullptr;
    const auto bind = [&](const char* name, auto*& slot) {
        // Keeps the first missing name; later exports are then not looked up.
        if (missing == nullptr && !Bind(library, name, slot)) missing = name;
    };
    bind("RunPQL", exports_.runPql);
    bind("EXEGetScriptInfo", exports_.getScriptInfo);
    bind("EXEInitPqnetEx", exports_.initPqnetEx);
    bind("EXEStartScript", exports_.startScript);
    bind("EXERun", exports_.run);
    bind("EXEClosePqnet", exports_.closePqnet);
    if (missing != nullptr) {
        error_ = std::string("the engine ") + path + " lacks " + missing;
        // Slots bound so far now point into an unloaded library, which is why Exports() counts
        // only while Loaded().
        SystemFreeLibrary(library);
        return;
    }
    // Set last, so Loaded() implies that all six exports were found.
    library_ = library;
}

}  // namespace player
