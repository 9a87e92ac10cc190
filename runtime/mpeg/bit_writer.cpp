/*
 * Encodes DC differences and run/level coefficients into a BitWriter, and computes the forward DCT
 * that yields coefficients. The code strings come from the shared lists: DC sizes by a linear
 * search, coefficients through a table indexed by run and level. That table and the cosine weights
 * are built on first use and only read afterwards.
 */
#include "mpeg/bit_writer.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pqmpeg {

namespace {

// The coefficient codes by run and level, first and later coefficients;
// null where only the escape serves.
struct CoefficientCodes {
    const char* code[2][32][41] = {};
    CoefficientCodes() {
        // A value packs the run above the low 8 bits and the level in them: 0x0203 is run 2, level
        // 3. Negative values stand for no such pair and are skipped.
        for (int first = 0; first < 2; ++first)
            for (const VlcCode& c : first ? DctFirstCodes() : DctNextCodes())
                if (c.value >= 0) code[first][c.value >> 8][c.value & 0xFF] = c.bits;
    }
};
const CoefficientCodes& Coefficients() {
    static const CoefficientCodes codes;
    return codes;
}

// C(u) / 2 x cos((2x + 1) u pi / 16): the basis of the transform.
struct Basis {
    double weight[8][8];
    Basis() {
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                weight[u][x] =
                    (u == 0 ? std::sqrt(0.5) : 1.0) / 2 * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
    }
};
const Basis& TheBasis() {
    static const Basis basis;
    return basis;
}

}  // namespace

const char* CodeOf(std::span<const VlcCode> codes, int value) {
    for (const VlcCode& code : codes)
        if (code.value == value) return code.bits;
    std::abort();
}

// The size is the bit count of the magnitude, and a negative difference is sent as itself plus
// 2^size - 1. So 5 gives size 3 and bits 101, -5 gives 2 or 010, and the leading bit tells the
// sign. A difference of 0 is its size code alone.
void PutDcDifference(BitWriter& writer, bool luma, int difference) {
    int size = 0;
    while ((1 << size) <= std::abs(difference)) ++size;
    writer.PutCode(CodeOf(DcSizeCodes(luma), size));
    if (size > 0)
        writer.Put(static_cast<uint32_t>(difference > 0 ? difference : difference + (1 << size) - 1), size);
}

void PutCoefficient(BitWriter& writer, bool first, int run, int level) {
    const int magnitude = std::abs(level);
    // The bounds keep the lookup inside the table; the codes hold magnitudes only, so the sign
    // follows as one bit.
    const char* code =
        magnitude <= 40 && run < 32 ? Coefficients().code[first ? 1 : 0][run][magnitude] : nullptr;
    if (code != nullptr) {
        writer.PutCode(code);
        writer.PutBit(level < 0);
        return;
    }
    writer.PutCode("000001");
    writer.Put(static_cast<uint32_t>(run), 6);
    // Bytes 0 and 0x80 are left free by this range to announce a second byte: 200 becomes 0, 200
    // and -200 becomes 0x80, 56.
    if (level >= -127 && level <= 127) {
        writer.Put(static_cast<uint32_t>(level) & 0xFF, 8);
    } else if (level > 0) {
        writer.Put(0, 8);
        writer.Put(static_cast<uint32_t>(level), 8);
    } else {
        writer.Put(0x80, 8);
        writer.Put(static_cast<uint32_t>(level + 256), 8);
    }
}

void ForwardDct(const int samples[64], double out[64]) {
    const Basis& b = TheBasis();
    // Rows first, then columns, which takes 1024 multiplications instead of 4096 for the direct
    // double sum.
    double rows[64];
    for (int y = 0; y < 8; ++y)
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int x = 0; x < 8; ++x) sum += b.weight[u][x] * samples[y * 8 + x];
            rows[y * 8 + u] = sum;
        }
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double sum = 0;
            for (int y = 0; y < 8; ++y) sum += b.weight[v][y] * rows[y * 8 + u];
            out[v * 8 + u] = sum;
        }
}

}  // namespace pqmpeg
