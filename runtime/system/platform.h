// What the System library's portable units need of the host platform:
// native path spelling, whole-file reads and replacing writes, folders and
// folder searches. One implementation in files_posix.cpp and one in
// files_win.cpp; the file exports in files.cpp sit on top of them.
#ifndef ORBELIN_RUNTIME_SYSTEM_PLATFORM_H
#define ORBELIN_RUNTIME_SYSTEM_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "system/system.h"

namespace pqsys {

// A LoadedBuffer counts in int32_t and keeps one zero byte past the data, so
// no file, entry or decompressed block may be longer than this.
constexpr size_t kMaxLoadedBytes = static_cast<size_t>(INT32_MAX) - 1;

// The path as the platform spells it: natively every "\" becomes "/";
// on Windows the path is returned unchanged.
std::string NativePath(std::string_view path);

// Reads the whole file; false when it cannot be opened or read, or is longer
// than kMaxLoadedBytes.
bool ReadWholeFile(std::string_view path, std::string& out);

// Writes the bytes to a sibling temporary file, flushes and closes it, then
// moves it over path. On any failure the old file is untouched and the
// temporary is removed. The same on every host (files.cpp), through
// base::SaveReplacing.
bool WriteFileReplacing(std::string_view path, std::span<const std::byte> bytes);

bool FileExists(std::string_view path);  // a regular file, not a folder
bool RemoveFile(std::string_view path);

// Makes one folder whose parent is there. Its answer is a hint only (the
// folder may have been there already): FolderExists tells the outcome.
bool MakeFolder(std::string_view path);
bool FolderExists(std::string_view path);

// A folder search lives in record->search from a successful start until the
// search ends. Each call that finds a file fills the record with it.
//
// StartFileSearch: pattern is a folder and a file pattern (see FileFindFirst);
// false, with record->search null, when nothing matches or the folder cannot
// be read.
bool StartFileSearch(std::string_view pattern, FileFindRecord* record);
// The next file; false when there is none, and then the search has ended.
bool ContinueFileSearch(FileFindRecord* record);
// Ends a search that is still open and nulls record->search.
void EndFileSearch(FileFindRecord* record);

}  // namespace pqsys

#endif
