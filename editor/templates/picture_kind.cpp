/*
 * Recognises picture formats by signature and words the message for a picture that cannot be
 * shown. The checks run in order and the first match wins; each one allows for a short head, so an
 * empty one simply matches nothing. The message then depends on whether a format was named.
 */
#include "editor/templates/picture_kind.h"

#include <cstdint>

namespace templates {
namespace {

// Returns 0 when fewer than four bytes are left, which equals neither value compared below. The
// cast through uint8_t stops bytes from 0x80 up being sign-extended: D7 CD C6 9A gives 0x9AC6CDD7.
uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    if (bytes.size() < at + 4) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

}  // namespace

std::string_view UndecodablePictureFormat(std::string_view head) {
    if (head.substr(0, 4) == "8BPS") return "PSD";
    // Manufacturer 10, a known version, run-length encoding 1, and 1 to 8
    // bits per plane.
    if (head.size() >= 4 && head[0] == 0x0A && (head[1] <= 5 && head[1] != 1) && head[2] == 1 &&
        (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8)) {
        return "PCX";
    }
    if (LittleEndian32(head, 0) == 0x9AC6CDD7) return "Windows metafile";  // with its placement header
    // A memory (1) or disk (2) metafile whose header is 9 words long.
    if (head.size() >= 6 && (head[0] == 1 || head[0] == 2) && head[1] == 0 && head[2] == 9 && head[3] == 0 &&
        head[5] == 3) {
        return "Windows metafile";
    }
    // The signature fills offsets 40 to 43, hence at least 44 bytes.
    if (LittleEndian32(head, 0) == 1 && head.size() >= 44 && head.substr(40, 4) == " EMF") return "enhanced metafile";
    return {};
}

std::string UnreadablePictureMessage(std::string_view file, std::string_view head) {
    std::string message = "Cannot show the picture \"";
    message.append(file).append("\": ");
    const std::string_view format = UndecodablePictureFormat(head);
    if (format.empty()) {
        message.append("it is not in a picture format this system reads");
    } else {
        message.append("this system has no decoder for ").append(format).append(" pictures");
    }
    message.append(" (BMP, PNG, JPEG, GIF, TIFF and icons can be shown).");
    return message;
}

}  // namespace templates
