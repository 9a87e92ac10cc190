/*
 * Joins a bundle to a program's bytes and finds it again from the end of the file. Writer and
 * reader share one layout, so the byte order and trailer size used by AppendBundle and
 * PlaceOfBundle must change together. Reading goes from the back: measure the file, read its last
 * 16 bytes, let PlaceOfBundle judge them, and only then read the bundle, so a plain program costs
 * one small read.
 */
#include "runtime/tarnwick/appended_bundle.h"

#include <cstdio>
#include <memory>

namespace tarnwick {

std::string AppendBundle(std::string_view program, std::string_view bundle) {
    std::string bytes;
    bytes.reserve(program.size() + bundle.size() + kTrailerBytes);
    bytes += program;
    bytes += bundle;
    uint64_t length = bundle.size();
    // Lowest byte first, whatever order the machine itself uses: a length of 300 is written as 44,
    // 1 and six zeros.
    for (int i = 0; i < 8; ++i, length >>= 8) bytes += static_cast<char>(length & 0xFF);
    bytes += kTrailerMagic;
    return bytes;
}

std::optional<BundlePlace> PlaceOfBundle(std::string_view trailer, uint64_t fileSize) {
    if (trailer.size() != kTrailerBytes || trailer.substr(8) != kTrailerMagic || fileSize < kTrailerBytes)
        return std::nullopt;
    uint64_t length = 0;
    // From the highest byte down, undoing the writer's order: 1, then 1 * 256 + 44 gives 300
    // again.
    for (int i = 7; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(trailer[static_cast<size_t>(i)]);
    // The size check above keeps this subtraction from wrapping, and nothing is added to the
    // untrusted length, which could overflow. Zero counts as no bundle.
    if (length == 0 || length > fileSize - kTrailerBytes) return std::nullopt;
    return BundlePlace{fileSize - kTrailerBytes - length, length};
}

namespace {

// Every player start asks its own file for a bundle. A C stream does it
// without the C++ streams' locale, whose first set-up cost the start more
// than the read; positions are 64-bit, as a program with a large bundle needs.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

bool SeekTo(std::FILE* file, uint64_t offset) {
#if defined(_WIN32)
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::optional<uint64_t> SizeOf(std::FILE* file) {
#if defined(_WIN32)
    if (_fseeki64(file, 0, SEEK_END) != 0) return std::nullopt;
    const long long size = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
    const off_t size = ftello(file);
#endif
    if (size < 0) return std::nullopt;
    return static_cast<uint64_t>(size);
}

bool ReadAt(std::FILE* file, uint64_t offset, std::string& bytes) {
    // A short read counts as failure; the caller sizes the string to the bytes it wants.
    return SeekTo(file, offset) && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

base::Result<std::optional<std::string>> ReadAppendedBundle(const std::string& programPath) {
    const OpenFile file(std::fopen(programPath.c_str(), "rb"));
    const std::optional<uint64_t> size = file ? SizeOf(file.get()) : std::nullopt;
    if (!size) return base::Status::Error(programPath + ": cannot open the program file");
    // Too short for a trailer is a plain program, not an error.
    if (*size < kTrailerBytes) return std::optional<std::string>();
    std::string trailer(kTrailerBytes, '\0');
    if (!ReadAt(file.get(), *size - kTrailerBytes, trailer))
        return base::Status::Error(programPath + ": cannot read the program file");
    const std::optional<BundlePlace> place = PlaceOfBundle(trailer, *size);
    if (!place) return std::optional<std::string>();
    std::string bundle(static_cast<size_t>(place->length), '\0');
    if (!ReadAt(file.get(), place->offset, bundle))
        return base::Status::Error(programPath + ": cannot read the production it carries");
    return std::optional<std::string>(std::move(bundle));
}

}  // namespace tarnwick
