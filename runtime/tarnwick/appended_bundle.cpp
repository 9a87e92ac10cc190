#include "runtime/tarnwick/appended_bundle.h"

#include <fstream>

namespace tarnwick {

std::string AppendBundle(std::string_view program, std::string_view bundle) {
    std::string bytes;
    bytes.reserve(program.size() + bundle.size() + kTrailerBytes);
    bytes += program;
    bytes += bundle;
    uint64_t length = bundle.size();
    for (int i = 0; i < 8; ++i, length >>= 8) bytes += static_cast<char>(length & 0xFF);
    bytes += kTrailerMagic;
    return bytes;
}

std::optional<BundlePlace> PlaceOfBundle(std::string_view trailer, uint64_t fileSize) {
    if (trailer.size() != kTrailerBytes || trailer.substr(8) != kTrailerMagic || fileSize < kTrailerBytes)
        return std::nullopt;
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(trailer[static_cast<size_t>(i)]);
    if (length == 0 || length > fileSize - kTrailerBytes) return std::nullopt;
    return BundlePlace{fileSize - kTrailerBytes - length, length};
}

base::Result<std::optional<std::string>> ReadAppendedBundle(const std::string& programPath) {
    std::ifstream file(programPath, std::ios::binary | std::ios::ate);
    if (!file) return base::Status::Error(programPath + ": cannot open the program file");
    const auto size = static_cast<uint64_t>(file.tellg());
    if (size < kTrailerBytes) return std::optional<std::string>();
    std::string trailer(kTrailerBytes, '\0');
    file.seekg(static_cast<std::streamoff>(size - kTrailerBytes));
    if (!file.read(trailer.data(), static_cast<std::streamsize>(kTrailerBytes)))
        return base::Status::Error(programPath + ": cannot read the program file");
    const std::optional<BundlePlace> place = PlaceOfBundle(trailer, size);
    if (!place) return std::optional<std::string>();
    std::string bundle(static_cast<size_t>(place->length), '\0');
    file.seekg(static_cast<std::streamoff>(place->offset));
    if (!file.read(bundle.data(), static_cast<std::streamsize>(bundle.size())))
        return base::Status::Error(programPath + ": cannot read the production it carries");
    return std::optional<std::string>(std::move(bundle));
}

}  // namespace tarnwick
