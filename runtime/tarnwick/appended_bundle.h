// A stand-alone program is the player program with a production bundle
// appended to it, followed by a trailer that tells where the bundle starts:
//
//     player bytes | bundle bytes | bundle length (64-bit LE) | "PQBUNDLE"
//
// The loader of the operating system reads only the program's own image, so
// the appended bytes change nothing for it; the player reads its own file's
// last 16 bytes to learn whether it carries a bundle.
#ifndef ORBELIN_RUNTIME_TARNWICK_APPENDED_BUNDLE_H
#define ORBELIN_RUNTIME_TARNWICK_APPENDED_BUNDLE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"

namespace tarnwick {

inline constexpr std::string_view kTrailerMagic = "PQBUNDLE";
inline constexpr size_t kTrailerBytes = 16;

// The program's bytes with the bundle and its trailer appended.
std::string AppendBundle(std::string_view program, std::string_view bundle);

// Where the bundle lies in a file of fileSize bytes whose last 16 bytes are
// the trailer; nothing when the trailer is absent or its length does not fit.
struct BundlePlace {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool operator==(const BundlePlace&) const = default;
};
std::optional<BundlePlace> PlaceOfBundle(std::string_view trailer, uint64_t fileSize);

// The bundle appended to the program file: an empty optional when it carries
// none; an error when the file cannot be read.
base::Result<std::optional<std::string>> ReadAppendedBundle(const std::string& programPath);

}  // namespace tarnwick

#endif
