// The variable-length codes of MPEG-1 video and their decoding tables.
//
// Each code list is the one source of its codes: the decoder builds its
// lookup tables from it, and the test encoder writes its codes from it, so
// the two can never disagree about a code.
#ifndef ORBELIN_RUNTIME_MPEG_VLC_H
#define ORBELIN_RUNTIME_MPEG_VLC_H

#include <cstdint>
#include <span>
#include <vector>

#include "mpeg/bit_reader.h"

namespace pqmpeg {

// One code: its bits written as '0' and '1' characters, and what it means.
struct VlcCode {
    const char* bits;
    int16_t value;
};

// Values of the codes that are not plain numbers.
constexpr int16_t kVlcInvalid = -1000;  // outside every list's values (motion codes run from -16)
constexpr int16_t kMbaStuffing = -2;
constexpr int16_t kMbaEscape = -3;  // adds 33 to the increment that follows
constexpr int16_t kDctEndOfBlock = -2;
constexpr int16_t kDctEscape = -3;

// A coefficient code's value: run << 8 | level (the sign bit follows the code).
constexpr int16_t DctRunLevel(int run, int level) {
    return static_cast<int16_t>(run << 8 | level);
}

// Macroblock type bits, the value of the macroblock type codes.
enum MacroblockFlags : int16_t {
    kMbQuant = 1,
    kMbForward = 2,
    kMbBackward = 4,
    kMbPattern = 8,
    kMbIntra = 16,
};

std::span<const VlcCode> AddressIncrementCodes();
std::span<const VlcCode> MacroblockTypeCodes(int pictureType);  // 1 I, 2 P, 3 B
std::span<const VlcCode> BlockPatternCodes();
std::span<const VlcCode> MotionCodes();  // -16 to 16, sign included
std::span<const VlcCode> DcSizeCodes(bool luma);
// The coefficient codes without their sign bit. The first coefficient of a
// non-intra block reads "1" as run 0, level 1 where later ones read "11",
// as "10" ends a block there.
std::span<const VlcCode> DctFirstCodes();
std::span<const VlcCode> DctNextCodes();

// A two-level lookup table over one code list.
class VlcTable {
public:
    VlcTable(std::span<const VlcCode> codes, int primaryBits);

    // Consumes one code and returns its value, or kVlcInvalid (consuming
    // nothing) when the bits start no code of the list.
    int Decode(BitReader& reader) const {
        Entry e = entries_[reader.Peek(primaryBits_)];
        if (e.length & kLinkBit) {
            reader.Skip(primaryBits_);
            e = entries_[static_cast<size_t>(e.value) + reader.Peek(e.length & ~kLinkBit)];
            if (e.length == 0)
                return kVlcInvalid;  // the primary bits stay consumed: the caller gives up anyway
        } else if (e.length == 0) {
            return kVlcInvalid;
        }
        reader.Skip(e.length);
        return e.value;
    }

private:
    static constexpr uint8_t kLinkBit = 0x80;
    struct Entry {
        int16_t value;   // the code's value, or the first entry of a sub-table
        uint8_t length;  // bits to consume (0: no code), or kLinkBit | sub-table bits
    };
    int primaryBits_;
    std::vector<Entry> entries_;
};

// The shared tables, built once.
struct VlcTables {
    VlcTable addressIncrement{AddressIncrementCodes(), 11};
    VlcTable macroblockType[3] = {
        {MacroblockTypeCodes(1), 2}, {MacroblockTypeCodes(2), 6}, {MacroblockTypeCodes(3), 6}};
    VlcTable blockPattern{BlockPatternCodes(), 9};
    VlcTable motion{MotionCodes(), 11};
    VlcTable dcSizeLuma{DcSizeCodes(true), 7};
    VlcTable dcSizeChroma{DcSizeCodes(false), 8};
    VlcTable dctFirst{DctFirstCodes(), 9};
    VlcTable dctNext{DctNextCodes(), 9};
};
const VlcTables& Tables();

}  // namespace pqmpeg

#endif
