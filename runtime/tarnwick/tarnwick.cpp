/*
 * Builds a stand-alone program out of a player file and a bundle file. The exported call runs Make
 * inside the export guard, and Make reads both inputs before it writes anything, so a failed read
 * never touches the target.
 */
#include "runtime/tarnwick/tarnwick.h"

#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "base/export_guard.h"
#include "base/file_system.h"
#include "runtime/tarnwick/appended_bundle.h"
#include "runtime/tarnwick/own_folder.h"
#include "system/system.h"

namespace {

#if defined(_WIN32)
constexpr char kPlayerFileName[] = "orbelin.exe";
#else
constexpr char kPlayerFileName[] = "orbelin";
#endif

// The player beside this library, else the viewer's own.
base::Result<std::string> ReadPlayer(base::FileSystem& files) {
    const std::string beside = tarnwick::OwnModuleFolder();
    if (!beside.empty()) {
        base::Result<std::string> player = files.ReadAll(beside + kPlayerFileName);
        // Only a missing file leads on to the system folder. Any other error is returned, so a
        // player that is there but unreadable is not quietly swapped for another one.
        if (player || !player.IsNotFound()) return player;
    }
    char path[kPqMaxPath];
    if (SystemAddFileNametoPathName(SysGetSystemDirectory(), kPlayerFileName, path, kPqMaxPath) == 0)
        return base::Status::Error("the viewer's folder is too long");
    return files.ReadAll(path);
}

int32_t Make(const char* bundlePath, const char* programPath) {
    if (bundlePath == nullptr || programPath == nullptr) return 0;
    base::FileSystem& files = base::RealFileSystem();
    base::Result<std::string> player = ReadPlayer(files);
    base::Result<std::string> bundle = files.ReadAll(bundlePath);
    // An empty bundle is refused because PlaceOfBundle would read its zero length as no bundle.
    if (!player || !bundle || bundle->empty()) return 0;
    if (!base::SaveReplacing(files, programPath, tarnwick::AppendBundle(*player, *bundle))) return 0;
#if !defined(_WIN32)
    // Natively a program needs its execute bits.
    if (::chmod(programPath, 0755) != 0) return 0;
#endif
    return 1;
}

}  // namespace

extern "C" TARNWICK_API int32_t MakeExe(const char* bundlePath, const char* programPath) {
    return base::GuardExport(int32_t{0}, [&] { return Make(bundlePath, programPath); });
}
