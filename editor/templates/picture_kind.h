// Pictures the wizard cannot show. The system's imaging codecs read BMP,
// PNG, JPEG, GIF, TIFF and icons; templates may still name PCX, PSD or
// metafile pictures, which are told apart by their first bytes so that the
// author learns which format to convert rather than seeing an empty image.
#ifndef ORBELIN_EDITOR_TEMPLATES_PICTURE_KIND_H
#define ORBELIN_EDITOR_TEMPLATES_PICTURE_KIND_H

#include <string>
#include <string_view>

namespace templates {

// The name of a format without a decoder here ("PCX", "PSD", "Windows
// metafile", "enhanced metafile") from the file's first bytes, or an empty
// text when the bytes are none of them.
std::string_view UndecodablePictureFormat(std::string_view head);

// The message for a picture file that exists but cannot be shown; head is
// its first bytes (64 are enough).
std::string UnreadablePictureMessage(std::string_view file, std::string_view head);

}  // namespace templates

#endif
