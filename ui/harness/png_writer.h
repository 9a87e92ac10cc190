// A small PNG encoder for screenshots: 8-bit RGB, no interlace, one zlib
// stream in one IDAT chunk. Enough for people to look at what a test saw.
#ifndef ORBELIN_UI_HARNESS_PNG_WRITER_H
#define ORBELIN_UI_HARNESS_PNG_WRITER_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"

namespace ui::harness {

// rgb holds width * height pixels, 3 bytes each (red, green, blue), rows
// from the top. Empty on a size of 0 or a buffer that does not match.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgb);

// Replaces the file at path with the PNG, whole, through
// base::SaveReplacing; on any failure no file is changed.
base::Status WritePngFile(base::FileSystem& fs, const std::string& path, int width, int height,
                          std::span<const uint8_t> rgb);
// The same on the machine's own disk.
bool WritePngFile(const std::string& path, int width, int height, std::span<const uint8_t> rgb);

// The CRC-32 of PNG chunks (the zlib polynomial).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace ui::harness

#endif
