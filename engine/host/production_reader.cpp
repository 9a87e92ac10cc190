/*
 * Opens a production, either directly as an archive or unpacked in memory from a compressed file,
 * and finds out which script it runs, with which flags and for which viewer version.
 * ReadProductionOfScript does this for the script being loaded: it replaces the path in the shared
 * state with the script's own, keeps the archive open there, sets the status icon and compares
 * viewer versions last. ProductionFlagsOf uses the same opening and block reading for a mere
 * query, closes the archive again and leaves the shared state's path and flags alone.
 */
#include "engine/host/production_reader.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/abi/production.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"
#include "engine/host/viewer_seam.h"
#include "engine/support/support.h"
#include "video/video.h"

namespace engine::host {

namespace {

constexpr int32_t kIconProductionRead = 104;
constexpr int32_t kIconPlainScript = 103;
constexpr std::array<std::string_view, 4> kScriptExtensions = {"pqs", "pqv", "pq", "pqb"};

// Lets a unique_ptr release an engine block with FreeMemory, the routine that belongs to it,
// instead of delete.
struct MemoryFree {
    void operator()(void* block) const { FreeMemory(block); }
};

// A text field of fixed width: up to its first NUL or its whole width.
std::string FixedText(const uint8_t* bytes, size_t width) {
    // The search for the NUL is bounded because a full field has none: eight characters in a field
    // of width 8 are all taken.
    const auto* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, width));
}

uint32_t LittleEndian32(const uint8_t* bytes) {
    // Put together byte by byte, so neither the alignment of the address nor the byte order of the
    // machine matters. The bytes 0x10, 0x01, 0, 0 give 272.
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool IsScriptName(const char* name) {
    char extension[kPqPathSize] = {};
    // A name without an extension is no script. The list holds extensions without their dot, and
    // letter case does not count.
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
// The status icon says whether that entry is itself a container.
int32_t TakeFirstScriptEntry(PqArchive* archive) {
    const int32_t count = PQDFileGetEntryCount(archive);
    // The first match ends the search. When no entry has a script's extension, scriptPath keeps
    // the production's own path.
    for (int32_t i = 0; i < count; ++i) {
        const char* name = PQDFileGetEntryName(archive, i);
        if (name == nullptr || !IsScriptName(name)) continue;
        CopyPath(State().scriptPath, name);
        return OpensAsArchive(name) ? kIconProductionRead : kIconPlainScript;
    }
    return kIconPlainScript;
}

// Only the installed viewer's own player asks to update it: a player run
// from elsewhere is not the one the update would replace.
void CheckViewerVersion(const std::string& requiredViewer) {
    char installPath[kPqPathSize] = {};
    GetConfigurationString(nullptr, "InstallPath", installPath, kPqPathSize);
    // The comparison below is of whole folder texts, so the trailing backslash counts. An
    // InstallPath of C:\Viewer stands for C:\Viewer\system\.
    const std::string installedFolder = std::string(installPath) + "\\system\\";
    char programFolder[kPqPathSize] = {};
    SystemGetPathName(GetExePathName(), programFolder, kPqPathSize);
    if (support::CompareTextNoCase(installedFolder.c_str(), programFolder) != 0) return;

    char installedViewer[32] = {};
    GetConfigurationString(nullptr, "Version", installedViewer, sizeof installedViewer);
    if (std::strcmp(requiredViewer.c_str(), installedViewer) <= 0) return;
    if (!AskToUpdateViewer(ViewerUpdateQuestion(requiredViewer, installedViewer))) return;
    // The program started next is named without a folder, so the system folder is made current
    // first.
    SetDirectory(SysGetSystemDirectory());
    SystemShellExecute("Vantry.exe", nullptr, nullptr);
    SystemExitApplication(0);
}

}  // namespace

PqArchive* OpenProduction(const char* path) {
    // The compressed form is tried only when the file does not open as an archive by itself.
    if (PqArchive* archive = OpenPQDFile(path)) return archive;
    const LoadedBuffer file = CacheFileLoad(path);
    const std::unique_ptr<void, MemoryFree> release(file.data);
    constexpr int32_t kHeaderBytes = 20;  // "CMOS", and the uncompressed length at byte 16
    // The length is checked before the header is read: the size field at byte 16 takes four bytes,
    // which makes 20 the shortest usable file.
    if (file.data == nullptr || file.length < kHeaderBytes || std::memcmp(file.data, "CMOS", 4) != 0)
        return nullptr;
    void* data = UnCompressBuffer(file.data, file.length);
    if (data == nullptr) return nullptr;
    // The loaded file and the unpacked data are separate blocks. The file's block is still needed
    // here for the length in its header, and release frees it on return.
    const MemorySource source = {
        0, static_cast<int32_t>(sizeof(MemorySource)), data,
        static_cast<int32_t>(LittleEndian32(static_cast<const uint8_t*>(file.data) + 16))};
    return OpenPQDFileEx(&source, 1);  // the archive owns data from here on, also when it fails
}

std::optional<ProductionVersion> ReadVersionBlock(PqArchive* archive, uint32_t blockId) {
    PqList* list = archive != nullptr ? PQDFileGetList(archive) : nullptr;
    // The size must match exactly; a block of another length counts as no version block. A null
    // archive or one without a list ends here too.
    if (list == nullptr || PqListGetBlockSize(list, PQ_ID_FORM, blockId) != kVersionBlockBytes)
        return std::nullopt;
    std::array<uint8_t, kVersionBlockBytes> bytes{};
    if (PqListGetBlock(list, PQ_ID_FORM, blockId, bytes.data(), kVersionBlockBytes) != kVersionBlockBytes) {
        return std::nullopt;
    }
    ProductionVersion version;
    // The fields are picked out by offset from raw bytes, and the widths 8, 8 and 260 must agree
    // with VersionBlock.
    version.requiredViewer = FixedText(bytes.data() + offsetof(VersionBlock, requiredViewer), 8);
    version.engineVersion = FixedText(bytes.data() + offsetof(VersionBlock, engineVersion), 8);
    version.scriptPath = FixedText(bytes.data() + offsetof(VersionBlock, scriptPath), 260);
    version.flags = LittleEndian32(bytes.data() + offsetof(VersionBlock, flags));
    return version;
}

uint32_t ProductionFlagsOf(const char* path) {
    PqArchive* archive = OpenProduction(path);
    if (archive == nullptr) return 0;
    // Only PQ_ID_VER2 is asked for, so a production that has just the older PQ_ID_VER1 block gives
    // 0 here, although ReadProductionOfScript accepts it. The result holds copies and stays valid
    // after the archive is closed.
    const std::optional<ProductionVersion> version = ReadVersionBlock(archive, PQ_ID_VER2);
    ClosePQDFile(archive);
    return version ? version->flags : 0;
}

void ReadProductionOfScript() {
    EngineState& s = State();
    // This version is asked for when no version block names another.
    std::string requiredViewer = "1.00";
    int32_t icon = kIconPlainScript;
    // Only a production this load opened names the script: an archive still
    // open from an earlier load (the error script loads after a production
    // whose script was missing) stays open for its entries but names nothing.
    if (PqArchive* archive = OpenProduction(s.scriptPath)) {
        // The earlier archive is closed only once the new one is open, so a failed open leaves it
        // in place.
        if (s.productionArchive != nullptr) ClosePQDFile(s.productionArchive);
        s.productionArchive = archive;
        if (PQDFileGetList(archive) != nullptr) {
            std::optional<ProductionVersion> version = ReadVersionBlock(archive, PQ_ID_VER2);
            if (!version) version = ReadVersionBlock(archive, PQ_ID_VER1);
            if (version) {
                // From here on scriptPath names the script and no longer the production file,
                // which is why the archive had to be opened before.
                CopyPath(s.scriptPath, version->scriptPath);
                s.productionFlags = version->flags;
                requiredViewer = version->requiredViewer;
                icon = kIconProductionRead;
            } else {
                icon = TakeFirstScriptEntry(archive);
            }
        }
    }
    SetStatusBarIcon(1, icon, 3);
    // This comes last because it may end the application.
    CheckViewerVersion(requiredViewer);
}

std::string ViewerUpdateQuestion(const std::string& requiredViewer, const std::string& installedViewer) {
    return "This production requires Orbelin Viewer version : " + requiredViewer +
           ". \nYour version of Orbelin Viewer is : " + installedViewer +
           ". \nWould you like to download the latest version ?";
}

}  // namespace engine::host
