// Reads a BMP file into 32-bit pixels 0x00RRGGBB, top row first. Only the
// shapes the manager loads: a BITMAPINFOHEADER or later header, 8 bits per
// pixel with a palette, 24 or 32 bits, uncompressed (32 bits may also name
// the standard masks), rows stored bottom up or top down.
#ifndef ORBELIN_RUNTIME_MANAGER_BMP_READER_H
#define ORBELIN_RUNTIME_MANAGER_BMP_READER_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pqmgr {

struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height, rows packed
    bool hasAlpha = false;         // transparent pixels carry the top bit
    std::string error;             // empty on success
};

// A picture that failed to read, with why.
DecodedPicture PictureError(const char* why);

// sideLimit bounds each side; a larger picture is refused as damaged would be.
DecodedPicture ReadBmp(std::span<const uint8_t> bytes, int32_t sideLimit);

}  // namespace pqmgr

#endif
