// What the System library's portable units need of the host platform:
// native path spelling, whole-file reads and replacing writes. One
// implementation in files_posix.cpp and one in files_win.cpp.
#ifndef ORBELIN_RUNTIME_SYSTEM_PLATFORM_H
#define ORBELIN_RUNTIME_SYSTEM_PLATFORM_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pqsys {

// The path as the platform spells it: natively every "\" becomes "/";
// on Windows the path is returned unchanged.
std::string NativePath(std::string_view path);

// Reads the whole file; false when it cannot be opened or read, or is larger
// than a LoadedBuffer can hold (2 GiB - 2).
bool ReadWholeFile(std::string_view path, std::string& out);

// Writes the bytes to a sibling temporary file, flushes and closes it, then
// moves it over path. On any failure the old file is untouched and the
// temporary is removed.
bool WriteFileReplacing(std::string_view path, std::span<const std::byte> bytes);

bool FileExists(std::string_view path);  // a regular file, not a folder

}  // namespace pqsys

#endif
