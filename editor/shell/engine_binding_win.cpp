// Binding the engine library by name.
#include "editor/shell/engine_binding_win.h"

namespace shell {
namespace {

// Writes the target even when the name is missing, so a failed lookup leaves null there and not an
// older address.
template <class Fn>
bool Bind(HMODULE library, const char* name, Fn& target) {
    target = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return target != nullptr;
}

}  // namespace

bool EngineBinding::Load() {
    // A repeated Load would otherwise overwrite the handle and never release the earlier library.
    Free();
    library_ = LoadLibraryA("orbelin32.dll");
    if (library_ == nullptr) return false;
    // The chain stops at the first missing name. The pointers bound before it are cleared by Free
    // below.
    const bool complete = Bind(library_, "StudioInitPqnet", StudioInitPqnet) &&
                          Bind(library_, "StudioClosePqnet", StudioClosePqnet) &&
                          Bind(library_, "StudioUpdateInfoPqnet", StudioUpdateInfoPqnet) &&
                          Bind(library_, "StudioEndUpdateInfoPqnet", StudioEndUpdateInfoPqnet);
    if (!complete) {
        Free();
        return false;
    }
    (void)Bind(library_, "StudioPackProduction", StudioPackProduction);
    return true;
}

void EngineBinding::Free() {
    // The pointers lead into the library's code, so they are cleared along with it. Calling this
    // twice does nothing more, which lets the destructor follow an explicit Free.
    if (library_ != nullptr) FreeLibrary(library_);
    library_ = nullptr;
    StudioInitPqnet = nullptr;
    StudioClosePqnet = nullptr;
    StudioUpdateInfoPqnet = nullptr;
    StudioEndUpdateInfoPqnet = nullptr;
    StudioPackProduction = nullptr;
}

}  // namespace shell
