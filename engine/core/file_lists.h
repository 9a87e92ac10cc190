// The two lists of files a compile reads, kept in the state block so the
// packer, the viewer's "Save on disk" and "View Source" can walk them:
//
//   fileTable      {flag byte, source text pointer, name, NUL} per file read
//                  for compiling; currentFileOffset is the offset of the
//                  current entry's name. The pointer is a native pointer
//                  stored unaligned (8 bytes), so it is read with memcpy.
//   includedFiles  {flag byte, name, NUL} per distinct file the script uses;
//                  currentIncludedOffset is the offset of the current record.
//
// Each list is a 4096-byte block from the System library, allocated on first
// use; an entry that does not fit is not recorded. Names compare with the
// ASCII letters folded. Both lists are freed with the compiled program.
#ifndef ORBELIN_ENGINE_CORE_FILE_LISTS_H
#define ORBELIN_ENGINE_CORE_FILE_LISTS_H

#include <cstdint>

namespace engine {

constexpr int32_t kFileListSizeBytes = 4096;

// Flags of both lists.
enum FileFlags : uint8_t {
    kFileIncluded = 1,   // the script, an #include file or a "pqc" archive
    kFileExternal = 2,   // an #external file
    kFileCompressed = 4  // out of an archive, or a "CMOS" block
};

// Records the file read for compiling and makes its entry current. A name
// already present only takes the new source pointer. Returns the stored name
// (it lives as long as the list), or null when the entry does not fit. A
// null name counts as "". Raises error 1 when the list cannot be allocated.
const char* RegisterFileName(const char* name, uint8_t flags, const char* sourceText);

// Records a file the script uses and makes its record current; a name
// already present keeps its first record and flags. Returns the stored name,
// or null when the record does not fit.
const char* RegisterIncludedFile(const char* name, uint8_t flags);

// The source pointer of the file-name entry whose name lies at nameOffset.
const char* SourceOfFileName(int32_t nameOffset);

// Clears the source pointer of every entry that holds sourceText, before
// that text is freed.
void ForgetSourceText(const char* sourceText);

}  // namespace engine

#endif
