// The file types the manager knows and the state of its loaders.
#include "manager/manager.h"

namespace pqmgr {
namespace {

constexpr ExtensionInformation kBitmapPictures{kPqFileKindPicture, "BMP;", "Bitmap picture"};

// Static, so the array and its texts stay valid for the whole run.
constexpr const ExtensionInformation* kFileTypes[] = {&kBitmapPictures, nullptr};

struct LoaderState {
    bool ready = false;
    void* catchPoint = nullptr;  // the engine's; kept, never jumped to
    int32_t quiet = 0;
};

LoaderState& Loaders() {
    static LoaderState state;
    return state;
}

}  // namespace
}  // namespace pqmgr

extern "C" {

PQMGR_API int32_t InitFileExt(void* catchPoint, int32_t quiet) {
    pqmgr::LoaderState& loaders = pqmgr::Loaders();
    if (!loaders.ready) loaders = pqmgr::LoaderState{true, catchPoint, quiet};
    return 1;
}

PQMGR_API void CloseFileExt(void) {
    pqmgr::Loaders() = pqmgr::LoaderState{};
}

PQMGR_API const ExtensionInformation* const* GetExtensionInformationList(void) {
    return pqmgr::kFileTypes;
}

}  // extern "C"
