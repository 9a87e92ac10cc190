// The file types the manager loads, the state of its loaders and the
// picture loader itself.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "base/export_guard.h"
#include "manager/bmp_reader.h"
#include "manager/internal.h"
#include "manager/avo_format.h"
#include "manager/manager.h"
#include "manager/typed_objects.h"
#ifdef _WIN32
#include "manager/wic_reader_win.h"
#endif
#include "system/system.h"

namespace pqmgr {
namespace {

// One state serves the whole library. InitFileExt fills it and CloseFileExt puts these defaults
// back; a quiet value other than 0 silences Report.
struct LoaderState {
    bool ready = false;
    void* catchPoint = nullptr;  // the engine's; kept, never jumped to
    int32_t quiet = 0;
};

// Built on first use, so loading works before InitFileExt too, with quiet at 0 and messages on.
LoaderState& Loaders() {
    static LoaderState state;
    return state;
}

// Prints a line unless the error mode or the loaders' quiet setting forbids it. The caller still
// returns 0 itself, since reporting does not end the load.
void Report(std::string_view name, std::string_view why) {
    if (ErrorMode() == 1 || Loaders().quiet != 0) return;
    const std::string line = "Cannot load \"" + std::string(name) + "\": " + std::string(why) + "\r\n";
    PrintString(line.c_str());
}

// Picks the decoder by the leading bytes, not by the file name, and turns the result into an
// object. Returns 0 when decoding fails or no picture info can be made.
PqObjectId PictureFromBytes(std::span<const uint8_t> bytes, std::string_view name, int32_t flags) {
    // The length test comes first so that memcmp does not read past a shorter buffer.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "PQAV", 4) == 0) {
        DecodedAvo decoded = DecodeAvo(bytes);
        if (!decoded.error.empty()) {
            Report(name, decoded.error);
            return 0;
        }
        return AdoptAvo(std::move(decoded.file));
    }
    const bool bitmap = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
#ifdef _WIN32
    DecodedPicture decoded = bitmap ? ReadBmp(bytes, kMaxPictureSide) : ReadWithWic(bytes, kMaxPictureSide);
#else
    if (!bitmap) {
        Report(name, "unknown file type");
        return 0;
    }
    DecodedPicture decoded = ReadBmp(bytes, kMaxPictureSide);
#endif
    if (!decoded.error.empty()) {
        Report(name, decoded.error);
        return 0;
    }
    PqObjectInfo* info = NewPictureInfo(decoded.width, decoded.height);
    if (info == nullptr) return 0;
    // Pictures with an alpha channel say which pixels are transparent;
    // others take the colour of their top left pixel as transparent.
    const uint32_t transparent = decoded.pixels.front();
    // Without the flag the transparent pixels stay in the picture as ordinary colours.
    const bool keepTransparency = (flags & kPqLoadKeepTransparency) != 0;
    for (size_t i = 0; i < decoded.pixels.size(); ++i) {
        const uint32_t pixel = decoded.pixels[i];
        const bool clear = decoded.hasAlpha ? (pixel & PQ_PIXEL_CLEARED) != 0 : pixel == transparent;
        // Pixels that are not cleared lose the top bit, so a colour cannot be mistaken for a
        // cleared pixel. With top left 0x090909 and the flag set, every 0x090909 in a picture
        // without alpha is cleared.
        info->pixels[i] = keepTransparency && clear ? PQ_PIXEL_CLEARED : pixel & ~PQ_PIXEL_CLEARED;
    }
    return AdoptPicture(info);
}

// Under kPqLoadFromMemory, path is not text but the address of a MemorySource, so it must not be
// searched for or printed.
PqObjectId LoadPicture(const char* path, int32_t flags, const char* kind) {
    if (path == nullptr) return 0;
    if ((flags & kPqLoadFromMemory) != 0) {
        const auto* source = reinterpret_cast<const MemorySource*>(path);
        // A record of another kind or size, without data or with a length below 1 is refused
        // silently. The positive length also makes the cast to size_t below sound.
        if (source->kind != 0 || source->recordSize != static_cast<int32_t>(sizeof(MemorySource)) ||
            source->data == nullptr || source->length <= 0) {
            return 0;
        }
        return PictureFromBytes({static_cast<const uint8_t*>(source->data), size_t(source->length)}, "memory",
                                flags);
    }
    const char* found = GetFullAVOPathName(path, kind);
    // When the search finds nothing, the path is tried as the caller gave it.
    const std::string fullPath = found != nullptr ? found : path;  // the next search reuses its buffer
    LoadedBuffer file = CacheFileLoad(fullPath.c_str());
    if (file.data == nullptr) {
        Report(path, "file not found");
        return 0;
    }
    const PqObjectId id =
        PictureFromBytes({static_cast<const uint8_t*>(file.data), size_t(file.length)}, fullPath, flags);
    // The buffer can go here because the object was already built from the decoded pixels, not
    // from these bytes.
    FreeMemory(file.data);
    return id;
}

}  // namespace
}  // namespace pqmgr

extern "C" {

// A second call before CloseFileExt keeps the first catchPoint and quiet and still returns 1.
PQMGR_API int32_t InitFileExt(void* catchPoint, int32_t quiet) {
    pqmgr::LoaderState& loaders = pqmgr::Loaders();
    if (!loaders.ready) loaders = pqmgr::LoaderState{true, catchPoint, quiet};
    return 1;
}

PQMGR_API void CloseFileExt(void) {
    pqmgr::Loaders() = pqmgr::LoaderState{};
}

PQMGR_API const ExtensionInformation* const* GetExtensionInformationList(void) {
    return pqmgr::FileTypes();
}

// An exception on the way, such as a failed allocation, gives 0 like any other failed load.
PQMGR_API PqObjectId LoadFileExt(const char* path, int32_t flags, const char* kind) {
    return base::GuardExport<PqObjectId>(0, [&] { return pqmgr::LoadPicture(path, flags, kind); });
}

}  // extern "C"
