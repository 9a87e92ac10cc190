// Start codes and the sequence and picture headers.
#include "mpeg/syntax.h"

#include <cstring>

#include "mpeg/bit_reader.h"
#include "mpeg/block.h"

namespace pqmpeg {

// Finds start codes and turns header bits into checked structs. The search jumps from one byte of
// value 1 to the next and looks back for two zeros; it begins at from + 2, so it never looks
// before from. The parsers read fields in stream order and test for overrun after the last read.
// The decoder relies on their checks: f codes of 1 to 7 where used, picture types 1 to 4, and
// matrix weights above 0.
size_t FindStartCode(std::span<const uint8_t> bytes, size_t from) {
    const uint8_t* const data = bytes.data();
    const size_t size = bytes.size();
    size_t i = from + 2;
    while (i < size) {
        const void* one = std::memchr(data + i, 1, size - i);
        if (one == nullptr) break;
        i = static_cast<size_t>(static_cast<const uint8_t*>(one) - data);
        if (data[i - 1] == 0 && data[i - 2] == 0) return i - 2;
        ++i;
    }
    return size;
}

int32_t RateNumerator(int rateCode) {
    // Index 0 only fills the place of the unused code. Whole rates are multiplied by 1001, as 25 *
    // 1001 = 25025.
    constexpr int32_t kNumerators[] = {0, 24000, 24024, 25025, 30000, 30030, 50050, 60000, 60060};
    return rateCode >= 1 && rateCode <= 8 ? kNumerators[rateCode] : 0;
}

std::optional<SequenceHeader> ParseSequenceHeader(std::span<const uint8_t> bytes) {
    BitReader reader(bytes);
    SequenceHeader header;
    header.width = static_cast<int>(reader.Read(12));
    header.height = static_cast<int>(reader.Read(12));
    reader.Skip(4);  // pixel aspect ratio
    header.rateCode = static_cast<int>(reader.Read(4));
    reader.Skip(18 + 1 + 10 + 1);  // bit rate, marker, buffer size, constrained parameters
    // These stay in force when the stream's load flag is 0.
    header.intraMatrix = kDefaultIntraMatrix;
    header.nonIntraMatrix = kDefaultNonIntraMatrix;
    // Loaded matrices come in scan order; a weight of 0 would make every
    // coefficient of its position vanish and is refused.
    auto loadMatrix = [&](std::array<uint8_t, 64>& matrix) {
        for (int i = 0; i < 64; ++i)
            matrix[kZigzag[static_cast<size_t>(i)]] = static_cast<uint8_t>(reader.Read(8));
        for (uint8_t weight : matrix)
            if (weight == 0) return false;
        return true;
    };
    // Each flag sits directly before its matrix, so the intra matrix must be consumed before the
    // second flag is read.
    if (reader.ReadFlag() && !loadMatrix(header.intraMatrix)) return std::nullopt;
    if (reader.ReadFlag() && !loadMatrix(header.nonIntraMatrix)) return std::nullopt;
    if (reader.Overrun()) return std::nullopt;
    if (header.width < 1 || header.height < 1 || header.width > kMaxPictureSide ||
        header.height > kMaxPictureSide)
        return std::nullopt;
    if (RateNumerator(header.rateCode) == 0) return std::nullopt;
    return header;
}

std::optional<PictureHeader> ParsePictureHeader(std::span<const uint8_t> bytes) {
    BitReader reader(bytes);
    PictureHeader header;
    header.temporalReference = static_cast<int>(reader.Read(10));
    header.type = static_cast<int>(reader.Read(3));
    reader.Skip(16);  // buffer delay
    if (header.type == kPredictedPicture || header.type == kBidirectionalPicture) {
        header.fullPelForward = reader.ReadFlag();
        header.forwardFCode = static_cast<int>(reader.Read(3));
        // The vector decoder shifts by the f code minus 1, so 0 must not get through.
        if (header.forwardFCode == 0) return std::nullopt;
    }
    if (header.type == kBidirectionalPicture) {
        header.fullPelBackward = reader.ReadFlag();
        header.backwardFCode = static_cast<int>(reader.Read(3));
        if (header.backwardFCode == 0) return std::nullopt;
    }
    // The slice decoder indexes its macroblock type tables with the type minus 1.
    if (reader.Overrun() || header.type < kIntraPicture || header.type > kDcPicture) return std::nullopt;
    return header;
}

}  // namespace pqmpeg
