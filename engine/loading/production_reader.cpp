#include "engine/loading/production_reader.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/ascii.h"
#include "engine/abi/production.h"
#include "engine/core/engine_core.h"
#include "engine/core/outside_libraries.h"
#include "engine/loading/life_cycle.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/viewer_seam.h"
#include "engine/support/support.h"
#include "system/web_address.h"
#include "video/video.h"

namespace engine::host {

namespace {

constexpr int32_t kIconProductionRead = 104;
constexpr int32_t kIconPlainScript = 103;
constexpr std::array<std::string_view, 4> kScriptExtensions = {"pqs", "pqv", "pq", "pqb"};

struct MemoryFree {
    void operator()(void* block) const { FreeMemory(block); }
};

// A text field of fixed width: up to its first NUL or its whole width.
std::string FixedText(const uint8_t* bytes, size_t width) {
    const auto* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, width));
}

uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool IsScriptName(const char* name) {
    char extension[kPqPathSize] = {};
    if (SystemGetFileNameExtension(name, extension, kPqPathSize) <= 0) return false;
    for (std::string_view candidate : kScriptExtensions) {
        if (support::CompareTextNoCase(extension, std::string(candidate).c_str()) == 0) return true;
    }
    return false;
}

bool OpensAsArchive(const char* name) {
    PqArchive* archive = OpenPQDFile(name);
    if (archive == nullptr) return false;
    ClosePQDFile(archive);
    return true;
}

// Without a version block the archive's first script entry is the script.
// The status icon says whether that entry is itself a container. False when
// the archive holds no script entry.
bool TakeFirstScriptEntry(PqArchive* archive, int32_t& icon) {
    const int32_t count = PQDFileGetEntryCount(archive);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = PQDFileGetEntryName(archive, i);
        if (name == nullptr || !IsScriptName(name)) continue;
        CopyPath(State().scriptPath, name);
        icon = OpensAsArchive(name) ? kIconProductionRead : kIconPlainScript;
        return true;
    }
    icon = kIconPlainScript;
    return false;
}

// Natively folders are spelled with "/", while "InstallPath" joins its
// parts with "\\": both separators compare alike.
bool SamePathNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c == '/' ? '\\' : base::AsciiLower(c); };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// A production on a server comes through the Internet library, which keeps
// its folder as the base address the viewer saves and links from; every
// other name through the cache. Locally the first bytes tell a production
// first, so a plain script, which is loaded again as text, is not read whole
// here.
LoadedBuffer LoadProductionFile(const char* path) {
    if (pqsys::IsWebAddress(path)) return NetworkFileLoad(path);
    CacheFile* file = CacheFileOpen(path);
    if (file == nullptr) return {nullptr, 0};
    char head[4] = {};
    const int32_t got = CacheFileRead(file, head, sizeof head);
    CacheFileClose(file);
    const bool production =
        got == 4 && (std::memcmp(head, "CMOS", 4) == 0 || std::memcmp(head, "LFRM", 4) == 0);
    return production ? CacheFileLoad(path) : LoadedBuffer{nullptr, 0};
}

bool StartsWith(const LoadedBuffer& file, const char* magic) {
    return file.data != nullptr && file.length >= 4 && std::memcmp(file.data, magic, 4) == 0;
}

[[noreturn]] void RaiseDamagedProduction(const char* path) {
    EngineState& s = State();
    FreeBlock(s.errorText);
    s.errorText = nullptr;
    s.errorText = CopyToBlock(std::string("Damaged production : ") + path);
    RaiseError(kErrorFileNotFound);
}

}  // namespace

bool IsInstalledViewerProgram(std::string_view installPath, std::string_view programPath) {
    while (!installPath.empty() && (installPath.back() == '\\' || installPath.back() == '/'))
        installPath.remove_suffix(1);
    if (installPath.empty()) return false;
    const size_t cut = programPath.find_last_of("\\/");
    if (cut == std::string_view::npos) return false;
    const std::string systemFolder = std::string(installPath) + "\\system\\";
    return SamePathNoCase(systemFolder, programPath.substr(0, cut + 1));
}

ViewerCheckHost RunningViewerCheckHost() {
    return {GetExePathName(), AskToUpdateViewer, SystemExitApplication};
}

void CheckViewerVersion(const std::string& requiredViewer, const ViewerCheckHost& host) {
    char installPath[kPqPathSize] = {};
    GetConfigurationString(nullptr, "InstallPath", installPath, kPqPathSize);
    // Only the installed viewer's own player asks to update it: a player run
    // from elsewhere is not the one the update would replace.
    if (!IsInstalledViewerProgram(installPath, host.programPath)) return;

    char installedViewer[32] = {};
    GetConfigurationString(nullptr, "Version", installedViewer, sizeof installedViewer);
    if (std::strcmp(requiredViewer.c_str(), installedViewer) <= 0) return;
    if (!host.ask(ViewerUpdateQuestion(requiredViewer, installedViewer))) return;

    // The updater is started by its full name in the system folder, never
    // looked for along the search path.
    char previousFolder[kPqPathSize] = {};
    GetDirectory(previousFolder, kPqPathSize);
    const std::string systemFolder = SysGetSystemDirectory();
    char updater[kPqPathSize] = {};
    if (SetDirectory(systemFolder.c_str()) != 0 &&
        SystemAddFileNametoPathName(systemFolder.c_str(), "Vantry.exe", updater, kPqPathSize) > 0 &&
        SystemShellExecute(updater, nullptr, nullptr) != 0) {
        host.exitProgram(0);
        return;
    }
    SetDirectory(previousFolder);
}

PqArchive* OpenProduction(const char* path, bool* damaged) {
    if (damaged != nullptr) *damaged = false;
    if (path == nullptr) return nullptr;
    if (PqArchive* archive = OpenPQDFile(path)) return archive;
    const LoadedBuffer file = LoadProductionFile(path);
    std::unique_ptr<void, MemoryFree> release(file.data);
    const bool compressed = StartsWith(file, "CMOS");
    const bool container = StartsWith(file, "LFRM");
    if (damaged != nullptr) *damaged = compressed || container;
    if (!compressed && !container) return nullptr;
    MemorySource source = {0, static_cast<int32_t>(sizeof(MemorySource)), nullptr, 0};
    if (compressed) {
        source.data = UnCompressBuffer(file.data, file.length);
        if (source.data == nullptr) return nullptr;
        // UnCompressBuffer refuses a block whose length word at byte 16 is
        // not what its stream yields, so the word is the data's length.
        source.length = static_cast<int32_t>(LittleEndian32(static_cast<const uint8_t*>(file.data) + 16));
    } else {
        // A container a local open refused is damaged; one loaded from a
        // server opens from memory.
        if (!pqsys::IsWebAddress(path)) return nullptr;
        source.data = release.release();
        source.length = file.length;
    }
    PqArchive* archive = OpenPQDFileEx(&source, 1);  // the archive owns data from here on, also when it fails
    if (archive != nullptr && damaged != nullptr) *damaged = false;
    return archive;
}

std::optional<ProductionVersion> ReadVersionBlock(PqArchive* archive, uint32_t blockId) {
    PqList* list = archive != nullptr ? PQDFileGetList(archive) : nullptr;
    if (list == nullptr || PqListGetBlockSize(list, PQ_ID_FORM, blockId) != kVersionBlockBytes)
        return std::nullopt;
    std::array<uint8_t, kVersionBlockBytes> bytes{};
    if (PqListGetBlock(list, PQ_ID_FORM, blockId, bytes.data(), kVersionBlockBytes) != kVersionBlockBytes) {
        return std::nullopt;
    }
    ProductionVersion version;
    version.requiredViewer = FixedText(bytes.data() + offsetof(VersionBlock, requiredViewer), 8);
    version.engineVersion = FixedText(bytes.data() + offsetof(VersionBlock, engineVersion), 8);
    version.scriptPath = FixedText(bytes.data() + offsetof(VersionBlock, scriptPath), 260);
    version.flags = LittleEndian32(bytes.data() + offsetof(VersionBlock, flags));
    return version;
}

uint32_t ProductionFlagsOf(const char* path) {
    PqArchive* archive = OpenProduction(path);
    if (archive == nullptr) return 0;
    const std::optional<ProductionVersion> version = ReadVersionBlock(archive, PQ_ID_VER2);
    ClosePQDFile(archive);
    return version ? version->flags : 0;
}

namespace {

std::optional<ProductionVersion> ReadEitherVersionBlock(PqArchive* archive) {
    std::optional<ProductionVersion> version = ReadVersionBlock(archive, PQ_ID_VER2);
    return version ? version : ReadVersionBlock(archive, PQ_ID_VER1);
}

// A published bundle carries its script as a packed production (".pqv",
// ".pqs") without a version block of its own: loaded as text, that entry
// would not compile. Its own version block names the script inside it and
// gives the production flags; it stays open beside the bundle, so the
// script and its included files load from it and the bundle's other
// entries stay reachable. False when the entry is not a production.
bool OpenScriptForm(std::string& requiredViewer) {
    EngineState& s = State();
    bool damaged = false;
    PqArchive* form = OpenProduction(s.scriptPath, &damaged);
    if (damaged) RaiseDamagedProduction(s.scriptPath);
    if (form == nullptr) return false;
    const std::optional<ProductionVersion> version =
        PQDFileGetList(form) != nullptr ? ReadEitherVersionBlock(form) : std::nullopt;
    if (!version) {
        ClosePQDFile(form);
        return false;
    }
    if (s.scriptFormArchive != nullptr) ClosePQDFile(s.scriptFormArchive);
    s.scriptFormArchive = form;
    CopyPath(s.scriptPath, version->scriptPath);
    s.productionFlags = version->flags;
    requiredViewer = version->requiredViewer;
    return true;
}

}  // namespace

void ReadProductionOfScript() {
    EngineState& s = State();
    std::string requiredViewer = "1.00";
    int32_t icon = kIconPlainScript;
    // Only a production this load opened names the script: an archive still
    // open from an earlier load (the error script loads after a production
    // whose script was missing) stays open for its entries but names nothing.
    bool damaged = false;
    PqArchive* archive = OpenProduction(s.scriptPath, &damaged);
    if (damaged) RaiseDamagedProduction(s.scriptPath);
    if (archive != nullptr) {
        if (s.productionArchive != nullptr) ClosePQDFile(s.productionArchive);
        s.productionArchive = archive;
        if (PQDFileGetList(archive) != nullptr) {
            if (const std::optional<ProductionVersion> version = ReadEitherVersionBlock(archive)) {
                CopyPath(s.scriptPath, version->scriptPath);
                s.productionFlags = version->flags;
                requiredViewer = version->requiredViewer;
                icon = kIconProductionRead;
            } else if (TakeFirstScriptEntry(archive, icon) && OpenScriptForm(requiredViewer)) {
                icon = kIconProductionRead;
            }
        }
    }
    SetStatusBarIcon(1, icon, 3);
    CheckViewerVersion(requiredViewer, RunningViewerCheckHost());
}

std::string ViewerUpdateQuestion(const std::string& requiredViewer, const std::string& installedViewer) {
    return "This production requires Orbelin Viewer version : " + requiredViewer +
           ". \nYour version of Orbelin Viewer is : " + installedViewer +
           ". \nWould you like to download the latest version ?";
}

}  // namespace engine::host
