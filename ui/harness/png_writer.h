// A small PNG encoder for screenshots: 8-bit RGB, no interlace, one zlib
// stream in one IDAT chunk. Enough for people to look at what a test saw.
#ifndef ORBELIN_UI_HARNESS_PNG_WRITER_H
#define ORBELIN_UI_HARNESS_PNG_WRITER_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ui::harness {

// rgb holds width * height pixels, 3 bytes each (red, green, blue), rows
// from the top. Empty on a size of 0 or a buffer that does not match.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgb);

// Writes the PNG to a sibling temporary file and moves it over path; false
// (and no file changed) on any failure.
bool WritePngFile(const std::string& path, int width, int height, std::span<const uint8_t> rgb);

// The CRC-32 of PNG chunks (the zlib polynomial).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace ui::harness

#endif
