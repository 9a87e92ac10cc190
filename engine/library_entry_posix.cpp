// The native stand-in for the Windows entry point: a constructor that runs
// when the shared library is loaded, before dlopen returns or the program
// starts. Its module handle is the library's base address, as a Windows
// module handle is.
#include <dlfcn.h>

#include "engine/library_entry.h"

namespace {

// Anything inside the library identifies it to dladdr; the constructor itself
// is the nearest such thing.
__attribute__((constructor)) void EnterOnLoad() {
    Dl_info info{};
    void* const base = dladdr(reinterpret_cast<void*>(&EnterOnLoad), &info) != 0 ? info.dli_fbase : nullptr;
    engine::LibraryEntry(base, engine::kProcessAttach, nullptr);
}

}  // namespace
