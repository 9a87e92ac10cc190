// The headers of an MPEG-1 video stream: start codes, the sequence header
// and the picture header.
#ifndef ORBELIN_RUNTIME_MPEG_SYNTAX_H
#define ORBELIN_RUNTIME_MPEG_SYNTAX_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pqmpeg {

// The byte after the 00 00 01 prefix of a start code.
enum StartCode : uint8_t {
    kPictureStart = 0x00,
    kFirstSlice = 0x01,
    kLastSlice = 0xAF,
    kUserData = 0xB2,
    kSequenceHeaderCode = 0xB3,
    kExtensionStart = 0xB5,
    kSequenceEnd = 0xB7,
    kGroupStart = 0xB8,
};

// The offset of the next 00 00 01 prefix at or after from, or bytes.size().
size_t FindStartCode(std::span<const uint8_t> bytes, size_t from);

// The largest picture we decode: enough for any MPEG-1 stream meant for a
// screen, small enough that a damaged header cannot ask for gigabytes.
constexpr int kMaxPictureSide = 4095;

struct SequenceHeader {
    int width = 0;
    int height = 0;
    int rateCode = 0;                          // 1 to 8
    std::array<uint8_t, 64> intraMatrix{};     // in block order
    std::array<uint8_t, 64> nonIntraMatrix{};  // in block order

    int MacroblocksWide() const { return (width + 15) / 16; }
    int MacroblocksHigh() const { return (height + 15) / 16; }
};

// Frames per 1001 seconds for a picture rate code (30000 for 29.97 frames
// per second), or 0 for a code that names no rate.
int32_t RateNumerator(int rateCode);

// The sequence header from the bytes after its start code; nothing when it
// is cut short or names a size or rate we cannot show.
std::optional<SequenceHeader> ParseSequenceHeader(std::span<const uint8_t> bytes);

enum PictureType { kIntraPicture = 1, kPredictedPicture = 2, kBidirectionalPicture = 3, kDcPicture = 4 };

struct PictureHeader {
    int temporalReference = 0;
    int type = 0;
    bool fullPelForward = false;
    int forwardFCode = 0;  // 1 to 7 where used
    bool fullPelBackward = false;
    int backwardFCode = 0;
};

// The picture header from the bytes after its start code; nothing when it
// is cut short or its codes are out of range.
std::optional<PictureHeader> ParsePictureHeader(std::span<const uint8_t> bytes);

}  // namespace pqmpeg

#endif
