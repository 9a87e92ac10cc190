// PNG: signature, IHDR, IDAT (each row prefixed with filter type 0,
// deflated by zlib), IEND; big-endian lengths and a CRC over type and data.
#include "ui/harness/png_writer.h"

#include <zlib.h>

#include <array>

namespace ui::harness {
namespace {

// Shifts rather than a memory copy, so the byte order does not depend on the machine: 3 becomes 0,
// 0, 0, 3.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The length counts the data alone, while the CRC starts at typeStart and takes in the type. The
// array has five elements for the literal's closing zero, which is not written. An empty chunk is
// still 12 bytes.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, Crc32(std::span<const uint8_t>(out).subspan(typeStart)));
}

}  // namespace

// The value is inverted on entry and again on return, so a result can be passed back as crc to go
// on: Crc32(b, Crc32(a)) equals the CRC of a followed by b.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // One step for each bit, lowest first, with the polynomial in its reflected form.
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgb) {
    if (width <= 0 || height <= 0) return {};
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Guards the subspan calls below, which rely on every row being there in full.
    if (rgb.size() != rowBytes * static_cast<size_t>(height)) return {};

    std::vector<uint8_t> raw;
    // One filter byte a row: 3 by 2 pixels take (9 + 1) * 2 = 20 bytes.
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const auto row = rgb.subspan(static_cast<size_t>(y) * rowBytes, rowBytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // Goes in as the room available and comes back as the bytes used, hence the resize after
    // compressing.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) !=
        Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian32(header, static_cast<uint32_t>(width));
    PutBigEndian32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

base::Status WritePngFile(base::FileSystem& fs, const std::string& path, int width, int height,
                          std::span<const uint8_t> rgb) {
    const std::vector<uint8_t> png = EncodePng(width, height, rgb);
    // EncodePng reports every failure as an empty result, so nothing reaches the disk in that
    // case.
    if (png.empty()) return base::Status::Error(path + ": no picture of that size in those pixels");
    return base::SaveReplacing(fs, path, png);
}

bool WritePngFile(const std::string& path, int width, int height, std::span<const uint8_t> rgb) {
    return WritePngFile(base::RealFileSystem(), path, width, height, rgb).IsOk();
}

}  // namespace ui::harness
