/*
 * Keeps two packed lists of file names in the state block and finds entries by walking them from
 * the start. Registering a name allocates the list if needed, searches it, appends only when the
 * name is new, and then moves the current offset. Records are never moved or removed here, so name
 * offsets and returned pointers hold until the list is freed.
 */
#include "engine/core/file_lists.h"

#include <cstring>

#include "engine/core/engine_core.h"
#include "engine/support/support.h"

namespace engine {

namespace {

constexpr int32_t kPointerBytes = static_cast<int32_t>(sizeof(const char*));

// Takes the state's own pointer by reference so that the new block is stored there. This happens
// before the size check, so a refused name can still leave an empty list allocated.
char* ListBlock(char*& list) {
    if (list == nullptr) list = static_cast<char*>(AllocateOrRaise(kFileListSizeBytes));
    return list;
}

// The offset of the name of the first record whose name equals name, or -1.
// headerBytes is what precedes each name.
int32_t FindName(const char* list, int32_t length, int32_t headerBytes, const char* name) {
    int32_t offset = 0;
    // The used length is also the offset just past the last record, so an empty list ends at once
    // with -1.
    while (offset + headerBytes < length) {
        const char* stored = list + offset + headerBytes;
        if (support::CompareTextNoCase(stored, name) == 0) return offset + headerBytes;
        // With 8-byte pointers a file table header is 9 bytes, so "intro.pqs" advances by 9 + 9 +
        // 1 = 19.
        offset += headerBytes + support::TextLength(stored) + 1;
    }
    return -1;
}

// Appends {flags, header bytes, name, NUL} when it fits; the offset of the
// stored name, or -1.
int32_t Append(char* list, int32_t& length, int32_t headerBytes, uint8_t flags, const char* name) {
    const int32_t recordBytes = headerBytes + support::TextLength(name) + 1;
    // Checked before anything is written, so a refused record leaves list and length unchanged;
    // one that fills the block exactly is accepted.
    if (recordBytes > kFileListSizeBytes - length) return -1;
    const int32_t at = length;
    list[at] = static_cast<char>(flags);
    support::CopyText(list + at + headerBytes, name);
    length += recordBytes;
    return at + headerBytes;
}

}  // namespace

const char* RegisterFileName(const char* name, uint8_t flags, const char* sourceText) {
    if (name == nullptr) name = "";
    EngineState& s = State();
    char* list = ListBlock(s.fileTable);
    constexpr int32_t kHeader = 1 + kPointerBytes;
    int32_t nameOffset = FindName(list, s.fileTableLength, kHeader, name);
    if (nameOffset < 0) nameOffset = Append(list, s.fileTableLength, kHeader, flags, name);
    if (nameOffset < 0) return nullptr;
    // Serves found and new entries alike, since Append writes only the flag and the name. An entry
    // found again keeps its old flag.
    std::memcpy(list + nameOffset - kPointerBytes, &sourceText, sizeof sourceText);
    s.currentFileOffset = nameOffset;
    return list + nameOffset;
}

const char* RegisterIncludedFile(const char* name, uint8_t flags) {
    if (name == nullptr) name = "";
    EngineState& s = State();
    char* list = ListBlock(s.includedFiles);
    int32_t nameOffset = FindName(list, s.includedFilesLength, 1, name);
    if (nameOffset < 0) nameOffset = Append(list, s.includedFilesLength, 1, flags, name);
    if (nameOffset < 0) return nullptr;
    // Steps back over the flag byte to the record's start, whereas currentFileOffset points at the
    // name itself.
    s.currentIncludedOffset = nameOffset - 1;
    return list + nameOffset;
}

const char* SourceOfFileName(int32_t nameOffset) {
    const EngineState& s = State();
    // The first name lies right after one header, so the offset 0 left by a reset gives null.
    if (s.fileTable == nullptr || nameOffset < 1 + kPointerBytes || nameOffset >= s.fileTableLength)
        return nullptr;
    const char* source = nullptr;
    std::memcpy(&source, s.fileTable + nameOffset - kPointerBytes, sizeof source);
    return source;
}

void ForgetSourceText(const char* sourceText) {
    EngineState& s = State();
    if (s.fileTable == nullptr || sourceText == nullptr) return;
    constexpr int32_t kHeader = 1 + kPointerBytes;
    // Goes on after a match, because several names may share one source text.
    for (int32_t offset = 0; offset + kHeader < s.fileTableLength;) {
        char* pointer = s.fileTable + offset + 1;
        const char* stored = nullptr;
        std::memcpy(&stored, pointer, sizeof stored);
        if (stored == sourceText) {
            const char* none = nullptr;
            std::memcpy(pointer, &none, sizeof none);
        }
        offset += kHeader + support::TextLength(s.fileTable + offset + kHeader) + 1;
    }
}

}  // namespace engine
