// The code lists of MPEG-1 video and the table builder.
#include "mpeg/vlc.h"

#include <cassert>
#include <cstring>
#include <map>

namespace pqmpeg {

namespace {

// The longest code has 11 bits, the primary width VlcTables gives this list, so its table needs no
// sub-tables and one lookup decides every code. The increments run from 1 to 33, and the two
// negative values mark codes that are not increments. An increment of 34 is the escape followed by
// "1": 33 + 1.
constexpr VlcCode kAddressIncrement[] = {
    {"1", 1},
    {"011", 2},
    {"010", 3},
    {"0011", 4},
    {"0010", 5},
    {"00011", 6},
    {"00010", 7},
    {"0000111", 8},
    {"0000110", 9},
    {"00001011", 10},
    {"00001010", 11},
    {"00001001", 12},
    {"00001000", 13},
    {"00000111", 14},
    {"00000110", 15},
    {"0000010111", 16},
    {"0000010110", 17},
    {"0000010101", 18},
    {"0000010100", 19},
    {"0000010011", 20},
    {"0000010010", 21},
    {"00000100011", 22},
    {"00000100010", 23},
    {"00000100001", 24},
    {"00000100000", 25},
    {"00000011111", 26},
    {"00000011110", 27},
    {"00000011101", 28},
    {"00000011100", 29},
    {"00000011011", 30},
    {"00000011010", 31},
    {"00000011001", 32},
    {"00000011000", 33},
    {"00000001111", kMbaStuffing},
    {"00000001000", kMbaEscape},
};

// "00" starts neither code, so those two bits decode to kVlcInvalid.
constexpr VlcCode kMacroblockTypeI[] = {
    {"1", kMbIntra},
    {"01", kMbIntra | kMbQuant},
};

// The values are MacroblockFlags joined by or: "00010" gives 2 | 8 | 1 = 11. No code is longer
// than 6 bits, the primary width of this table, and six zero bits start no code.
constexpr VlcCode kMacroblockTypeP[] = {
    {"1", kMbForward | kMbPattern},
    {"01", kMbPattern},
    {"001", kMbForward},
    {"00011", kMbIntra},
    {"00010", kMbForward | kMbPattern | kMbQuant},
    {"00001", kMbPattern | kMbQuant},
    {"000001", kMbIntra | kMbQuant},
};

// The intra codes carry no direction and no pattern flag. "00010" sets everything else: 2 | 4 | 8
// | 1 = 15.
constexpr VlcCode kMacroblockTypeB[] = {
    {"10", kMbForward | kMbBackward},
    {"11", kMbForward | kMbBackward | kMbPattern},
    {"010", kMbBackward},
    {"011", kMbBackward | kMbPattern},
    {"0010", kMbForward},
    {"0011", kMbForward | kMbPattern},
    {"00011", kMbIntra},
    {"00010", kMbForward | kMbBackward | kMbPattern | kMbQuant},
    {"000011", kMbForward | kMbPattern | kMbQuant},
    {"000010", kMbBackward | kMbPattern | kMbQuant},
    {"000001", kMbIntra | kMbQuant},
};

// Each value from 1 to 63 appears once. In MPEG-1 it is a six-bit mask of the coded blocks, so 60
// (32 + 16 + 8 + 4) means the four luminance blocks and 3 the two colour blocks. Zero has no code
// here: a macroblock without coded blocks says so by a type that lacks kMbPattern.
constexpr VlcCode kBlockPattern[] = {
    {"111", 60},       {"1101", 4},       {"1100", 8},       {"1011", 16},      {"1010", 32},
    {"10011", 12},     {"10010", 48},     {"10001", 20},     {"10000", 40},     {"01111", 28},
    {"01110", 44},     {"01101", 52},     {"01100", 56},     {"01011", 1},      {"01010", 61},
    {"01001", 2},      {"01000", 62},     {"001111", 24},    {"001110", 36},    {"001101", 3},
    {"001100", 63},    {"0010111", 5},    {"0010110", 9},    {"0010101", 17},   {"0010100", 33},
    {"0010011", 6},    {"0010010", 10},   {"0010001", 18},   {"0010000", 34},   {"00011111", 7},
    {"00011110", 11},  {"00011101", 19},  {"00011100", 35},  {"00011011", 13},  {"00011010", 49},
    {"00011001", 21},  {"00011000", 41},  {"00010111", 14},  {"00010110", 50},  {"00010101", 22},
    {"00010100", 42},  {"00010011", 15},  {"00010010", 51},  {"00010001", 23},  {"00010000", 43},
    {"00001111", 25},  {"00001110", 37},  {"00001101", 26},  {"00001100", 38},  {"00001011", 29},
    {"00001010", 45},  {"00001001", 53},  {"00001000", 57},  {"00000111", 30},  {"00000110", 46},
    {"00000101", 54},  {"00000100", 58},  {"000000111", 31}, {"000000110", 47}, {"000000101", 55},
    {"000000100", 59}, {"000000011", 27}, {"000000010", 39},
};

// The last bit of every code but "1" is the sign: "0010" is 2 and "0011" is -2. As -2 and -3 are
// real values in this list, a caller can tell a failed read only by kVlcInvalid, which lies far
// below -16.
constexpr VlcCode kMotion[] = {
    {"00000011001", -16},
    {"00000011011", -15},
    {"00000011101", -14},
    {"00000011111", -13},
    {"00000100001", -12},
    {"00000100011", -11},
    {"0000010011", -10},
    {"0000010101", -9},
    {"0000010111", -8},
    {"00000111", -7},
    {"00001001", -6},
    {"00001011", -5},
    {"0000111", -4},
    {"00011", -3},
    {"0011", -2},
    {"011", -1},
    {"1", 0},
    {"010", 1},
    {"0010", 2},
    {"00010", 3},
    {"0000110", 4},
    {"00001010", 5},
    {"00001000", 6},
    {"00000110", 7},
    {"0000010110", 8},
    {"0000010100", 9},
    {"0000010010", 10},
    {"00000100010", 11},
    {"00000100000", 12},
    {"00000011110", 13},
    {"00000011100", 14},
    {"00000011010", 15},
    {"00000011000", 16},
};

// In MPEG-1 the value is the number of bits of the DC difference that follow the code, and 0 means
// no difference. Seven ones start no code.
constexpr VlcCode kDcSizeLuma[] = {
    {"100", 0},  {"00", 1},    {"01", 2},     {"101", 3},     {"110", 4},
    {"1110", 5}, {"11110", 6}, {"111110", 7}, {"1111110", 8},
};

// The same sizes as for luminance under other codes, up to 8 bits long, which is why this table
// gets a primary width of 8 and the luminance table 7.
constexpr VlcCode kDcSizeChroma[] = {
    {"00", 0},    {"01", 1},     {"10", 2},      {"110", 3},      {"1110", 4},
    {"11110", 5}, {"111110", 6}, {"1111110", 7}, {"11111110", 8},
};

// Every coefficient code but the two that differ between the first and the
// later coefficients of a block.
#define PQMPEG_DCT_COMMON_CODES                                                                              \
    {"011", DctRunLevel(1, 1)}, {"0100", DctRunLevel(0, 2)}, {"0101", DctRunLevel(2, 1)},                    \
        {"00101", DctRunLevel(0, 3)}, {"00111", DctRunLevel(3, 1)}, {"00110", DctRunLevel(4, 1)},            \
        {"000110", DctRunLevel(1, 2)}, {"000111", DctRunLevel(5, 1)}, {"000101", DctRunLevel(6, 1)},         \
        {"000100", DctRunLevel(7, 1)}, {"0000110", DctRunLevel(0, 4)}, {"0000100", DctRunLevel(2, 2)},       \
        {"0000111", DctRunLevel(8, 1)}, {"0000101", DctRunLevel(9, 1)}, {"000001", kDctEscape},              \
        {"00100110", DctRunLevel(0, 5)}, {"00100001", DctRunLevel(0, 6)}, {"00100101", DctRunLevel(1, 3)},   \
        {"00100100", DctRunLevel(3, 2)}, {"00100111", DctRunLevel(10, 1)}, {"00100011", DctRunLevel(11, 1)}, \
        {"00100010", DctRunLevel(12, 1)}, {"00100000", DctRunLevel(13, 1)},                                  \
        {"0000001010", DctRunLevel(0, 7)}, {"0000001100", DctRunLevel(1, 4)},                                \
        {"0000001011", DctRunLevel(2, 3)}, {"0000001111", DctRunLevel(4, 2)},                                \
        {"0000001001", DctRunLevel(5, 2)}, {"0000001110", DctRunLevel(14, 1)},                               \
        {"0000001101", DctRunLevel(15, 1)}, {"0000001000", DctRunLevel(16, 1)},                              \
        {"000000011101", DctRunLevel(0, 8)}, {"000000011000", DctRunLevel(0, 9)},                            \
        {"000000010011", DctRunLevel(0, 10)}, {"000000010000", DctRunLevel(0, 11)},                          \
        {"000000011011", DctRunLevel(1, 5)}, {"000000010100", DctRunLevel(2, 4)},                            \
        {"000000011100", DctRunLevel(3, 3)}, {"000000010010", DctRunLevel(4, 3)},                            \
        {"000000011110", DctRunLevel(6, 2)}, {"000000010101", DctRunLevel(7, 2)},                            \
        {"000000010001", DctRunLevel(8, 2)}, {"000000011111", DctRunLevel(17, 1)},                           \
        {"000000011010", DctRunLevel(18, 1)}, {"000000011001", DctRunLevel(19, 1)},                          \
        {"000000010111", DctRunLevel(20, 1)}, {"000000010110", DctRunLevel(21, 1)},                          \
        {"0000000011010", DctRunLevel(0, 12)}, {"0000000011001", DctRunLevel(0, 13)},                        \
        {"0000000011000", DctRunLevel(0, 14)}, {"0000000010111", DctRunLevel(0, 15)},                        \
        {"0000000010110", DctRunLevel(1, 6)}, {"0000000010101", DctRunLevel(1, 7)},                          \
        {"0000000010100", DctRunLevel(2, 5)}, {"0000000010011", DctRunLevel(3, 4)},                          \
        {"0000000010010", DctRunLevel(5, 3)}, {"0000000010001", DctRunLevel(9, 2)},                          \
        {"0000000010000", DctRunLevel(10, 2)}, {"0000000011111", DctRunLevel(22, 1)},                        \
        {"0000000011110", DctRunLevel(23, 1)}, {"0000000011101", DctRunLevel(24, 1)},                        \
        {"0000000011100", DctRunLevel(25, 1)}, {"0000000011011", DctRunLevel(26, 1)},                        \
        {"00000000011111", DctRunLevel(0, 16)}, {"00000000011110", DctRunLevel(0, 17)},                      \
        {"00000000011101", DctRunLevel(0, 18)}, {"00000000011100", DctRunLevel(0, 19)},                      \
        {"00000000011011", DctRunLevel(0, 20)}, {"00000000011010", DctRunLevel(0, 21)},                      \
        {"00000000011001", DctRunLevel(0, 22)}, {"00000000011000", DctRunLevel(0, 23)},                      \
        {"00000000010111", DctRunLevel(0, 24)}, {"00000000010110", DctRunLevel(0, 25)},                      \
        {"00000000010101", DctRunLevel(0, 26)}, {"00000000010100", DctRunLevel(0, 27)},                      \
        {"00000000010011", DctRunLevel(0, 28)}, {"00000000010010", DctRunLevel(0, 29)},                      \
        {"00000000010001", DctRunLevel(0, 30)}, {"00000000010000", DctRunLevel(0, 31)},                      \
        {"000000000011000", DctRunLevel(0, 32)}, {"000000000010111", DctRunLevel(0, 33)},                    \
        {"000000000010110", DctRunLevel(0, 34)}, {"000000000010101", DctRunLevel(0, 35)},                    \
        {"000000000010100", DctRunLevel(0, 36)}, {"000000000010011", DctRunLevel(0, 37)},                    \
        {"000000000010010", DctRunLevel(0, 38)}, {"000000000010001", DctRunLevel(0, 39)},                    \
        {"000000000010000", DctRunLevel(0, 40)}, {"000000000011111", DctRunLevel(1, 8)},                     \
        {"000000000011110", DctRunLevel(1, 9)}, {"000000000011101", DctRunLevel(1, 10)},                     \
        {"000000000011100", DctRunLevel(1, 11)}, {"000000000011011", DctRunLevel(1, 12)},                    \
        {"000000000011010", DctRunLevel(1, 13)}, {"000000000011001", DctRunLevel(1, 14)},                    \
        {"0000000000010011", DctRunLevel(1, 15)}, {"0000000000010010", DctRunLevel(1, 16)},                  \
        {"0000000000010001", DctRunLevel(1, 17)}, {"0000000000010000", DctRunLevel(1, 18)},                  \
        {"0000000000010100", DctRunLevel(6, 3)}, {"0000000000011010", DctRunLevel(11, 2)},                   \
        {"0000000000011001", DctRunLevel(12, 2)}, {"0000000000011000", DctRunLevel(13, 2)},                  \
        {"0000000000010111", DctRunLevel(14, 2)}, {"0000000000010110", DctRunLevel(15, 2)},                  \
        {"0000000000010101", DctRunLevel(16, 2)}, {"0000000000011111", DctRunLevel(27, 1)},                  \
        {"0000000000011110", DctRunLevel(28, 1)}, {"0000000000011101", DctRunLevel(29, 1)},                  \
        {"0000000000011100", DctRunLevel(30, 1)}, {                                                          \
        "0000000000011011", DctRunLevel(31, 1)                                                               \
    }

// "1" can be a whole code here because this list has neither "10" nor "11". Adding the
// end-of-block code would break the prefix rule the table builder depends on.
constexpr VlcCode kDctFirst[] = {{"1", DctRunLevel(0, 1)}, PQMPEG_DCT_COMMON_CODES};
// Kept apart from the first-coefficient list because "1" is a prefix of both "10" and "11". The
// rest is shared, and its largest value, run 31 with level 1, is 31 * 256 + 1 = 7937, well inside
// int16_t.
constexpr VlcCode kDctNext[] = {{"10", kDctEndOfBlock}, {"11", DctRunLevel(0, 1)}, PQMPEG_DCT_COMMON_CODES};

#undef PQMPEG_DCT_COMMON_CODES

// Reads the characters as a binary number, highest bit first. Leading zeros vanish, so "011" and
// "0011" both give 3, and callers must keep the string length beside the result. The longest code
// in these lists has 16 bits, which fits easily.
uint32_t CodeBits(const VlcCode& code) {
    uint32_t bits = 0;
    for (const char* c = code.bits; *c != '\0'; ++c) bits = bits << 1 | (*c == '1' ? 1u : 0u);
    return bits;
}

}  // namespace

// The returned spans view constant arrays with static storage, so they stay valid for the whole
// run and nobody owns or frees them.
std::span<const VlcCode> AddressIncrementCodes() {
    return kAddressIncrement;
}
// Each value other than 1 and 2 gets the B list, with no error for a number that is no picture
// type.
std::span<const VlcCode> MacroblockTypeCodes(int pictureType) {
    if (pictureType == 1) return kMacroblockTypeI;
    if (pictureType == 2) return kMacroblockTypeP;
    return kMacroblockTypeB;
}
std::span<const VlcCode> BlockPatternCodes() {
    return kBlockPattern;
}
std::span<const VlcCode> MotionCodes() {
    return kMotion;
}
// The choice matters because the same bits are valid in both lists: "00" means size 1 for
// luminance and size 0 for chrominance.
std::span<const VlcCode> DcSizeCodes(bool luma) {
    if (luma) return kDcSizeLuma;
    return kDcSizeChroma;
}
std::span<const VlcCode> DctFirstCodes() {
    return kDctFirst;
}
std::span<const VlcCode> DctNextCodes() {
    return kDctNext;
}

// Builds the table in three steps: measure the long codes, append one sub-table for each of their
// prefixes, then write every code into all the slots its bits can select. Slots left at length 0
// are what Decode reports as kVlcInvalid. The codes must be prefix-free, and the total number of
// entries must keep each sub-table's start within int16_t. The coefficient lists with 9 primary
// bits need 512 + 168 = 680 entries.
VlcTable::VlcTable(std::span<const VlcCode> codes, int primaryBits)
    : primaryBits_(primaryBits), entries_(size_t{1} << primaryBits, Entry{kVlcInvalid, 0}) {
    // The longest code under each primary prefix decides the size of its
    // sub-table.
    std::map<uint32_t, int> subBits;
    for (const VlcCode& code : codes) {
        const int length = static_cast<int>(std::strlen(code.bits));
        if (length <= primaryBits) continue;
        // Keeps the first primaryBits bits of the code. For "0000001010" with 9 primary bits that
        // is 10 >> 1 = 5.
        const uint32_t prefix = CodeBits(code) >> (length - primaryBits);
        // A prefix seen for the first time starts at 0, so its first code always sets the width.
        int& bits = subBits[prefix];
        if (length - primaryBits > bits) bits = length - primaryBits;
    }
    for (const auto& [prefix, bits] : subBits) {
        // The current size is the index where the sub-table will begin, so it must be read before
        // the resize below. With the coefficient lists, prefix 0 links to entry 512 and its 7 bits
        // take 128 entries, which puts prefix 1 at 640.
        entries_[prefix] =
            Entry{static_cast<int16_t>(entries_.size()), static_cast<uint8_t>(kLinkBit | bits)};
        entries_.resize(entries_.size() + (size_t{1} << bits), Entry{kVlcInvalid, 0});
    }
    for (const VlcCode& code : codes) {
        // This pass needs all links in place, since a long code finds its sub-table through them.
        const int length = static_cast<int>(std::strlen(code.bits));
        const uint32_t bits = CodeBits(code);
        size_t first;
        int freeBits;
        int consumed;
        if (length <= primaryBits) {
            // Bits after a short code may be anything, so the code owns every slot that starts
            // with it. "01" in the 7-bit luminance table has 5 free bits and fills slots 32 to 63.
            freeBits = primaryBits - length;
            first = size_t{bits} << freeBits;
            consumed = length;
        } else {
            const Entry link = entries_[bits >> (length - primaryBits)];
            // Removes the link flag, leaving the index width of the sub-table.
            const int tableBits = link.length & ~kLinkBit;
            // Decode has already skipped the primary bits when it reads a sub-table, so only the
            // remaining length is stored.
            consumed = length - primaryBits;
            freeBits = tableBits - consumed;
            // Drops the prefix bits. "00000000011111" leaves 5 bits, 31, in a 7-bit sub-table at
            // 512, so it starts at 512 + (31 << 2) = 636 and fills 636 to 639.
            const uint32_t rest = bits & ((1u << consumed) - 1);
            first = static_cast<size_t>(link.value) + (size_t{rest} << freeBits);
        }
        for (size_t i = 0; i < (size_t{1} << freeBits); ++i) {
            // A link has a non-zero length too, so this also catches a short code that begins a
            // longer one.
            assert(entries_[first + i].length == 0);  // a code list is prefix-free
            entries_[first + i] = Entry{code.value, static_cast<uint8_t>(consumed)};
        }
    }
}

const VlcTables& Tables() {
    // Built at the first call, and the language makes that safe when several threads arrive
    // together. Later calls return the same object, which lives until the program ends.
    static const VlcTables tables;
    return tables;
}

}  // namespace pqmpeg
