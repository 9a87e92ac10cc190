/*
 * Checks the block-level pieces of the MPEG decoder against independent answers. The inverse DCT
 * is compared with a double-precision one computed from the definition, and the DC short cuts are
 * compared byte for byte with the full transform. Dequantisation and the zig-zag scan are held to
 * worked values. The code lists are written out as bits and read back through the tables by a
 * BitReader, whose own behaviour at the end of its data is tested last. Each test builds its own
 * input, so none depends on another having run.
 */
#include "mpeg/block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "mpeg/bit_reader.h"
#include "mpeg/vlc.h"

namespace pqmpeg {
namespace {

// The transform in double precision, straight from its definition.
void ReferenceIdct(const int16_t in[64], double out[64]) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    // The DC term's two factors give 0.5 / 4 = 1/8, so a lone DC coefficient of 80
                    // makes every sample 10. Nothing is rounded here; the caller does that.
                    const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
                    const double cv = v == 0 ? std::sqrt(0.5) : 1.0;
                    sum += cu * cv / 4 * in[v * 8 + u] * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                           std::cos((2 * y + 1) * v * std::numbers::pi / 16);
                }
            out[y * 8 + x] = sum;
        }
}

// The accuracy test for inverse DCTs of video decoders: blocks of random
// samples in a range are transformed forward exactly, rounded and clamped
// to 12 bits, and the inverse under test is compared with the exact
// inverse, rounded. Limits: peak error 1, mean squared error per position
// 0.06 and overall 0.02, mean error per position 0.015 and overall 0.0015.
TEST(Idct, MeetsTheAccuracyLimitsOfVideoDecoders) {
    struct Case {
        int low, high;
        bool negate;
    };
    const Case cases[] = {{-256, 255, false}, {-5, 5, false}, {-300, 300, false},
                          {-256, 255, true},  {-5, 5, true},  {-300, 300, true}};
    constexpr int kBlocks = 2000;  // a fifth of the full run, enough to show a fault of any size
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << ".." << c.high << (c.negate ? " negated" : ""));
        // The fixed seed repeats the same samples on every run, and gives a negated case the exact
        // opposites of its plain counterpart, so a rounding that favours one sign shows up.
        std::mt19937 random(1);
        std::uniform_int_distribution<int> sample(c.low, c.high);
        double squared[64] = {};
        double error[64] = {};
        int peak = 0;
        for (int n = 0; n < kBlocks; ++n) {
            int16_t pixels[64];
            for (int16_t& p : pixels) p = static_cast<int16_t>(sample(random) * (c.negate ? -1 : 1));
            // The exact forward transform, rounded and clamped.
            int16_t coefficients[64];
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += pixels[y * 8 + x] * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                                   std::cos((2 * y + 1) * v * std::numbers::pi / 16);
                    // The scale does not depend on x and y, so it is applied once after the sum. A
                    // flat block of 255 gives a DC of 255 x 64 / 8 = 2040; one of 300 would give
                    // 2400 and is cut to 2047 below.
                    sum *= (u == 0 ? std::sqrt(0.5) : 1.0) * (v == 0 ? std::sqrt(0.5) : 1.0) / 4;
                    coefficients[v * 8 + u] =
                        static_cast<int16_t>(std::clamp(std::lround(sum), -2048L, 2047L));
                }
            double exact[64];
            ReferenceIdct(coefficients, exact);
            int16_t tested[64];
            Idct(coefficients, tested);
            for (int i = 0; i < 64; ++i) {
                // Halves round upwards, so -2.5 becomes -2. Both results are limited to the same
                // range before they are compared, so a difference beyond it does not count as an
                // error.
                const int want = static_cast<int>(std::clamp(std::floor(exact[i] + 0.5), -256.0, 255.0));
                const int got = std::clamp<int>(tested[i], -256, 255);
                const int e = got - want;
                peak = std::max(peak, std::abs(e));
                squared[i] += e * e;
                // The sign is kept here, so errors in both directions cancel and only a bias
                // remains; the squares above catch the errors that cancel.
                error[i] += e;
            }
        }
        EXPECT_LE(peak, 1);
        double totalSquared = 0;
        double totalError = 0;
        for (int i = 0; i < 64; ++i) {
            // With 2000 blocks and errors of at most 1, this allows 120 wrong results at a
            // position, and the next check a surplus of 30 in one direction.
            EXPECT_LE(squared[i] / kBlocks, 0.06) << "position " << i;
            EXPECT_LE(std::abs(error[i]) / kBlocks, 0.015) << "position " << i;
            totalSquared += squared[i];
            totalError += error[i];
        }
        EXPECT_LE(totalSquared / (64.0 * kBlocks), 0.02);
        EXPECT_LE(std::abs(totalError) / (64.0 * kBlocks), 0.0015);
    }
}

TEST(Idct, ShortCutsForDcBlocksMatchTheFullTransform) {
    // The step of 7 lands on both ends of the range, since 4095 = 7 x 585, and being odd it meets
    // every remainder of the division by 8.
    for (int dc = -2048; dc <= 2047; dc += 7) {
        int16_t coefficients[64] = {};
        coefficients[0] = static_cast<int16_t>(dc);
        uint8_t full[64];
        uint8_t shortCut[64];
        std::memset(full, 100, sizeof full);
        std::memset(shortCut, 100, sizeof shortCut);
        // The buffers start at 100 so that adding has a prediction to work on and reaches both
        // clamps: a DC of -2048 adds -256 and gives 0, one of 2047 adds 256 and gives 255.
        IdctAdd(coefficients, full, 8);
        DcAdd(dc, shortCut, 8);
        ASSERT_EQ(0, std::memcmp(full, shortCut, sizeof full)) << dc;
        IdctPut(coefficients, full, 8);
        DcPut(dc, shortCut, 8);
        ASSERT_EQ(0, std::memcmp(full, shortCut, sizeof full)) << dc;
    }
}

TEST(Dequantise, KeepsCoefficientsOddAndInRange) {
    struct Case {
        bool intra;
        int level, scale, weight, want;
    };
    // The step to an odd value comes before the clamp, so the lower limit may stay even: -511 x 31
    // x 40 / 16 truncates to -39602, becomes -39601 and ends as -2048. Zero is left alone, as the
    // last case shows.
    const Case cases[] = {
        {true, 1, 8, 16, 15},                               // 16 is even: towards zero
        {true, -1, 8, 16, -15},                             //
        {true, 3, 5, 19, 35},                               // 3 x 5 x 19 / 8 = 35.6, truncated
        {true, 255, 31, 83, 2047},                          // clamped
        {false, 1, 8, 16, 23},                              // (2 + 1) x 8 = 24: towards zero
        {false, -2, 3, 16, -15},                            // (-4 - 1) x 3 = -15
        {false, -255, 31, 40, -2048}, {false, 1, 1, 5, 0},  // 3 x 5 / 16 = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.scale << " " << c.weight);
        EXPECT_EQ(
            c.intra ? DequantIntra(c.level, c.scale, c.weight) : DequantNonIntra(c.level, c.scale, c.weight),
            c.want);
    }
}

TEST(Zigzag, VisitsEveryPositionAlongTheAntiDiagonals) {
    EXPECT_EQ(kZigzag[0], 0);
    EXPECT_EQ(kZigzag[1], 1);
    EXPECT_EQ(kZigzag[2], 8);
    // Entries 1 and 2 run down the first anti-diagonal, from column 1 to row 1; entries 3 to 5
    // climb the next one from row 2 back to column 2.
    EXPECT_EQ(kZigzag[3], 16);
    EXPECT_EQ(kZigzag[5], 2);
    EXPECT_EQ(kZigzag[63], 63);
    bool seen[64] = {};
    // The scan has 64 entries, so if all 64 positions are marked, none can occur twice.
    for (uint8_t p : kZigzag) seen[p] = true;
    for (bool s : seen) EXPECT_TRUE(s);
}

// Every code of every list decodes to its own value from its own bits, with
// different bits after it.
TEST(VlcTable, DecodesEveryCodeOfItsList) {
    struct List {
        const char* name;
        std::span<const VlcCode> codes;
        const VlcTable* table;
    };
    const VlcTables& t = Tables();
    // MacroblockTypeCodes takes the picture type counted from 1, while the tables are indexed from
    // 0.
    const List lists[] = {
        {"address increment", AddressIncrementCodes(), &t.addressIncrement},
        {"I types", MacroblockTypeCodes(1), &t.macroblockType[0]},
        {"P types", MacroblockTypeCodes(2), &t.macroblockType[1]},
        {"B types", MacroblockTypeCodes(3), &t.macroblockType[2]},
        {"pattern", BlockPatternCodes(), &t.blockPattern},
        {"motion", MotionCodes(), &t.motion},
        {"luma dc", DcSizeCodes(true), &t.dcSizeLuma},
        {"chroma dc", DcSizeCodes(false), &t.dcSizeChroma},
        {"first coefficient", DctFirstCodes(), &t.dctFirst},
        {"next coefficient", DctNextCodes(), &t.dctNext},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        for (const VlcCode& code : list.codes) {
            EXPECT_NE(code.value, kVlcInvalid) << code.bits;
            // All zeros, all ones and a mixture follow the code in turn, so a table entry that
            // depends on bits beyond its own code fails for at least one of them.
            for (int tail : {0x00, 0xFF, 0x5A}) {
                uint8_t bytes[8] = {};
                const size_t length = std::strlen(code.bits);
                for (size_t i = 0; i < 64; ++i) {
                    const bool bit = i < length ? code.bits[i] == '1' : ((tail >> (i % 8)) & 1) != 0;
                    if (bit) bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
                }
                BitReader reader(bytes);
                EXPECT_EQ(list.table->Decode(reader), code.value) << code.bits;
                // The reader must stand right behind the code, however many bits the lookup
                // examined.
                EXPECT_EQ(reader.BitPosition(), length) << code.bits;
            }
        }
    }
    // The coefficient lists hold the same codes but for the two that
    // differ: "1" starts a block with run 0, level 1; "10" ends one.
    EXPECT_EQ(DctNextCodes().size(), DctFirstCodes().size() + 1);
}

TEST(BitReader, ReadsZerosPastTheEndAndSaysSo) {
    const uint8_t bytes[] = {0xA5, 0xFF};
    BitReader reader(bytes);
    EXPECT_EQ(reader.Read(4), 0xAu);
    // The reads cross byte borders, high bits first: the 5 left of 0xA5, then the first F of 0xFF.
    EXPECT_EQ(reader.Read(8), 0x5Fu);
    EXPECT_FALSE(reader.Overrun());
    // Only four bits remain; they become the high half and zeros fill the rest. Overrun is set by
    // this read, not by coming near the end.
    EXPECT_EQ(reader.Read(8), 0xF0u);
    EXPECT_TRUE(reader.Overrun());
    EXPECT_EQ(reader.BitsLeft(), 0u);
}

}  // namespace
}  // namespace pqmpeg
