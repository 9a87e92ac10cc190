// The BMP reader: every field is read by offset and checked against the
// file's length before a pixel is touched.
#include "manager/bmp_reader.h"

#include <cstdlib>

namespace pqmgr {
namespace {

// The smallest file ReadBmp accepts holds both headers, 14 + 40 = 54 bytes. That one length test
// makes the fixed field offsets up to 49 readable.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;

// Joins four bytes, lowest first, so neither the host's byte order nor alignment matters. Nothing
// is checked here: the caller must know that at + 4 lies within bytes.
uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

uint16_t Read16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

DecodedPicture PictureError(const char* why) {
    DecodedPicture picture;
    picture.error = why;
    return picture;
}

DecodedPicture ReadBmp(std::span<const uint8_t> bytes, int32_t sideLimit) {
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        return PictureError("not a BMP file");
    }
    const uint32_t pixelOffset = Read32(bytes, 10);
    const uint32_t headerSize = Read32(bytes, 14);
    if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > bytes.size()) {
        return PictureError("unsupported BMP header");
    }
    const auto width = static_cast<int32_t>(Read32(bytes, 18));
    const auto rawHeight = static_cast<int32_t>(Read32(bytes, 22));
    const uint16_t bits = Read16(bytes, 28);
    const uint32_t compression = Read32(bytes, 30);
    uint32_t paletteCount = Read32(bytes, 46);
    // INT32_MIN has to go before std::abs below, since its positive counterpart does not fit in
    // int32_t.
    if (rawHeight == INT32_MIN || width < 1 || rawHeight == 0) return PictureError("bad BMP size");
    const bool topDown = rawHeight < 0;
    const int32_t height = std::abs(rawHeight);
    if (width > sideLimit || height > sideLimit) return PictureError("BMP picture too large");
    if (bits != 8 && bits != 24 && bits != 32) return PictureError("unsupported BMP pixel depth");
    if (compression != kUncompressed && !(compression == kBitFields && bits == 32)) {
        return PictureError("unsupported BMP compression");
    }
    if (compression == kBitFields) {
        // The masks are read at offset 54, directly after the first 40 header bytes, whatever
        // headerSize says. The accepted masks match the blue, green, red byte order that the pixel
        // loop assumes.
        const size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        if (masksAt + 12 > bytes.size()) return PictureError("truncated BMP header");
        if (Read32(bytes, masksAt) != 0x00FF0000u || Read32(bytes, masksAt + 4) != 0x0000FF00u ||
            Read32(bytes, masksAt + 8) != 0x000000FFu) {
            return PictureError("unsupported BMP colour masks");
        }
    }

    // Zeroed, so a pixel index past a short palette reads as black.
    uint32_t palette[256] = {};
    if (bits == 8) {
        // A count of 0 stands for the full 256 colours; a larger count is cut to the array's size.
        if (paletteCount == 0 || paletteCount > 256) paletteCount = 256;
        const size_t paletteAt = kFileHeaderSize + headerSize;
        if (paletteAt + size_t{paletteCount} * 4 > bytes.size()) return PictureError("truncated BMP palette");
        for (uint32_t i = 0; i < paletteCount; ++i) palette[i] = Read32(bytes, paletteAt + 4 * size_t{i}) & 0x00FFFFFFu;
    }

    const size_t bytesPerPixel = bits / 8u;
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes, and (9 + 3) &
    // ~3 gives 12.
    const size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t{3};
    // The offset is tested first so the subtraction cannot wrap, and dividing avoids a product
    // that could overflow. The stride is at least 4 because width is at least 1. Padding of the
    // last row must be present too.
    if (pixelOffset > bytes.size() || (bytes.size() - pixelOffset) / stride < size_t(height)) {
        return PictureError("truncated BMP pixels");
    }
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height));
    for (int32_t row = 0; row < height; ++row) {
        // With height 2 stored bottom up, output row 0 comes from file row 1.
        const int32_t fileRow = topDown ? row : height - 1 - row;
        const uint8_t* from = bytes.data() + pixelOffset + stride * size_t(fileRow);
        uint32_t* to = picture.pixels.data() + size_t(row) * size_t(width);
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* p = from + size_t(column) * bytesPerPixel;
            // The fourth byte of a 32-bit pixel is dropped and hasAlpha stays false.
            to[column] = bits == 8 ? palette[*p] : uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        }
    }
    return picture;
}

}  // namespace pqmgr
