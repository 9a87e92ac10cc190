// What the container reader, the container writer, the compressed blocks and
// the cache files share: the byte helpers of the little-endian layouts in
// container_format.md, the zlib helpers, the scramble of storage mode 4 and
// the lookup of entries in the open archives. Internal to the library.
#ifndef ORBELIN_RUNTIME_SYSTEM_CONTAINER_H
#define ORBELIN_RUNTIME_SYSTEM_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "system/platform.h"

namespace pqsys {

// Deflate never yields more than 1032 bytes per input byte; a length word
// above that cannot be honest and is refused before anything is allocated.
constexpr size_t kMaxInflateRatio = 1032;

// Stored names, like every path of the suite, fit a 260-byte buffer.
constexpr size_t kMaxStoredNameBytes = 259;

// The container's layout version and its item kinds, as the reader expects
// them and the writer writes them.
constexpr uint32_t kLayoutVersion = 1;
constexpr uint32_t kItemBlock = 1;
constexpr uint32_t kItemFile = 2;

inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void WriteU32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

inline void AppendU32(std::string& out, uint32_t value) {
    uint8_t bytes[4];
    WriteU32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

// Appends the zlib stream (header, deflate data, checksum) of the bytes at
// the given level (1-9). False when zlib fails; out is then as it was.
bool DeflateAppend(std::span<const uint8_t> in, int level, std::string& out);

// Inflates one whole zlib stream into exactly outSize bytes. out has room for
// outSize + 1 bytes: the spare byte catches a stream that yields more than it
// should, and is zero again afterwards. False when the stream is damaged,
// yields another length, or leaves input unread.
bool InflateExactly(std::span<const uint8_t> in, uint8_t* out, size_t outSize);

uint32_t Crc32(std::span<const uint8_t> bytes);

// Storage mode 4 runs the compressed bytes through a keystream seeded from
// the stored name. It keeps an entry from being read with a plain zlib tool;
// anyone with this code reads it, so it hides and never secures. Applying it
// twice gives the bytes back.
void ScrambleProtected(std::string_view storedName, std::span<uint8_t> bytes);

// Stored names match without case, and "\" and "/" are the same character.
bool SameStoredName(std::string_view a, std::string_view b);

// The decoded bytes of an archive entry. owner keeps them alive, also after
// the archive is closed.
struct EntryBytes {
    std::shared_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

enum class EntryLookup { kNotFound, kFound, kDamaged };

// Looks the name up in the open archives, the most recently opened first,
// and decodes the first entry stored under it. kDamaged when that entry's
// data does not decode to what its words promise.
EntryLookup FindOpenArchiveEntry(std::string_view name, EntryBytes& out);

// Fetches a URL ("http://" or "https://") into the cache folder and gives the
// path of the local copy; an earlier copy is used unless refresh is set.
// Windows only: natively every URL is refused.
bool FetchUrlIntoCache(std::string_view url, bool refresh, std::string& localPath);

}  // namespace pqsys

#endif
