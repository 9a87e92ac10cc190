#include "engine/loading/script_loader.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "engine/abi/production.h"
#include "engine/compiler/compiler.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/loading/life_cycle.h"
#include "engine/loading/production_reader.h"
#include "engine/loading/viewer_seam.h"
#include "manager/manager.h"
#include "system/system.h"

namespace engine::host {

namespace {

bool OpenSystemArchiveIn(const char* folder) {
    char path[kPqPathSize] = {};
    if (SystemAddFileNametoPathName(folder, "system.dat", path, kPqPathSize) <= 0) return false;
    State().systemArchive = OpenPQDFile(path);
    return State().systemArchive != nullptr;
}

// A name the cache cannot open is looked for in the object search places.
void ResolveScriptName() {
    EngineState& s = State();
    if (CacheFile* file = CacheFileOpen(s.scriptPath)) {
        CacheFileClose(file);
        return;
    }
    if (const char* found = GetFullAVOPathName(s.scriptPath, nullptr)) CopyPath(s.scriptPath, found);
}

// Makes the script's folder the current directory, so the names it uses
// resolve from there; scriptPath keeps the file name. When the folder cannot
// be entered, scriptPath keeps the name as it was given.
void EnterScriptFolder() {
    EngineState& s = State();
    const std::string given = s.scriptPath;
    char absolute[kPqPathSize] = {};
    const std::string path =
        SystemGetFullPathName(given.c_str(), absolute, kPqPathSize) > 0 ? absolute : given;
    const size_t cut = path.find_last_of("\\/:");
    if (cut == std::string::npos || cut == 0) {
        CopyPath(s.scriptPath, path);
        s.scriptFolder[0] = '\0';
        return;
    }
    std::string folder = path.substr(0, cut);
    // "C:" alone names the drive's current folder, not its root.
    if (folder.back() == ':') folder += path[cut];
    CopyPath(s.scriptPath, path.substr(cut + 1));
    if (SetDirectory(folder.c_str()) != 0) {
        CopyPath(s.scriptFolder, folder);
    } else {
        CopyPath(s.scriptPath, given);
        s.scriptFolder[0] = '\0';
    }
}

struct CacheFileCloser {
    void operator()(CacheFile* file) const { CacheFileClose(file); }
};

// Reads the named file, as CacheFileLoad would, straight into a padded block
// of the engine; null when it cannot be opened or read whole. The text is
// written at once, so only the padding is cleared.
char* LoadPaddedText(const char* name, int32_t& length) {
    const std::unique_ptr<CacheFile, CacheFileCloser> file(CacheFileOpen(name));
    if (file == nullptr) return nullptr;
    length = CacheFileGetLength(file.get());
    if (length > INT32_MAX - kSourcePaddingBytes) RaiseError(kErrorOutOfMemory);
    auto* text = static_cast<char*>(AllocateToWriteWholeOrRaise(length + kSourcePaddingBytes));
    if (CacheFileRead(file.get(), text, length) != length) {
        FreeBlock(text);
        return nullptr;
    }
    std::memset(text + length, 0, kSourcePaddingBytes + 1);  // and the block's own byte past its end
    return text;
}

// Makes the loaded text sourceText and records it under scriptPath in the
// file-name list.
void StoreSource(char* text, int32_t length, uint8_t flags) {
    EngineState& s = State();
    s.sourceText = text;
    s.sourceLength = length;
    RegisterFileName(s.scriptPath, flags, text);
}

bool StartsWithCompressedBlock(const char* name) {
    CacheFile* file = CacheFileOpenEx(name, kCacheOpenUnrecorded);
    if (file == nullptr) return false;
    char head[24] = {};
    const int32_t read = CacheFileRead(file, head, sizeof head);
    CacheFileClose(file);
    return read >= 4 && std::memcmp(head, "CMOS", 4) == 0;
}

}  // namespace

bool LoadScript() {
    EngineState& s = State();
    if (s.systemArchive == nullptr && !OpenSystemArchiveIn(GetApplicationDirectory())) {
        OpenSystemArchiveIn(SysGetSystemDirectory());
    }
    ResolveScriptName();
    SetCacheOptions(kCacheRefresh);
    EnterScriptFolder();
    RegisterIncludedFile(s.scriptPath, kFileIncluded);
    s.productionFlags = kPqPlainScriptFlags;
    ReadProductionOfScript();

    int32_t length = 0;
    char* const text = LoadPaddedText(s.scriptPath, length);
    if (text == nullptr) return false;
    FreeBlock(s.sourceText);
    s.sourceText = nullptr;
    StoreSource(text, length, kFileIncluded);
    SetUpViewerMenu(s.productionFlags);
    return true;
}

}  // namespace engine::host

namespace engine::compiler {

// The compiler's include loading, answered with the host's name resolution.
IncludedText LoadIncludedFile(char (&name)[kPqPathSize], uint8_t flags) {
    if (host::StartsWithCompressedBlock(name)) flags |= kFileCompressed;
    RegisterIncludedFile(name, flags);
    int32_t length = 0;
    char* text = host::LoadPaddedText(name, length);
    if (text == nullptr) {
        if (const char* found = GetFullAVOPathName(name, nullptr)) {
            CopyPath(name, found);
            text = host::LoadPaddedText(name, length);
        }
    }
    if (text == nullptr) RaiseError(kErrorFileNotFound);
    RegisterFileName(name, flags, text);
    return {text, length};
}

}  // namespace engine::compiler
