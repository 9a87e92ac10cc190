// Pictures of the formats Windows Imaging Component decodes (PNG, JPEG,
// GIF, TIFF and the others it has codecs for), read from memory into the
// manager's 32-bit pixels.
#ifndef ORBELIN_RUNTIME_MANAGER_WIC_READER_WIN_H
#define ORBELIN_RUNTIME_MANAGER_WIC_READER_WIN_H

#include <cstdint>
#include <span>

#include "manager/bmp_reader.h"

namespace pqmgr {

// Pixels whose alpha is below half come out with the top bit set and
// hasAlpha true; the others carry 0x00RRGGBB.
DecodedPicture ReadWithWic(std::span<const uint8_t> bytes, int32_t sideLimit);

}  // namespace pqmgr

#endif
