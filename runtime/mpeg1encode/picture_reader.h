// Reads an input picture (JPEG or any format Windows Imaging Component
// decodes) into RGB pixels.
#ifndef ORBELIN_RUNTIME_MPEG1ENCODE_PICTURE_READER_H
#define ORBELIN_RUNTIME_MPEG1ENCODE_PICTURE_READER_H

#include <string>

#include "base/status.h"
#include "runtime/mpeg1encode/still_encoder.h"

namespace mpeg1encode {

base::Result<RgbPicture> ReadPicture(const std::string& path);

}  // namespace mpeg1encode

#endif
